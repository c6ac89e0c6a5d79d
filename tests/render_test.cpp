// The renderer's CPU side: the animation states as poses, the 3-D batch built from the
// scenes (cameras, looks, animation, culling, particles) and the UI batch (fills, texts,
// sprites, fading, letterboxing). Nothing here needs a GL context; the pictures themselves
// are checked in desktop_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/game_types.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_effect.h"
#include "platform/render/font_atlas.h"
#include "platform/render/motion.h"
#include "platform/render/scene_batch.h"
#include "platform/render/ui_batch.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/look.h"
#include "platform/render_data/scenery.h"
#include "platform/run/game_session.h"
#include "platform/runtime/runtime.h"
#include "platform/services/debug_log.h"
#include "platform/services/key_value_store.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "gameplay/Door.h"
#include "registry_reset.h"

namespace {

// BRIGHTLANE_FIXTURES has to be a string macro given by the build. Only fixture_world loads from
// here; the tests of the shipped game take their scenes from bl::shipped_scene_dir().
const std::string fixture_dir = std::string(BRIGHTLANE_FIXTURES) + "/desktop";

// ---------------------------------------------------------------- poses

TEST(RenderMotion, JumpRisesAndLandsWithinItsAirtime) {
    // The samples are the start, the middle, the end and a moment past the end of a 0.75 s arc.
    // The peak of 1.3 at 0.375 s is relied on again by the figure and shadow tests below, so a
    // change to the arc has to be carried there too.
    EXPECT_FLOAT_EQ(bl::pose_for("Jump", 0).offset.y, 0);
    EXPECT_NEAR(bl::pose_for("Jump", 0.375f).offset.y, 1.3f, 1e-4);
    EXPECT_NEAR(bl::pose_for("Jump", 0.75f).offset.y, 0, 1e-5);
    EXPECT_FLOAT_EQ(bl::pose_for("Jump", 1.0f).offset.y, 0) << "she stays down until the next state";
}

TEST(RenderMotion, EveryNamedStateMovesAndOthersHoldStill) {
    // A default-built pose is the measure of holding still. The comparison is exact, so a state
    // without movement must give back precisely these values and not merely something near them.
    const bl::pose still;
    auto differs = [&](const bl::pose& p) {
        if (!(p.offset == still.offset) || !(p.turn == still.turn) || p.grow != still.grow || p.alpha != still.alpha)
            return true;
        return p.part_turn != still.part_turn;
    };
    // One moment serves every state, so each curve has to be away from the resting pose at 0.3 s;
    // a cycle that happened to pass through rest just then would fail here although it moves.
    for (const char* state : {"Idle", "Police_Idle", "Walking", "Running", "Police_Running", "Jump", "Defeat", "Knee",
                              "Police_Victory", "Door_Cabin_Open", "Car_Anim", "Item_Animation", "Warning_On"})
        EXPECT_TRUE(differs(bl::pose_for(state, 0.3f))) << state;
    // Names are matched by exact spelling: "walking" holds still though "Walking" moves. An empty
    // or unknown name gives the resting pose and no error.
    for (const char* state : {"", "Warning_Off", "walking", "No_Such_State"})
        EXPECT_FALSE(differs(bl::pose_for(state, 0.3f))) << state;
}

TEST(RenderMotion, CarDrivesOffFasterAndFasterWithTurningWheels) {
    const bl::pose a = bl::pose_for("Car_Anim", 0.5f), b = bl::pose_for("Car_Anim", 1.0f);
    EXPECT_GT(a.offset.z, 0);
    // Steady acceleration from rest makes the distance grow with the square of the time, so twice
    // the time, 0.5 s to 1.0 s, gives four times the distance.
    EXPECT_NEAR(b.offset.z, 4 * a.offset.z, 1e-4) << "it accelerates from standing";
    EXPECT_GT(b.turn_of(bl::look_part::wheel).y, a.turn_of(bl::look_part::wheel).y);
}

TEST(RenderMotion, DoorPanelsSwingAwayFromThePlayer) {
    // The player comes from -z; both panels' free edges must end up on the far side.
    bl::look left, right;
    // The left panel covers x -1 to 0 and the right one 0 to 1, so their hinges are at -1 and 1
    // and both free edges meet at x 0. That is why the same point, {0, 1, 0}, is followed for
    // both.
    left.part = bl::look_part::left_panel;
    left.center = {-0.5f, 1, 0};
    left.size = {1, 2, 0.1f};
    right.part = bl::look_part::right_panel;
    right.center = {0.5f, 1, 0};
    right.size = {1, 2, 0.1f};
    const bl::pose open = bl::pose_for("Door_Cabin_Open", 1);
    const bl::vec3 left_free = bl::part_transform(left, open.turn_of(left.part), {}).apply({0, 1, 0});
    const bl::vec3 right_free = bl::part_transform(right, open.turn_of(right.part), {}).apply({0, 1, 0});
    // A panel 1 wide that has turned by an angle has its free edge at the sine of that angle, so
    // 0.9 asks for a turn of at least about 64 degrees, and the sign asks for the far side.
    EXPECT_GT(left_free.z, 0.9f);
    EXPECT_GT(right_free.z, 0.9f);
    // The hinges stay put.
    const bl::vec3 hinge = bl::part_transform(left, open.turn_of(left.part), {}).apply({-1, 1, 0});
    EXPECT_NEAR(hinge.x, -1, 1e-5);
    EXPECT_NEAR(hinge.z, 0, 1e-5);
}

TEST(RenderMotion, LimbsTurnAboutTheirTopAndHeadsAboutTheirBase) {
    // The leg covers y 0 to 0.8, so its top, the hip, is at 0.8 and must not move. Turned by 40
    // degrees, the foot end swings 0.8 * sin 40, about 0.51, along z; the check takes the size
    // only, not the direction.
    bl::look leg;
    leg.part = bl::look_part::left_leg;
    leg.center = {0, 0.4f, 0};
    leg.size = {0.2f, 0.8f, 0.2f};
    const bl::affine swing = bl::part_transform(leg, {40, 0, 0}, {});
    const bl::vec3 hip = swing.apply({0, 0.8f, 0}), foot = swing.apply({0, 0, 0});
    EXPECT_NEAR((hip - bl::vec3{0, 0.8f, 0}).length(), 0, 1e-5);
    EXPECT_GT(std::abs(foot.z), 0.4f);

    // The head covers y 1.4 to 1.8, so the point that has to stay put is the middle of its
    // underside, at 1.4.
    bl::look head;
    head.part = bl::look_part::head;
    head.center = {0, 1.6f, 0};
    head.size = {0.4f, 0.4f, 0.4f};
    const bl::vec3 neck = bl::part_transform(head, {0, 0, 30}, {}).apply({0, 1.4f, 0});
    EXPECT_NEAR((neck - bl::vec3{0, 1.4f, 0}).length(), 0, 1e-5);

    // A shoe under that leg swings with it, about the hip, and stays at the leg's end.
    bl::look shoe;
    shoe.part = bl::look_part::left_foot;
    shoe.center = {0, 0.05f, 0.05f};
    shoe.size = {0.2f, 0.1f, 0.3f};
    bl::pose stride;
    // Only the leg's turn is set. The shoe moves at all only because turn_of() answers for the
    // left foot with the turn of the left leg.
    stride.part_turn[static_cast<size_t>(bl::look_part::left_leg)] = {40, 0, 0};
    // The shoe's own box cannot tell where the hip is, so the pivot is handed in as the third
    // argument: the top of the leg above, y 0.8. Turned about its own box instead, the shoe would
    // come away from the leg.
    const bl::affine step = bl::part_transform(shoe, stride.turn_of(shoe.part), {0, 0.8f, 0});
    EXPECT_NEAR((step.apply({0, 0.1f, 0}) - swing.apply({0, 0.1f, 0})).length(), 0, 1e-5) << "moves as the leg does";
}

TEST(RenderMotion, UnlockItemPopsFromNothingWithAnOvershoot) {
    EXPECT_NEAR(bl::pose_for("Item_Animation", 0).grow, 0, 1e-5);
    float biggest = 0;
    // The peak is searched for in steps of 0.01 s, so the test fixes that there is an overshoot
    // past 1.05 but not when it comes. By 0.5 s the size has to be back at 1.
    for (float t = 0; t < 0.5f; t += 0.01f) biggest = std::max(biggest, bl::pose_for("Item_Animation", t).grow);
    EXPECT_GT(biggest, 1.05f);
    EXPECT_NEAR(bl::pose_for("Item_Animation", 0.5f).grow, 1, 1e-4);
}

// ---------------------------------------------------------------- the 3-D batch

// The fixture scene (a camera behind a figure on a road, a coin, sparks, a small UI) in a
// world with the runtime's systems.
class fixture_world {
public:
    // A failed start is reported with EXPECT because ASSERT cannot be used in a constructor, so
    // construction carries on after it. One frame is run before any test looks, and tests that
    // count shapes compare batches built with no further frame between them.
    fixture_world() : session_(brightlane_game(), fixture_dir, 1, {}) {
        std::string error;
        started_ = session_.start(error);
        EXPECT_TRUE(started_) << error;
        w().frame(1.0f / 60);
    }
    bl::world& w() { return session_.game_world(); }
    bl::game_object& object(const char* path) {
        bl::game_object* o = w().main_scene()->find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Each call builds a new batch from the world as it is now, so a test can change an object and
    // compare the counts before and after. The aspect is width over height; 0.5625 is 1080 / 1920,
    // the window ui_of() uses by default.
    bl::scene_batch batch(float aspect = 0.5625f) {
        bl::scene_batch b;
        b.build(w(), aspect);
        return b;
    }

private:
    bl::game_session session_;
    bool started_ = false;
};

// A box is 12 triangles.
constexpr size_t box_vertices = 36;

// Only vertices less than 1 unit from the given point in both x and z count, which keeps the road
// and other things further off out of the answer. With none in reach the result is -1e9.
float highest_y(const bl::scene_batch& b, float near_x, float near_z) {
    float top = -1e9f;
    for (const bl::scene_vertex& v : b.triangles)
        if (std::abs(v.position[0] - near_x) < 1 && std::abs(v.position[2] - near_z) < 1) top = std::max(top, v.position[1]);
    return top;
}

TEST(RenderScene, DrawsFromTheCameraWithTheAuthoredSky) {
    fixture_world f;
    const bl::scene_batch b = f.batch();
    ASSERT_TRUE(b.has_camera);
    EXPECT_EQ(b.background, (bl::color{0.55f, 0.78f, 0.96f, 1}));
    EXPECT_FALSE(b.triangles.empty());
    // The list has no indices: every three vertices in a row are one triangle, and covered() below
    // walks it in the same way.
    EXPECT_EQ(b.triangles.size() % 3, 0u);
    // Every shape's normals are unit length.
    for (const bl::scene_vertex& v : b.triangles)
        ASSERT_NEAR(std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]), 1, 1e-3);
}

