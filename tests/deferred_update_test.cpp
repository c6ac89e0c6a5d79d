// Deferred updates: a spinner that owes its frames ends bit for bit where one stepped every
// frame stands, whoever looks, whenever: between frames, in the middle of the update pass
// before or after its place, after pauses, writes by others, time scale changes, a collider
// below it that the physics places every step, and more frame deltas than the world keeps.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "frame/GDG.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_shape.h"
#include "platform/runtime/runtime.h"
#include "program_runner.h"

namespace {

using bl::game_object;
using bl::vec3;

const vec3 rate{33.3f, 240.0f, -17.1f};

vec3 turned(vec3 euler, float delta) { return euler + rate * delta; }

// Stepped every frame, as every component was.
class eager_spinner : public bl::component {
protected:
    void update() override { object().set_local_euler(turned(object().local_euler(), time().delta)); }
};

class deferred_spinner : public bl::deferred_update {
protected:
    void step(float delta) override { object().set_local_euler(turned(object().local_euler(), delta)); }
};

// Looks at the spinner's object (and the world place of a child) in its own update, on the
// frames the schedule picks; each twin has one before the spinner in the update order and
// one after.
class peeker : public bl::component {
public:
    game_object* target = nullptr;
    int every = 1, offset = 0;
    std::vector<vec3> seen;

protected:
    void update() override {
        if (time().frame % every != offset) return;
        seen.push_back(target->local_euler());
        seen.push_back(target->child(0)->world_position());
    }
};

// Halves the spinner's angles now and then, from the same object, after it in the order.
class halver : public bl::component {
public:
    bool on = true;

protected:
    void update() override {
        if (on && time().frame % 11 == 5) object().set_local_euler(object().local_euler() * 0.5f);
    }
};

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

::testing::AssertionResult same_bits(vec3 a, vec3 b) {
    if (bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

::testing::AssertionResult same_vectors(const std::vector<vec3>& a, const std::vector<vec3>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " against " << b.size() << " looks";
    for (size_t i = 0; i < a.size(); ++i)
        if (auto r = same_bits(a[i], b[i]); !r) return r << " at look " << i;
    return ::testing::AssertionSuccess();
}

// One of the two: a holder with a peeker, the spinner's object (spinner, then a halver), a
// child with a collider that comes and goes, then a second peeker.
struct twin {
    game_object* holder = nullptr;
    game_object* spinning = nullptr;
    game_object* hitbox = nullptr;
    peeker* before = nullptr;
    peeker* after = nullptr;
    bl::collider* box = nullptr;

    template <class Spinner> void build(bl::scene& sc, const std::string& name) {
        holder = sc.add_root(std::make_unique<game_object>(name));
        holder->set_local_position({1, 0, 20});
        before = holder->add_component<peeker>();
        auto s = std::make_unique<game_object>("Spinning");
        s->set_local_position({0, 2.7f, 0});
        s->add_component<Spinner>();
        s->add_component<halver>();
        auto h = std::make_unique<game_object>("Hitbox");
        h->set_local_position({0.6f, 0, 0.3f});
        h->set_active(false);
        box = h->add_component<bl::collider>();
        box->size = {1.2f, 0.2f, 0.4f};
        box->is_trigger = true;
        hitbox = s->add_child(std::move(h));
        spinning = holder->add_child(std::move(s));
        auto late = std::make_unique<game_object>("Late");
        after = late->add_component<peeker>();
        holder->add_child(std::move(late));
        before->target = after->target = spinning;
        before->every = 23;
        after->every = 29;
        after->offset = 3;
    }
};

struct DeferredUpdate : ::testing::Test {
    bl::world w;
    bl::physics_world* physics = nullptr;
    twin eager, deferred;

    DeferredUpdate() {
        physics = &w.add_system<bl::physics_world>();
        auto sc = std::make_unique<bl::scene>("main");
        eager.build<eager_spinner>(*sc, "Eager");
        deferred.build<deferred_spinner>(*sc, "Deferred");
        w.load_main_scene(std::move(sc));
    }

    ::testing::AssertionResult alike() {
        if (auto r = same_bits(deferred.spinning->local_euler(), eager.spinning->local_euler()); !r) return r;
        if (auto r = same_bits(deferred.hitbox->world_position(), eager.hitbox->world_position()); !r) return r;
        if (auto r = same_vectors(deferred.before->seen, eager.before->seen); !r) return r << " (before)";
        return same_vectors(deferred.after->seen, eager.after->seen) << " (after)";
    }
};

TEST_F(DeferredUpdate, OwedFramesReplayBitForBitWhoeverLooksWhenever) {
    bl::random_source rng(7);
    const float steps[] = {1.0f / 60, 1.0f / 60, 1.0f / 60, 1.0f / 30, 0.013f, 1.0f / 60};
    for (int frame = 1; frame <= 1200; ++frame) {
        SCOPED_TRACE(frame);
        // Pauses of the spinner's object or of its holder; a collider below it for a while;
        // the time scale now and then.
        for (twin* t : {&eager, &deferred}) {
            if (frame % 97 == 40) t->spinning->set_active(false);
            if (frame % 97 == 47) t->spinning->set_active(true);
            if (frame % 131 == 60) t->holder->set_active(false);
            if (frame % 131 == 62) t->holder->set_active(true);
            if (frame % 173 == 80) t->hitbox->set_active(true);
            if (frame % 173 == 130) t->hitbox->set_active(false);
        }
        if (frame % 89 == 0) w.set_time_scale(frame % 178 == 0 ? 1.0f : 0.5f);
        w.frame(steps[static_cast<size_t>(rng.uniform(0, 5.99f))]);
        // The physics placed both colliders alike, every step, while they were in.
        if (eager.box->is_enabled()) {
            const bl::world_shape a = physics->shape_of(*eager.box), b = physics->shape_of(*deferred.box);
            ASSERT_TRUE(same_bits(a.min, b.min));
            ASSERT_TRUE(same_bits(a.max, b.max));
        }
        // Looked at between frames now and then only, so the frames owed pile up.
        if (frame % 61 == 0) {
            ASSERT_TRUE(alike());
        }
    }
    EXPECT_TRUE(alike());
    EXPECT_GT(deferred.before->seen.size(), 60u);
}

TEST_F(DeferredUpdate, MoreDifferentFrameStepsThanTheWorldKeepsStillReplayExactly) {
    // A window's wall clock: a new frame step every frame, far more than the log holds.
    // Nobody looks until the end.
    for (twin* t : {&eager, &deferred}) {
        t->before->every = t->after->every = 1 << 30;
        t->spinning->get_component<halver>()->on = false;
    }
    bl::random_source rng(11);
    for (int frame = 1; frame <= 9000; ++frame) w.frame(rng.uniform(0.01f, 0.03f));
    EXPECT_TRUE(alike());
}

// ---------------------------------------------------------------- the game

// Every object's place in the world, scene by scene, depth first, as the floats' bits.
void every_place(const game_object& o, std::vector<std::uint32_t>& out) {
    const bl::affine a = o.local_to_world();
    for (const vec3& v : {a.linear.c[0], a.linear.c[1], a.linear.c[2], a.origin})
        for (float f : {v.x, v.y, v.z}) out.push_back(bits(f));
    for (int i = 0; i < o.child_count(); ++i) every_place(*o.child(i), out);
}

std::vector<std::uint32_t> every_place(const bl::world& w) {
    std::vector<std::uint32_t> out;
    for (int s = 0; s < w.scene_count(); ++s)
        for (int r = 0; r < w.scene_at(s)->root_count(); ++r) every_place(*w.scene_at(s)->root(r), out);
    return out;
}

// The bot plays the shipped game; `look_every_frame` reads every object's place after each
// frame, which settles every spinner every frame: as if each were stepped every frame.
std::vector<std::uint32_t> places_after_play(bool look_every_frame, int frames) {
    GDG::Clear();
    test_support::scratch_dir scratch;
    bl::command_line_options options;
    options.headless = true;
    options.bot = true;
    options.data_dir = scratch.file("data");
    std::string error;
    std::FILE* out = std::tmpfile();
    auto host = bl::headless_host::open(brightlane_game(), options, std::nullopt, out, error);
    EXPECT_TRUE(host) << error;
    std::vector<std::uint32_t> places;
    if (host) {
        bl::world& w = host->game_world();
        for (int i = 0; i < frames; ++i) {
            w.frame(1.0f / 60, 1.0f / 60);
            if (look_every_frame) places = every_place(w);
        }
        places = every_place(w);
    }
    host.reset();
    std::fclose(out);
    GDG::Clear();
    return places;
}

TEST(DeferredUpdateInTheGame, EveryObjectEndsWhereLookingEveryFrameLeavesIt) {
    // Three levels' worth of play, their coins and dishes spinning throughout.
    const int frames = 60 * 90;
    const std::vector<std::uint32_t> looked_at_the_end = places_after_play(false, frames);
    const std::vector<std::uint32_t> looked_every_frame = places_after_play(true, frames);
    ASSERT_GT(looked_at_the_end.size(), 1000u);
    EXPECT_EQ(looked_at_the_end, looked_every_frame);
}

} // namespace