TEST(RenderScene, HidingAnObjectHidesEveryShapeBelowIt) {
    fixture_world f;
    const size_t all = f.batch().triangles.size();
    f.object("/Player").set_active(false);
    const size_t without = f.batch().triangles.size();
    EXPECT_LT(without, all);
    f.object("/Player").set_active(true);
    // The count comes back exactly because no frame runs between the batches, so pose, camera and
    // culling are the same as in the first one.
    EXPECT_EQ(f.batch().triangles.size(), all);
    // One piece of the outfit, a box.
    f.object("/Player/Top").set_active(false);
    EXPECT_EQ(f.batch().triangles.size(), all - box_vertices);
}

TEST(RenderScene, WithoutAnEnabledCameraNothingIsDrawn) {
    fixture_world f;
    // The camera hangs under the rig, so switching the parent off is enough to take it out of use.
    f.object("/Rig").set_active(false);
    const bl::scene_batch b = f.batch();
    EXPECT_FALSE(b.has_camera);
    EXPECT_TRUE(b.triangles.empty());
}

TEST(RenderScene, TheDeepestEnabledCameraIsTheView) {
    fixture_world f;
    bl::game_object& rig = f.object("/Rig");
    // The object is switched off before it joins the scene, so adding it must not change the view
    // even though its camera has the greater depth. The raw pointers are kept because ownership
    // moves to the rig in add_child(), after which final_object is empty.
    auto final_object = std::make_unique<bl::game_object>("Final_Camera");
    final_object->set_local_position({0, 20, 0});
    final_object->set_local_euler({90, 0, 0});
    final_object->set_active(false);
    bl::camera* final_camera = final_object->add_component<bl::camera>();
    final_camera->depth = 1;
    bl::game_object* added = rig.add_child(std::move(final_object));
    EXPECT_EQ(bl::camera::current(f.w()), f.object("/Rig/Main_Camera").get_component<bl::camera>());
    added->set_active(true);
    EXPECT_EQ(bl::camera::current(f.w()), final_camera);
    // The position was set relative to the rig, and the eye is in world space; the two agree only
    // while the fixture's rig stands unturned at the origin.
    EXPECT_EQ(f.batch().eye, (bl::vec3{0, 20, 0}));
}

TEST(RenderScene, ShapesOutOfViewAreLeftOut) {
    fixture_world f;
    const size_t all = f.batch().triangles.size();
    bl::game_object& coin = f.object("/Coin");
    coin.set_local_position({1.5f, 0.8f, -40}); // behind the camera
    EXPECT_LT(f.batch().triangles.size(), all);
    coin.set_local_position({300, 0.8f, 20}); // far off to the side
    EXPECT_LT(f.batch().triangles.size(), all);
    // Back in view, the coin must bring the count to exactly what it was, which shows that the
    // earlier drops came from its position alone.
    coin.set_local_position({1.5f, 0.8f, 5});
    EXPECT_EQ(f.batch().triangles.size(), all);
}

TEST(RenderScene, AnimationStatesPoseTheFigure) {
    fixture_world f;
    auto* a = f.object("/Player").get_component<bl::animator>();
    // Half a second gives the kneeling pose time to settle before it is measured. Playing "Jump"
    // afterwards starts that state from its beginning, so the next 0.375 s end at the middle of
    // its arc.
    a->play("Knee"); // settles low
    f.w().frame(0.5f);
    const float kneeling = highest_y(f.batch(), 0, 0);
    a->play("Jump");
    f.w().frame(0.375f); // the top of the arc
    const float jumping = highest_y(f.batch(), 0, 0);
    // The arc alone lifts her by 1.3 from standing. Kneeling is lower than standing, so the
    // distance between the two measurements has to be greater than that.
    EXPECT_GT(jumping - kneeling, 1.3f);
    EXPECT_NEAR(jumping, 2.0f + 1.3f + 0.15f, 0.4f) << "the hair's top plus the arc, arms raised";
}

TEST(RenderScene, LiveParticlesAreQuadsFacingTheCamera) {
    fixture_world f;
    EXPECT_TRUE(f.batch().particle_triangles.empty());
    // play() alone puts nothing in the batch that this test looks at; the frame after it is run
    // first, and the burst of 30 is then expected whole.
    f.object("/Sparks").get_component<bl::particle_effect>()->play();
    f.w().frame(1.0f / 60);
    const bl::scene_batch b = f.batch();
    // A particle is two triangles, or 6 vertices, so 30 of them make 180.
    ASSERT_EQ(b.particle_triangles.size(), 30u * 6) << "the burst of 30";
    // Each quad lies in the camera's image plane: its corners share their depth along the
    // camera's forward axis.
    const bl::mat3 r = f.object("/Rig/Main_Camera").world_rotation();
    // The camera's own position is left out of the sum: it would shift every depth by the same
    // amount, and only differences within a quad are compared.
    auto depth = [&](const bl::particle_vertex& v) {
        return bl::dot(bl::vec3{v.position[0], v.position[1], v.position[2]}, r.c[2]);
    };
    for (size_t i = 0; i < b.particle_triangles.size(); i += 6)
        for (size_t k = 1; k < 6; ++k) ASSERT_NEAR(depth(b.particle_triangles[i]), depth(b.particle_triangles[i + k]), 1e-4);
    EXPECT_TRUE(b.over_ui_particle_triangles.empty());

    // An effect drawn over the UI (confetti over the outcome screen's dim) has a list of its own.
    f.object("/Sparks").get_component<bl::particle_effect>()->over_ui = true;
    // No frame has run since the last batch, so these are the same 30 particles. The flag is read
    // when the batch is built, and a change to it moves particles that are already alive.
    const bl::scene_batch over = f.batch();
    EXPECT_TRUE(over.particle_triangles.empty());
    EXPECT_EQ(over.over_ui_particle_triangles.size(), 30u * 6);
}

TEST(RenderScene, RoadsCarryTheirMarkings) {
    fixture_world f;
    const size_t all = f.batch().triangles.size();
    auto* road = f.object("/Road").get_component<bl::look>();
    // The same road drawn as a plain box is the baseline, so what is left of the difference is the
    // markings alone. More than 72 vertices means the two edge lines and at least something of the
    // dashes.
    road->shape = bl::look_shape::box;
    const size_t plain = f.batch().triangles.size();
    EXPECT_GT(all, plain + 2 * box_vertices) << "two edge lines and dashes";
}

// ---------------------------------------------------------------- the world round the course

TEST(RenderWorld, TheSkyAndTheGroundAreDrawnAlongTheViewsOwnRays) {
    fixture_world f;
    const bl::scene_batch b = f.batch(0.5f);
    const bl::mat3 r = f.object("/Rig/Main_Camera").world_rotation();
    // Rounding can push the cosine of two equal directions slightly above 1, for which acos gives
    // no number; the min() prevents that.
    auto angle = [](bl::vec3 a, bl::vec3 c) {
        return std::acos(std::min(bl::dot(a, c) / (a.length() * c.length()), 1.0f)) * bl::rad_to_deg;
    };
    // sky_up and sky_right lead from the centre ray to the top and right edges, so a corner ray is
    // the sum of all three. With 30 degrees from the centre to the top and an aspect of 0.5, the
    // right edge lies at atan(0.5 * tan 30), about 16.1 degrees.
    EXPECT_NEAR(angle(b.sky_ahead, r.c[2]), 0, 1e-3) << "the screen's centre looks ahead";
    EXPECT_NEAR(angle(b.sky_ahead + b.sky_up, r.c[2]), 30, 1e-3) << "its top edge half the field of view up";
    EXPECT_NEAR(angle(b.sky_ahead + b.sky_right, r.c[2]), std::atan(0.5f * std::tan(30 * bl::deg_to_rad)) * bl::rad_to_deg, 1e-3);
    EXPECT_EQ(b.horizon, (bl::color{0.88f, 0.93f, 0.97f, 1})) << "the authored horizon, into which shapes fade";
    EXPECT_EQ(b.ground, (bl::color{0.45f, 0.75f, 0.4f, 1})) << "and the authored ground";
}

TEST(RenderWorld, ShadowsStayOnTheGroundAndShrinkAsSheRises) {
    fixture_world f;
    // Sideways reach is measured from x 0, where the fixture's figure stands, and lengthwise from
    // her own z. The checks for flatness and height sit inside, so they hold at the top of the
    // jump as well: the shadow must not rise with her.
    auto shadow = [&] {
        const bl::scene_batch b = f.batch();
        float reach = 0, darkest = 0, low = 1e9f, high = -1e9f;
        for (const bl::particle_vertex& v : b.shadow_triangles) {
            reach = std::max(reach, std::hypot(v.position[0], v.position[2] - f.object("/Player").world_position().z));
            darkest = std::max(darkest, v.color[3] / 255.0f);
            low = std::min(low, v.position[1]);
            high = std::max(high, v.position[1]);
        }
        EXPECT_NEAR(low, high, 1e-4) << "flat";
        EXPECT_NEAR(low, 0.015f, 1e-3) << "just above the ground under her";
        return std::pair{reach, darkest};
    };
    const auto [walking_reach, walking_dark] = shadow();
    EXPECT_NEAR(walking_reach, 0.6f, 0.01f) << "half its authored width";
    // The darkness comes back from a byte, so 0.5 is really 127 or 128 out of 255; the tolerance
    // of 0.01 covers either.
    EXPECT_NEAR(walking_dark, 0.5f, 0.01f) << "its authored darkness in the middle";
    auto* a = f.object("/Player").get_component<bl::animator>();
    a->play("Jump");
    f.w().frame(0.375f); // the top of the arc
    const auto [jumping_reach, jumping_dark] = shadow();
    EXPECT_LT(jumping_reach, 0.8f * walking_reach);
    EXPECT_LT(jumping_dark, 0.8f * walking_dark);
    for (const bl::scene_vertex& v : f.batch().triangles) ASSERT_GT(v.color[3], 0) << "no shadow among the solid shapes";
}

TEST(RenderWorld, StreetsAreTheSameForTheSameSeedAndKeepOffTheRoad) {
    bl::scenery street;
    street.start = -10;
    street.length = 150;
    street.seed = 4;
    const auto pieces = bl::lay_out(street);
    ASSERT_GT(pieces.size(), 100u);
    const auto again = bl::lay_out(street);
    ASSERT_EQ(again.size(), pieces.size());
    // Exact equality is meant: the layout may depend on nothing but the fields of the scenery, so
    // two calls with the same fields have to agree to the last bit.
    for (size_t i = 0; i < pieces.size(); ++i) ASSERT_EQ(pieces[i].center.z, again[i].center.z);
    street.seed = 5;
    const auto other = bl::lay_out(street);
    // The sizes are compared first, and the loop does not start when they differ, so other[i] is
    // not read past its end.
    bool differs = other.size() != pieces.size();
    for (size_t i = 0; !differs && i < pieces.size(); ++i) differs = pieces[i].center.z != other[i].center.z;
    EXPECT_TRUE(differs) << "another seed, another street";

    int left = 0, right = 0;
    float first = 1e9f, last = -1e9f;
    for (const bl::scenery_piece& p : pieces) {
        // Below head height nothing reaches over the kerb; the lamps' heads hang over it.
        if (p.center.y - p.size.y * 0.5f < 3) {
            // Sideways distance less half the width is how near the piece's inner edge comes to
            // the middle of the road: one centred at x -6 and 2 wide reaches in to 5. The small
            // allowance is for rounding.
            EXPECT_GE(std::abs(p.center.x) - p.size.x * 0.5f, street.kerb - 1e-4f);
        }
        (p.center.x < 0 ? left : right) += 1;
        first = std::min(first, p.center.z - p.size.z * 0.5f);
        last = std::max(last, p.center.z + p.size.z * 0.5f);
    }
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50) << "both sides";
    // The street runs from -10 to 140, so the first piece has to begin at -9 or before and the
    // last to end at 139 or beyond.
    EXPECT_LE(first, street.start + 1);
    EXPECT_GE(last, street.start + street.length - 1) << "all along";
    street.length = 0;
    EXPECT_TRUE(bl::lay_out(street).empty());
}

TEST(RenderWorld, AStreetIsDrawnInStretchesNearestFirstAndOnlyWhereSeen) {
    fixture_world f;
    // This count is also an index later on: the street's vertices are added after all the others,
    // so vertex number `without` is the first one of the street.
    const size_t without = f.batch().triangles.size();
    auto* street = f.object("/Road").add_component<bl::scenery>();
    street->start = -20;
    street->length = 400;
    bl::scene_batch b;
    b.build(f.w(), 0.5625f);
    const size_t ahead = b.triangles.size();
    EXPECT_GT(ahead, without + 1000);
    // The street's stretches follow the course's own shapes and the ground, nearest first.
    auto depth = [&](size_t i) {
        // The distance leaves height out, so a tall house and a low kerb in one stretch count as
        // equally near. It reads whatever `b` holds at the time, and so has to be used before the
        // next build.
        const bl::scene_vertex& v = b.triangles[i];
        return std::hypot(v.position[0] - b.eye.x, v.position[2] - b.eye.z);
    };
    EXPECT_LT(depth(without), depth(ahead - 1000)) << "the first stretch is nearer than the last";
    // Turned round, the eye sees what lies behind it only; far off, the haze hides the rest.
    f.object("/Rig/Main_Camera").set_local_euler({28, 180, 0});
    // Building into the same batch again replaces what it held; if it added to it, the count could
    // not fall below half.
    b.build(f.w(), 0.5625f);
    EXPECT_LT(b.triangles.size(), ahead / 2);
    // The street has already been drawn once with its old seed, so the change is made on a live
    // component and the next build has to take it up without any further call.
    street->seed = 9; // laid out anew
    b.build(f.w(), 0.5625f);
    EXPECT_GT(b.triangles.size(), without);
}

// ---------------------------------------------------------------- the UI batch

bl::ui_batch ui_of(fixture_world& f, bl::vec2 window = {1080, 1920}) {
    bl::ui_batch b;
    // At the default window of 1080 x 1920 a reference pixel is a window pixel, so tests can
    // compare positions with the authored numbers directly.
    b.build(f.w(), window);
    return b;
}

// It starts inside out, so the first vertex added sets all four edges. A box to which nothing was
// added keeps x1 at -1e9, which the fill test uses to tell that nothing was drawn.
struct box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void add(const bl::ui_vertex& v) {
        x0 = std::min(x0, v.position[0]);
        y0 = std::min(y0, v.position[1]);
        x1 = std::max(x1, v.position[0]);
        y1 = std::max(y1, v.position[1]);
    }
};

// The bounds of the vertices drawn in `colour` (bytes, alpha aside).
box bounds_of(const bl::ui_batch& b, bl::color colour) {
    // Colours are compared as the bytes stored in the vertices, since the float values are gone by
    // then. Leaving alpha aside lets soft or faded parts of an element still count.
    box out;
    for (const bl::ui_vertex& v : b.triangles)
        if (v.color[0] == bl::to_byte(colour.r) && v.color[1] == bl::to_byte(colour.g) && v.color[2] == bl::to_byte(colour.b))
            out.add(v);
    return out;
}

// bounds_of() finds an element by its colour alone, so these have to match the fixture scene and
// must not be shared by another element there.
const bl::color meter_red{0.9f, 0.1f, 0.1f, 1}, title_yellow{1, 0.85f, 0.2f, 1};

TEST(RenderUi, FillCutsAnImageFromTheRight) {
    fixture_world f;
    const box meter = bounds_of(ui_of(f), meter_red);
    // The full bar is 864 wide from x 108. Half filled it ends at 108 + 432 = 540: the left edge
    // stays and the right one moves.
    EXPECT_FLOAT_EQ(meter.x0, 108);
    EXPECT_FLOAT_EQ(meter.x1, 108 + 864 * 0.5f);
    f.object("/Canvas/Meter").get_component<bl::ui_image>()->fill_amount = 0;
    EXPECT_EQ(bounds_of(ui_of(f), meter_red).x1, -1e9f) << "an empty fill draws nothing";
}

TEST(RenderUi, TextSitsCentredInItsRectangle) {
    fixture_world f;
    const box title = bounds_of(ui_of(f), title_yellow);
    EXPECT_NEAR((title.x0 + title.x1) / 2, 540, 12);
    EXPECT_NEAR((title.y0 + title.y1) / 2, 100, 8);
    // Each glyph's quad holds its distance field, which reaches `spread` texels past the letter,
    // in a box of whole texels.
    const bl::font_atlas& font = bl::text_font();
    // This is the size of one atlas texel on the screen: capitals of a 100 pixel font are 100
    // times the cap share high, spread over cap_height texels.
    const float texel = 100 * bl::cap_share_of_font_size / font.cap_height;
    // The spread is taken off at the top and at the bottom, which leaves the letters themselves.
    // The tolerance of two texels allows for the box being rounded out to whole texels.
    EXPECT_NEAR(title.y1 - title.y0 - 2 * static_cast<float>(font.spread) * texel, 70, 2 * texel)
        << "capitals are 0.7 of the font size";
}

TEST(RenderUi, TextsAreGlyphQuadsOverTheAtlasWithTheOutlineBeneath) {
    fixture_world f;
    auto* title = f.object("/Canvas/Banner/Title").get_component<bl::ui_text>();
    auto glyph_runs = [&] {
        std::vector<bl::ui_vertex> glyphs;
        // The loop reaches straight into a member of the temporary batch, which keeps the whole
        // batch alive until the loop ends. Going through a function that returns a reference would
        // not.
        for (const bl::ui_vertex& v : ui_of(f).triangles)
            if (v.sprite == static_cast<float>(bl::sprite_kind::glyph)) glyphs.push_back(v);
        return glyphs;
    };
    const auto plain = glyph_runs();
    ASSERT_EQ(plain.size(), 7u * 6) << "one quad per letter of FIXTURE";
    // Glyph vertices use `size` differently from its name: the first value is the width of the
    // soft edge and the second the level at which the distance field is cut, where 0.5 is the
    // font's own outline and less lies further out.
    for (const bl::ui_vertex& v : plain) {
        EXPECT_GE(v.local[0], 0);
        EXPECT_LE(v.local[1], 1) << "atlas coordinates";
        EXPECT_LT(v.size[1], 0.5f) << "cut a little outside the font's outline, for weight";
        EXPECT_GT(v.size[0], 0) << "a soft edge";
    }
    title->outline = 8;
    title->outline_color = {0, 0, 0, 0.5f};
    const auto outlined = glyph_runs();
    // Each letter now has two quads, 84 vertices in all. The order of drawing is the order of the
    // list, so the front belongs to the outline and the back to the letters.
    ASSERT_EQ(outlined.size(), 2 * plain.size());
    EXPECT_EQ(outlined.front().color[0], 0) << "the outline is drawn first, under the letters";
    EXPECT_EQ(outlined.front().color[3], bl::to_byte(0.5f));
    EXPECT_LT(outlined.front().size[1], outlined.back().size[1]) << "and cut further out";
    EXPECT_EQ(outlined.back().color[0], bl::to_byte(title_yellow.r));
}

TEST(RenderUi, LetterboxedWindowsScaleAndCentreTheScreen) {
    fixture_world f;
    // Twice as wide as a phone: the reference screen is drawn at half size in the middle.
    const box meter = bounds_of(ui_of(f, {1080, 960}), meter_red);
    // The scale is the smaller of the two fits, 960 / 1920 = 0.5. The screen is then 540 wide,
    // which leaves 270 on either side, and the meter's 108 becomes 54. There is no margin above,
    // so y is simply halved, 240 to 120.
    EXPECT_FLOAT_EQ(meter.x0, 270 + 54);
    EXPECT_FLOAT_EQ(meter.y0, 120);
}

TEST(RenderUi, GroupsFadeTheirElementsAndInvisibleOnesAreSkipped) {
    fixture_world f;
    // The title is known by its red and green bytes, and the first match is enough. The answer -1
    // means that no such vertex is in the batch, which is different from one with alpha 0.
    auto alpha_of_title = [&] {
        for (const bl::ui_vertex& v : ui_of(f).triangles)
            if (v.color[0] == 255 && v.color[1] == bl::to_byte(0.85f)) return static_cast<int>(v.color[3]);
        return -1;
    };
    EXPECT_EQ(alpha_of_title(), 255);
    bl::ui_group* group = f.object("/Canvas/Banner").add_component<bl::ui_group>();
    group->alpha = 0.5f;
    // Half of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(alpha_of_title(), 128);
    group->alpha = 0;
    // At alpha 0 the title's vertices are left out of the batch altogether, not put in as
    // transparent ones.
    EXPECT_EQ(alpha_of_title(), -1);
}

TEST(RenderUi, SpritesByNameAndUnknownNamesLoggedOnce) {
    bool known = false;
    EXPECT_EQ(bl::sprite_named("coin", known), bl::sprite_kind::coin);
    EXPECT_TRUE(known);
    // An empty name is the ordinary way to ask for a plain rectangle and counts as known, so it is
    // not logged; an unknown name gives the same shape but is reported through `known`.
    EXPECT_EQ(bl::sprite_named("", known), bl::sprite_kind::rect);
    EXPECT_TRUE(known);
    EXPECT_EQ(bl::sprite_named("Coin", known), bl::sprite_kind::rect);
    EXPECT_FALSE(known) << "names are exact";

    fixture_world f;
    f.object("/Canvas/Badge").get_component<bl::ui_image>()->sprite = "dragon";
    // The sink is declared before the scope that installs it, so the log is put back before the
    // sink goes away.
    bl::capture_log_sink log;
    bl::scoped_log_sink scoped(log);
    // Both builds go through one batch, as frames of a running game do, whereas ui_of() would make
    // a new batch for each.
    bl::ui_batch b;
    b.build(f.w(), {1080, 1920});
    b.build(f.w(), {1080, 1920});
    EXPECT_EQ(log.lines, std::vector<std::string>{"renderer: no sprite named \"dragon\", drawn as a plain rectangle"});
}

TEST(RenderUi, OutfitPiecesArePicturesOfPlainSpritesInShadesOfTheirColour) {
    fixture_world f;
    auto* badge = f.object("/Canvas/Badge").get_component<bl::ui_image>();
    const bl::color gold{1, 0.8f, 0.1f, 1};
    bl::capture_log_sink log;
    bl::scoped_log_sink scoped(log);
    for (const char* piece : {"top", "trousers", "shorts", "skirt", "sneaker", "boot", "heel", "hair_short", "hair_long",
                              "hair_bun", "hair_pony"}) {
        SCOPED_TRACE(piece);
        badge->sprite = piece;
        const bl::ui_batch b = ui_of(f);
        const box badge_box = bounds_of(b, gold);
        size_t quads = 0, shades = 0;
        // Every quad is 6 vertices, so each step looks at the first corner of one. That corner is
        // enough to tell whether the quad belongs to the badge, whose rectangle covers x 860 to
        // 1060 and y 1700 to 1900.
        for (size_t i = 0; i + 5 < b.triangles.size(); i += 6) {
            const bl::ui_vertex& v = b.triangles[i];
            // The badge's rectangle is the bottom-right 200 x 200 reference pixels.
            if (v.position[0] < 1080 - 220 - 1 || v.position[1] < 1920 - 220 - 1) continue;
            ++quads;
            if (v.color[0] != bl::to_byte(gold.r) || v.color[1] != bl::to_byte(gold.g)) ++shades;
        }
        EXPECT_GE(quads, 2u) << "a picture of several parts";
        EXPECT_GE(shades, 1u) << "in more than one shade";
        EXPECT_GE(badge_box.x0, 1080 - 220 - 1e-3f);
        EXPECT_LE(badge_box.x1, 1080 - 20 + 1e-3f) << "inside the image's rectangle";
    }
    EXPECT_TRUE(log.lines.empty()) << "every picture is a known sprite";
}

TEST(RenderUi, TextOutsidePrintableAsciiIsDrawnAsQuestionMarks) {
    fixture_world f;
    auto* title = f.object("/Canvas/Banner/Title").get_component<bl::ui_text>();
    title->text = "Caf\xc3\xa9\x01";
    const size_t odd = ui_of(f).triangles.size();
    title->text = "Caf???";
    EXPECT_EQ(ui_of(f).triangles.size(), odd);
}

TEST(RenderUi, AnimatedElementsPopAndBlink) {
    fixture_world f;
    bl::game_object& badge = f.object("/Canvas/Badge");
    auto* a = badge.add_component<bl::animator>();
    a->states = {"Idle", "Item_Animation", "Warning_On"};
    const bl::color gold{1, 0.8f, 0.1f, 1};
    const box still = bounds_of(ui_of(f), gold);
    a->play("Item_Animation");
    // This is halfway through the 0.5 s of the pop, when the size has already gone past 1.
    f.w().frame(0.25f);
    const box popping = bounds_of(ui_of(f), gold);
    EXPECT_GT(popping.x1 - popping.x0, still.x1 - still.x0) << "past full size during the overshoot";
    EXPECT_NEAR((popping.x0 + popping.x1) / 2, (still.x0 + still.x1) / 2, 1e-3) << "about its own centre";
}

// ---------------------------------------------------------------- the shipped game's view

// The shipped game, headless, once its first level plays.
class shipped_game {
public:
    shipped_game() : session_(brightlane_game(), bl::shipped_scene_dir(), 1, bl::host_services{&store_}) {
        std::string error;
        EXPECT_TRUE(session_.start(error)) << error;
        // Two seconds, or 120 frames, let the main scene bring in the first level. The scene count
        // of 2 is the main scene and that level, and level_object() relies on the level being the
        // last.
        run(2);
        EXPECT_EQ(w().scene_count(), 2) << "the first level is loaded";
    }
    bl::world& w() { return session_.game_world(); }
    bl::ui_system& ui() { return session_.ui(); }
    void run(double seconds) {
        // Rounding keeps a product that falls just short of a whole number from losing a frame:
        // run(0.6) is 36 frames and run(1.0 / 60) is exactly one.
        for (long i = 0; i < std::lround(seconds * 60); ++i) w().frame(1.0f / 60);
    }
    bl::game_object& main_object(const std::string& path) { return found(w().main_scene(), path); }
    bl::game_object& level_object(const std::string& path) { return found(w().scene_at(w().scene_count() - 1), path); }
    void click(const std::string& path) { main_object(path).get_component<bl::ui_button>()->on_pointer_click(); }

private:
    static bl::game_object& found(bl::scene* s, const std::string& path) {
        bl::game_object* o = s ? s->find_path(path) : nullptr;
        if (!o) ADD_FAILURE() << path;
        return *o;
    }
    // The order of these three matters. The registry is emptied before the session exists, the
    // session holds a pointer to the store and so must go before it, and the registry is emptied
    // again last of all.
    registry_reset reset_;
    bl::memory_store store_;
    bl::game_session session_;
};

// The object itself counts as inside. A null pointer gives false, so a touch that meets no element
// at all is not taken for one that reached the screen.
bool inside(const bl::game_object* o, const bl::game_object& screen) {
    for (; o; o = o->parent())
        if (o == &screen) return true;
    return false;
}

// The wanted meter, the dollars and the prompt come with the level's own canvas, loaded
// after the main scene; every screen and popup still draws over them and takes the touches
// above them.
TEST(RenderShipped, TheLevelsHudIsUnderEveryScreenAndPopup) {
    shipped_game g;
    // The constructor can only record its failures, so the test stops here when there are any,
    // before it looks for objects in a level that is not there.
    ASSERT_FALSE(testing::Test::HasFailure()) << "the first level did not start";
    const auto* meter = g.level_object("/Level_Control/Player/HUD/Wanted/Back").get_component<bl::ui_image>();
    const bl::pixel_rect r = meter->screen_rect();
    const bl::vec2 on_meter{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    for (const char* path : {"/Canvas/Home_Screen", "/Canvas/Level_Completed_Screen", "/Canvas/Level_Failed_Screen",
                             "/Canvas/Shop_Screen", "/Canvas/Achievement_Show_Screen", "/Canvas/Settings_Popup/Window",
                             "/Canvas/Not_Enough_Coins_Popup", "/Canvas/Loading_Screen"}) {
        SCOPED_TRACE(path);
        bl::game_object& screen = g.main_object(path);
        // The state is put back at the end of each round, so every screen is judged against the
        // same surroundings and not with the previous one still open.
        const bool was_active = screen.active_self();
        screen.set_active(true);
        std::vector<const bl::ui_graphic*> drawn;
        g.ui().draw_list(drawn);
        const auto meter_at = std::find(drawn.begin(), drawn.end(), meter);
        // The list runs from the bottom to the top. This finds the lowest graphic of the screen,
        // so when the meter comes before it, the meter is under the whole screen.
        const auto screen_at = std::find_if(drawn.begin(), drawn.end(),
                                            [&](const bl::ui_graphic* x) { return inside(&x->object(), screen); });
        ASSERT_NE(meter_at, drawn.end());
        ASSERT_NE(screen_at, drawn.end());
        EXPECT_LT(meter_at, screen_at) << "the meter is drawn first, under the screen";
        // The cover, lifted, lets touches pass on purpose.
        if (path != std::string("/Canvas/Loading_Screen")) {
            EXPECT_TRUE(inside(g.ui().element_at(on_meter), screen)) << "a touch on the meter reaches the screen";
        }
        screen.set_active(was_active);
    }
}

// Where the batch's shapes land on the view: the extent of their corners in normalised
// device coordinates (-1 to 1 across the view each way).
box view_extent(const bl::scene_batch& b) {
    box e;
    for (const bl::scene_vertex& v : b.triangles) {
        float clip[4];
        b.view_projection.apply({v.position[0], v.position[1], v.position[2]}, clip);
        // A corner level with the eye or behind it has no place on the view: dividing by a zero or
        // negative w would throw it to infinity or mirror it to the other side.
        if (!(clip[3] > 0)) continue;
        // The interface's vertex type serves here only as a carrier for the two coordinates, so
        // that box::add() can be used again.
        bl::ui_vertex corner{};
        corner.position[0] = clip[0] / clip[3];
        corner.position[1] = clip[1] / clip[3];
        e.add(corner);
    }
    return e;
}

// The view ends at -1 and 1; asking for 0.98 leaves a margin of one hundredth of the view's width
// or height on each side.
bool in_view(const box& e) { return e.x0 >= -0.98f && e.x1 <= 0.98f && e.y0 >= -0.98f && e.y1 <= 0.98f; }

// The portrait shapes of phones, from 9:16 to 9:21 (390 x 844 between them).
constexpr float phone_aspects[] = {9.0f / 16, 390.0f / 844, 9.0f / 21};

// She and the doors stay in full view at the steering bounds on every portrait phone.
TEST(RenderShipped, SheAndTheDoorsStayInFullViewAtTheSteeringBounds) {
    shipped_game g;
    ASSERT_FALSE(testing::Test::HasFailure()) << "the first level did not start";
    bl::game_object& player = g.level_object("/Level_Control/Player");
    bl::game_object& course = g.level_object("/Course");
    bl::game_object& copy = g.level_object("/Rendered_Player");
    // Only what is looked at is drawn.
    auto extent_of = [&](bl::game_object& shown, float aspect) {
        // No frame runs while the others are switched off, so the game itself never sees them
        // missing. All three are switched on again whatever they were before, which suits objects
        // that are active throughout.
        for (bl::game_object* o : {&player, &course, &copy}) o->set_active(o == &shown);
        bl::scene_batch b;
        b.build(g.w(), aspect);
        for (bl::game_object* o : {&player, &course, &copy}) o->set_active(true);
        return view_extent(b);
    };
    for (float aspect : phone_aspects) {
        SCOPED_TRACE(aspect);
        // The first doors, on both sides, as she stands at the start.
        for (const char* door : {"/Course/Door_01", "/Course/Door_02"})
            EXPECT_TRUE(in_view(extent_of(g.level_object(door), aspect))) << door;
    }
    // A press and a release at one point make a tap, which sets her running; without it the later
    // moments would all show her at the start.
    g.ui().press({540, 1500});
    g.ui().release({540, 1500});
    for (int moment = 0; moment < 4; ++moment) {
        g.run(0.6);
        for (float x : {-3.0f, 3.0f}) {
            bl::vec3 at = player.world_position();
            at.x = x;
            player.set_world_position(at);
            // One frame lets the world take up the new position before it is measured. Only x was
            // replaced, so her progress along the course is not disturbed.
            g.run(1.0 / 60);
            for (float aspect : phone_aspects) {
                SCOPED_TRACE(testing::Message() << "at z " << at.z << ", x " << x << ", aspect " << aspect);
                const box her = extent_of(player, aspect);
                EXPECT_TRUE(in_view(her)) << her.x0 << ".." << her.x1 << ", " << her.y0 << ".." << her.y1;
            }
        }
    }
}

// After a win the car drives off along the road; while it is near enough to be seen it is
// on the road, and the road runs on past what the camera can see from the finish, so the
// course has no visible end.
TEST(RenderShipped, TheCarDrivesOffOnTheRoadAndTheCourseHasNoVisibleEnd) {
    shipped_game g;
    ASSERT_FALSE(testing::Test::HasFailure()) << "the first level did not start";
    const auto& road = *g.level_object("/Course/Road").get_component<bl::look>();
    // The sum of world position, local centre and half the length holds for a road that is neither
    // turned nor scaled.
    const float road_end = road.object().world_position().z + road.center.z + road.size.z / 2;
    const float finish = g.level_object("/Course/Finish").world_position().z;
    const auto* cam = bl::camera::current(g.w());
    ASSERT_NE(cam, nullptr);
    // The camera stops a little behind her as she stops on the finish line.
    const float camera_z = finish + cam->object().local_position().z - 2;
    EXPECT_GT(road_end - camera_z, cam->far_clip) << "the road's end lies past the far clip";
    bl::game_object& car = g.level_object("/Course/Finish/Car");
    const float car_start = car.world_position().z;
    const float car_length = 3.6f;
    for (float t = 0; t < 30; t += 0.25f) {
        // The car is not really played: its drive is worked out from the pose at each time, added
        // to where it stands now. The middle plus half its length gives the front, the first part
        // that could leave the road.
        const float front = car_start + bl::pose_for("Car_Anim", t).offset.z + car_length / 2;
        if (front - camera_z > cam->far_clip) break;
        EXPECT_LE(front, road_end) << "after " << t << " s";
    }
}

// Whether a triangle of the batch lies over `p` (normalised device coordinates, its depth in
// z) and in front of it; triangles within `own_reach` of `own` (world space, sideways and
// along the course) are her own shapes and left out.
bool covered(const bl::scene_batch& b, bl::vec3 p, bl::vec3 own, float own_reach) {
    auto project = [&](const bl::scene_vertex& v, bl::vec3& out) {
        float clip[4];
        b.view_projection.apply({v.position[0], v.position[1], v.position[2]}, clip);
        if (!(clip[3] > 0)) return false;
        out = {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
        return true;
    };
    for (size_t i = 0; i + 2 < b.triangles.size(); i += 3) {
        const float* q = b.triangles[i].position;
        // Only the first corner of a triangle is tested, which is enough for small shapes close to
        // her. A large shape near her with that corner further away still counts as a cover.
        if (std::abs(q[0] - own.x) < own_reach && std::abs(q[2] - own.z) < own_reach) continue;
        bl::vec3 a, c, d;
        // A triangle with any corner at or behind the eye is left out whole and is not clipped.
        if (!project(b.triangles[i], a) || !project(b.triangles[i + 1], c) || !project(b.triangles[i + 2], d)) continue;
        // Twice the signed area on the view. Dividing by it gives positive weights inside the
        // triangle whichever way its corners run, and a triangle seen edge on, with next to no
        // area, is skipped before the division.
        const float area = (c.x - a.x) * (d.y - a.y) - (d.x - a.x) * (c.y - a.y);
        if (std::abs(area) < 1e-9f) continue;
        // These are the weights of the corners a, c and d at p, which add up to 1. For a at (0,
        // 0), c at (1, 0), d at (0, 1) and p at (0.25, 0.25) they are 0.5, 0.25 and 0.25; a
        // negative one means that p lies outside.
        const float u = ((c.x - p.x) * (d.y - p.y) - (d.x - p.x) * (c.y - p.y)) / area;
        const float v = ((d.x - p.x) * (a.y - p.y) - (a.x - p.x) * (d.y - p.y)) / area;
        const float w = 1 - u - v;
        if (u < 0 || v < 0 || w < 0) continue;
        // Depth after the division by w changes evenly across the view, so the same weights give
        // the triangle's depth at p. Smaller is nearer to the camera.
        if (u * a.z + v * c.z + w * d.z < p.z) return true;
    }
    return false;
}

// Once she has walked through a door, no cabin stands between the camera and her, in
// whichever lane and at the bounds.
TEST(RenderShipped, NoCabinHidesHerOnceSheHasPassedIt) {
    for (float x : {-3.0f, -1.0f, 0.0f, 1.0f, 3.0f}) {
        SCOPED_TRACE(x);
        // Each lane gets a game of its own, because the last one has already run past the doors.
        shipped_game g;
        ASSERT_FALSE(testing::Test::HasFailure()) << "the first level did not start";
        bl::game_object& player = g.level_object("/Level_Control/Player");
        bl::game_object& course = g.level_object("/Course");
        // The doors alone are drawn (and she herself, whose shapes covered() leaves out).
        std::vector<bl::game_object*> others;
        for (int i = 0; i < course.child_count(); ++i)
            if (!course.child(i)->get_component<Door>()) others.push_back(course.child(i));
        const float first_row = g.level_object("/Course/Door_01").world_position().z;
        g.ui().press({540, 1500});
        g.ui().release({540, 1500});
        int looked = 0;
        for (int frame = 0; player.world_position().z < first_row + 12; ++frame) {
            // Her lane is set again before every frame, so the game's own steering cannot carry
            // her out of it during the walk.
            bl::vec3 at = player.world_position();
            at.x = x;
            player.set_world_position(at);
            g.run(1.0 / 60);
            // Every third frame, once she is through the first row.
            if (frame % 3 || player.world_position().z < first_row + 0.8f) continue;
            // The rest of the course is hidden only while the batches are built and is back before
            // the next frame, so the game goes on with the whole course.
            for (bl::game_object* o : others) o->set_active(false);
            for (float aspect : phone_aspects) {
                bl::scene_batch b;
                b.build(g.w(), aspect);
                float clip[4];
                // The point looked for is 1 unit above her position, about the middle of her body.
                // It goes through the same projection as the triangles, so the depths can be
                // compared.
                b.view_projection.apply(player.world_position() + bl::vec3{0, 1.0f, 0}, clip);
                const bl::vec3 chest{clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
                EXPECT_FALSE(covered(b, chest, player.world_position(), 0.7f))
                    << "at z " << player.world_position().z << ", aspect " << aspect;
                ++looked;
            }
            for (bl::game_object* o : others) o->set_active(true);
        }
        // Each frame looked at adds three, one per aspect, so more than ten frames must have been
        // checked. This keeps the test from passing when the walk ended without a look.
        EXPECT_GT(looked, 30);
    }
}

} // namespace
