// The UI toolkit: layout, pointer routing, clicks, fading groups, cross-fades, scroll lists,
// and a touch travelling from the UI through Screen_Touch into Input_Control's listeners.
#include <gtest/gtest.h>

#include <deque>
#include <nlohmann/json.hpp>
#include <sstream>

#include "frame/GDG.h"
#include "frame/Main_Game_Control.h"
#include "input/Input_Control.h"
#include "input/Screen_Touch.h"
#include "input/Tap_Button.h"
#include "input/input_types.h"
#include "platform/scene_data/type_registry.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scroll_list.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_types.h"

namespace {

using bl::game_object;
using bl::pixel_rect;
using bl::vec2;

// Default stream formatting prints whole numbers without decimals, so {50, 50} becomes "50,50".
// The expected log lines rely on that form.
std::string str(vec2 v) {
    std::ostringstream o;
    o << v.x << "," << v.y;
    return o.str();
}

// Writes every pointer report it gets into a shared log, as "NAME press X,Y".
class pointer_log : public bl::component, public bl::ui_pointer_handler {
public:
    // Must be set before the first report, as write uses it directly. add_element does so as soon
    // as it has added the component.
    std::vector<std::string>* log = nullptr;
    void on_pointer_press(vec2 p) override { write("press " + str(p)); }
    void on_pointer_release(vec2 p) override { write("release " + str(p)); }
    void on_pointer_drag(vec2 d) override { write("drag " + str(d)); }
    void on_pointer_click() override { write("click"); }

private:
    // The object's name leads the line, so one shared log shows both who received a report and in
    // which order.
    void write(const std::string& what) { log->push_back(object().name + " " + what); }
};

// Counts the operations event lists run on it.
class counter : public bl::component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    // Each call binds the same object, so putting the result into a list twice makes one click
    // count twice.
    bl::callback hit() { return bl::callback::bind<&counter::Hit>(this); }
};

struct Ui : ::testing::Test {
    bl::world w;
    bl::ui_system& ui = w.add_system<bl::ui_system>(w);
    game_object* canvas = nullptr;
    std::vector<std::string> log;

    // The world gets a scene holding just an empty canvas. The tests add their elements
    // afterwards, to a scene that is already running.
    void SetUp() override {
        auto s = std::make_unique<bl::scene>("main");
        canvas = s->add_root(std::make_unique<game_object>("Canvas"));
        canvas->add_component<bl::ui_canvas>();
        w.load_main_scene(std::move(s));
    }

    // A child of `parent` placed at fixed offsets from the parent's top-left corner.
    static game_object* add_box(game_object& parent, const std::string& name, pixel_rect r) {
        auto* o = parent.add_child(std::make_unique<game_object>(name));
        auto* rect = o->add_component<bl::ui_rect>();
        // With both anchors on the parent's top-left corner the parent's size drops out, and the
        // offsets become plain positions within the parent.
        rect->anchor_min = rect->anchor_max = {0, 0};
        rect->offset_min = {r.x0, r.y0};
        rect->offset_max = {r.x1, r.y1};
        return o;
    }
    // A box with an image that logs the pointer reports it takes.
    game_object* add_element(game_object& parent, const std::string& name, pixel_rect r) {
        game_object* o = add_box(parent, name, r);
        o->add_component<bl::ui_image>();
        // The handler sits on the same object as the image, so a touch that hits the image is
        // reported here without looking further up.
        o->add_component<pointer_log>()->log = &log;
        return o;
    }
    void frame() { w.frame(1.0f / 60); }
    // Press and release at the same point, followed by a frame, so the reports can be read when
    // this returns.
    void tap(vec2 p) {
        ui.press(p);
        ui.release(p);
        frame();
    }
};

// ---------------------------------------------------------------- layout

TEST_F(Ui, AnchoredRectanglesArePlacedInTheirParent) {
    struct layout_case {
        const char* name;
        vec2 anchor_min, anchor_max, offset_min, offset_max;
        pixel_rect expected; // inside a parent at (100, 200)-(500, 1000)
    };
    // An edge is the parent's origin plus anchor times parent size plus offset. For the bottom box
    // the anchor point is (100 + 0.5 * 400, 200 + 800) = (300, 1000), so x runs from 250 to 350
    // and y from 900 to 1000. The strip ends at 200 + 0.25 * 800 = 400.
    const std::vector<layout_case> cases = {
        {"stretch", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {100, 200, 500, 1000}},
        {"stretch with margins", {0, 0}, {1, 1}, {10, 20}, {-10, -20}, {110, 220, 490, 980}},
        {"fixed box at the bottom centre", {0.5f, 1}, {0.5f, 1}, {-50, -100}, {50, 0}, {250, 900, 350, 1000}},
        {"top strip", {0, 0}, {1, 0.25f}, {0, 0}, {0, 0}, {100, 200, 500, 400}},
    };
    game_object* parent = add_box(*canvas, "Parent", {100, 200, 500, 1000});
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes pile up in the same parent from case to case, which is harmless because a
        // box's place depends on its parent and not on its siblings.
        auto* r = add_box(*parent, c.name, {})->get_component<bl::ui_rect>();
        r->anchor_min = c.anchor_min;
        r->anchor_max = c.anchor_max;
        r->offset_min = c.offset_min;
        r->offset_max = c.offset_max;
        EXPECT_EQ(r->screen_rect(), c.expected);
    }
    // Without a rectangle of its own an object takes its parent's; a canvas is the screen.
    auto* plain = parent->add_child(std::make_unique<game_object>("Plain"));
    EXPECT_EQ(bl::ui_rect::rect_of(*plain), (pixel_rect{100, 200, 500, 1000}));
    EXPECT_EQ(bl::ui_rect::rect_of(*canvas), (pixel_rect{0, 0, 1080, 1920}));
}

TEST_F(Ui, ScaleGrowsAnElementAndItsChildrenAboutItsCentreAndHitTestsFollow) {
    game_object* window = add_element(*canvas, "Window", {100, 200, 500, 1000}); // centre (300, 600)
    game_object* button = add_element(*window, "Button", {0, 0, 100, 100});
    window->set_local_scale({0.5f, 0.5f, 1});
    // Half of 400 x 800 around (300, 600) is 200 x 400, so the corners move to (200, 400) and
    // (400, 800).
    EXPECT_EQ(bl::ui_rect::rect_of(*window), (pixel_rect{200, 400, 400, 800}));
    // The child shrinks with its parent and stays at the parent's corner: 100 units become 50.
    EXPECT_EQ(bl::ui_rect::rect_of(*button), (pixel_rect{200, 400, 250, 450}));
    button->set_local_scale({2, 2, 1}); // about its own centre (225, 425)
    EXPECT_EQ(bl::ui_rect::rect_of(*button), (pixel_rect{175, 375, 275, 475}));

    // This point is inside the enlarged button but outside the window's scaled rectangle, so hit
    // tests use the scaled shape and a child can be touched beyond its parent's edge.
    tap({180, 380});
    EXPECT_EQ(log, std::vector<std::string>({"Button press 180,380", "Button release 180,380", "Button click"}));
}

TEST_F(Ui, ScreenFitLetterboxesTheReferenceScreen) {
    // A landscape window: the portrait screen is scaled to the height and centred.
    const bl::screen_fit fit = bl::screen_fit::for_window({1920, 960});
    // The height decides: 960 / 1920 = 0.5. The screen is then 540 wide, which leaves (1920 - 540)
    // / 2 = 690 on each side.
    EXPECT_FLOAT_EQ(fit.scale, 0.5f);
    EXPECT_EQ(fit.to_window({0, 0}), (vec2{690, 0}));
    // The way back removes the side bar before scaling: (960 - 690) / 0.5 = 540 and 480 / 0.5 =
    // 960.
    EXPECT_EQ(fit.to_reference({960, 480}), (vec2{540, 960}));
}

// ---------------------------------------------------------------- routing

TEST_F(Ui, PressGoesToTheTopmostHitTestableElement) {
    game_object* back = add_element(*canvas, "Back", {0, 0, 400, 400});
    game_object* front = add_element(*canvas, "Front", {200, 200, 600, 600});

    EXPECT_EQ(ui.element_at({100, 100}), back);
    // Both rectangles contain this point; the sibling added later is drawn later and therefore
    // wins.
    EXPECT_EQ(ui.element_at({300, 300}), front);
    EXPECT_EQ(ui.element_at({900, 900}), nullptr);

    tap({300, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"Front press 300,300", "Front release 300,300", "Front click"}));

    // Without its hit-test flag, or inactive, the front one lets the touch through.
    front->get_component<bl::ui_image>()->raycast_target = false;
    EXPECT_EQ(ui.element_at({300, 300}), back);
    front->get_component<bl::ui_image>()->raycast_target = true;
    front->set_active(false);
    EXPECT_EQ(ui.element_at({300, 300}), back);
}

TEST_F(Ui, ElementWithoutHandlerPassesReportsToItsNearestAncestorWithOne) {
    game_object* panel = add_element(*canvas, "Panel", {0, 0, 1080, 1920});
    game_object* label = add_box(*panel, "Label", {100, 100, 300, 200});
    label->add_component<bl::ui_text>();

    // Finding the element and delivering the report are separate steps: the label is what was hit,
    // though the panel is the one that hears of it.
    EXPECT_EQ(ui.element_at({150, 150}), label);
    tap({150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"Panel press 150,150", "Panel release 150,150", "Panel click"}));
}

TEST_F(Ui, AnImageWithoutHandlerSwallowsTheTouch) {
    add_element(*canvas, "Back", {0, 0, 1080, 1920});
    // The search for a handler climbs from the hit image through its ancestors. Back is a sibling
    // underneath, not an ancestor, so nothing is logged.
    add_box(*canvas, "Cover", {0, 0, 1080, 1920})->add_component<bl::ui_image>();
    tap({500, 500});
    EXPECT_TRUE(log.empty());
}

TEST_F(Ui, DragsAndReleaseStayWithThePressedElementWhenThePointerLeavesIt) {
    add_element(*canvas, "A", {0, 0, 100, 100});
    add_element(*canvas, "B", {500, 500, 600, 600});
    ui.press({50, 50});
    ui.move({80, 50});
    ui.move({80, 50}); // no movement, no drag
    // A drag reports the change since the previous position, not the position itself: 550 - 80 =
    // 470 and 540 - 50 = 490.
    ui.move({550, 540});
    ui.release({550, 550});
    frame();
    // B lies under the pointer at the end but hears nothing, and A gets its release without a
    // click.
    EXPECT_EQ(log, (std::vector<std::string>{"A press 50,50", "A drag 30,0", "A drag 470,490", "A release 550,550"}));
    EXPECT_FALSE(ui.pointer_held());
}

TEST_F(Ui, GroupWithBlocksRaycastsOffLetsTouchesThrough) {
    add_element(*canvas, "Back", {0, 0, 1080, 1920});
    game_object* popup = add_box(*canvas, "Popup", {0, 0, 1080, 1920});
    auto* group = popup->add_component<bl::ui_group>();
    add_element(*popup, "Window", {100, 100, 900, 900});

    tap({500, 500});
    // Stops the test before front() is called on an empty log, which would be undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Window press 500,500");

    log.clear();
    // The group's flag covers its whole subtree: the window's image keeps its own hit-test flag
    // and is still passed over.
    group->blocks_raycasts = false;
    tap({500, 500});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Back press 500,500");
}

TEST_F(Ui, PressWhileHeldReleasesTheHeldPointerFirstWithoutAClick) {
    add_element(*canvas, "A", {0, 0, 100, 100});
    add_element(*canvas, "B", {500, 500, 600, 600});
    ui.press({50, 50});
    ui.move({60, 50});
    // A second press while one is held means that the first one's release was not seen. The system
    // supplies it at the last known position, (60, 50), so the old element is not left pressed.
    ui.press({550, 550});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"A press 50,50", "A drag 10,0", "A release 60,50", "B press 550,550"}));
}

TEST_F(Ui, PressedElementDestroyedDuringThePressGetsNothingMore) {
    game_object* a = add_element(*canvas, "A", {0, 0, 100, 100});
    ui.press({50, 50});
    frame();
    w.destroy(*a);
    frame(); // freed at the end of this frame
    // The system must have dropped its reference to the element by now; otherwise the move and the
    // release would go to a freed object.
    ui.move({70, 50});
    ui.release({70, 50});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"A press 50,50"}));
}

// ---------------------------------------------------------------- buttons

TEST_F(Ui, ButtonClicksOnlyWhenReleasedOverThePressedElement) {
    struct click_case {
        const char* name;
        // The release reuses the last entry, so the list must hold at least one position.
        std::vector<vec2> moves; // the last one is where it is released
        bool interactable, group_interactable;
        int clicks;
    };
    // The rows are built from the system's own constant, so they stay at the edge of the tolerance
    // if it changes.
    const float slop = bl::ui_system::tap_slop;
    // In the row that drags away and back, (250, 150) is still on the button, which spans 100 to
    // 300. The click is lost through the distance moved and is not regained by returning to the
    // start.
    const std::vector<click_case> cases = {
        {"released on the button", {{150, 150}}, true, true, 1},
        {"released on the button's own label", {{140, 140}}, true, true, 1},
        {"trembling within the slop", {{150 + slop, 150}, {150, 150 - slop}}, true, true, 1},
        {"moved just past the slop and released there", {{151 + slop, 150}}, true, true, 0},
        {"dragged away and back onto the button", {{250, 150}, {150, 150}}, true, true, 0},
        {"released outside", {{700, 700}}, true, true, 0},
        {"button not interactable", {{150, 150}}, false, true, 0},
        {"group not interactable", {{150, 150}}, true, false, 0},
    };
    for (const click_case& c : cases) {
        SCOPED_TRACE(c.name);
        game_object* holder = add_box(*canvas, "Holder", {0, 0, 1080, 1920});
        // Interactability is checked at two levels, the button and the group above it, and
        // switching off either one is enough to stop the click.
        holder->add_component<bl::ui_group>()->interactable = c.group_interactable;
        game_object* b = add_box(*holder, "Button", {100, 100, 300, 300});
        b->add_component<bl::ui_image>();
        add_box(*b, "Label", {0, 0, 50, 50})->add_component<bl::ui_text>();
        auto* button = b->add_component<bl::ui_button>();
        auto* count = b->add_component<counter>();
        // The same callback is listed twice, so an accepted click must add two: the list has to
        // run to its end.
        button->On_Click = {count->hit(), count->hit()};
        button->interactable = c.interactable;

        ui.press({150, 150});
        for (vec2 p : c.moves) ui.move(p);
        ui.release(c.moves.back());
        frame();
        EXPECT_EQ(count->hits, 2 * c.clicks);
        // The frame after the destroy frees this case's objects, so the next case finds no old
        // button lying under its own.
        w.destroy(*holder);
        frame();
    }
}

TEST_F(Ui, TapButtonFiresOnThePressOnly) {
    game_object* b = add_box(*canvas, "Tap", {100, 100, 300, 300});
    b->add_component<bl::ui_image>();
    auto* tap_button = b->add_component<Tap_Button>();
    auto* count = b->add_component<counter>();
    // Unlike the button above, this one needs no release, so a later drag or release must not add
    // a second hit.
    tap_button->Button_Event = {count->hit()};

    ui.press({150, 150});
    frame();
    EXPECT_EQ(count->hits, 1);
    ui.move({160, 150});
    ui.release({160, 150});
    frame();
    EXPECT_EQ(count->hits, 1);
}

// ---------------------------------------------------------------- drawing and fades

TEST_F(Ui, DrawListIsHierarchyOrderAndGroupsMultiplyAlpha) {
    game_object* group_object = add_box(*canvas, "Group", {0, 0, 1080, 1920});
    group_object->add_component<bl::ui_group>()->alpha = 0.5f;
    auto* under = add_box(*group_object, "Under", {0, 0, 10, 10})->add_component<bl::ui_image>();
    // Under's parent is the group, so Inner becomes Under's sibling and comes after it in drawing
    // order.
    auto* inner = add_box(*under->object().parent(), "Inner", {0, 0, 10, 10});
    inner->add_component<bl::ui_group>()->alpha = 0.5f;
    auto* text = inner->add_component<bl::ui_text>();
    auto* top = add_box(*canvas, "Top", {0, 0, 10, 10})->add_component<bl::ui_image>();
    under->color.a = 0.8f;

    std::vector<const bl::ui_graphic*> list;
    ui.draw_list(list);
    EXPECT_EQ(list, (std::vector<const bl::ui_graphic*>{under, text, top}));
    // The image's own 0.8 times the group's 0.5 gives 0.4. The text lies in both groups, 0.5 * 0.5
    // = 0.25, and Top lies in neither.
    EXPECT_FLOAT_EQ(under->effective_alpha(), 0.4f);
    EXPECT_FLOAT_EQ(text->effective_alpha(), 0.25f);
    EXPECT_FLOAT_EQ(top->effective_alpha(), 1.0f);
}

// Frames until the fade ends (at most `limit`).
int frames_to_finish(Ui& t, const bl::ui_graphic& g, int limit = 100) {
    int n = 0;
    // The limit keeps a fade that does not end from hanging the test; the returned count then
    // fails the caller's comparison.
    while (g.fading() && n < limit) {
        t.frame();
        ++n;
    }
    return n;
}

TEST_F(Ui, CanvasesDrawAndAreHitInSortOrderThenInSceneOrder) {
    // A canvas later in the scene with a lower order, as a level's HUD under the main screens.
    game_object* hud = w.main_scene()->add_root(std::make_unique<game_object>("Hud"));
    hud->add_component<bl::ui_canvas>();
    // The higher order lifts this canvas over the later one. By scene order alone the HUD would be
    // on top, as the second half of the test shows.
    canvas->get_component<bl::ui_canvas>()->sort_order = 1;
    auto* meter = add_element(*hud, "Meter", {0, 0, 500, 500})->get_component<bl::ui_image>();
    auto* popup = add_element(*canvas, "Popup", {100, 100, 600, 600})->get_component<bl::ui_image>();
    std::vector<const bl::ui_graphic*> drawn;
    ui.draw_list(drawn);
    EXPECT_EQ(drawn, (std::vector<const bl::ui_graphic*>{meter, popup}));
    EXPECT_EQ(ui.element_at({200, 200}), &popup->object());

    canvas->get_component<bl::ui_canvas>()->sort_order = 0;
    drawn.clear();
    ui.draw_list(drawn);
    EXPECT_EQ(drawn, (std::vector<const bl::ui_graphic*>{popup, meter})) << "equal orders keep the scene's order";
    // Hit tests follow the same order as drawing, so the element that is now drawn last takes the
    // touch at the same point.
    EXPECT_EQ(ui.element_at({200, 200}), &meter->object());
}

TEST_F(Ui, AFillWindowElementCoversTheWholeWindowWhileItsChildrenKeepTheirPlace) {
    game_object* screen = add_box(*canvas, "Screen", {0, 0, 1080, 1920});
    screen->get_component<bl::ui_rect>()->fill_window = true;
    screen->add_component<bl::ui_image>();
    game_object* button = add_element(*screen, "Button", {100, 100, 300, 200});
    EXPECT_EQ(bl::ui_rect::rect_of(*screen), bl::ui_canvas::reference_rect()) << "until the host says otherwise";

    // A 390 x 844 phone: the reference screen's width fits, with bands above and below.
    ui.set_window_size({390, 844});
    // The width sets the scale, so the window is 844 / 390 * 1080, about 2337 reference units
    // high. The 417 beyond 1920 are split into two bands of about 209.
    const float band = (844.0f / 390 * 1080 - 1920) / 2;
    const pixel_rect window = ui.window_rect();
    EXPECT_NEAR(window.y0, -band, 1e-2);
    EXPECT_NEAR(window.y1, 1920 + band, 1e-2);
    EXPECT_EQ(bl::ui_rect::rect_of(*screen), window);
    // Children are laid out against the reference rectangle and not the enlarged one; otherwise
    // the button would move up by the height of the band.
    EXPECT_EQ(bl::ui_rect::rect_of(*button), (pixel_rect{100, 100, 300, 200}));
    EXPECT_EQ(ui.element_at({540, -band + 5}), screen) << "the band is the screen's too";
    EXPECT_EQ(ui.element_at({150, 150}), button);

    // Scaled like a popup growing open, it still covers everything.
    screen->set_local_scale({0.5f, 0.5f, 1});
    EXPECT_EQ(bl::ui_rect::rect_of(*screen), window);
    // A wide window: bars on the sides.
    ui.set_window_size({1600, 900});
    // The height now fits at 900 / 1920, which makes the window about 3413 units wide and puts its
    // left edge near -1167. The bound of -100 just asks for a clear bar.
    EXPECT_LT(ui.window_rect().x0, -100);
    EXPECT_EQ(ui.window_rect().y0, 0);
}

TEST_F(Ui, CrossFadeRunsOnGameTimeFromTheCurrentDrawnAlpha) {
    auto* image = add_box(*canvas, "Cover", {0, 0, 1080, 1920})->add_component<bl::ui_image>();

    image->cross_fade_alpha(0, 0.1f);
    // 0.1 s at 60 frames a second is six frames.
    EXPECT_EQ(frames_to_finish(*this, *image), 6);
    EXPECT_EQ(image->drawn_alpha(), 0);

    // A new fade starts where the drawn alpha is now, not at the old target.
    image->cross_fade_alpha(1, 0.1f);
    frame();
    frame();
    frame();
    EXPECT_NEAR(image->drawn_alpha(), 0.5f, 1e-4);
    image->cross_fade_alpha(0, 0.1f);
    frame();
    // The turned fade has 0.5 to cover in six frames, so the first one takes off 0.5 / 6 and
    // leaves about 0.417.
    EXPECT_NEAR(image->drawn_alpha(), 0.5f - 0.5f / 6, 1e-4);

    // Half the time scale, twice the frames.
    w.set_time_scale(0.5f);
    image->cross_fade_alpha(1, 0.1f);
    // The fade starts partway up but still takes its whole duration, which at half speed is twelve
    // frames instead of six.
    EXPECT_EQ(frames_to_finish(*this, *image), 12);
    EXPECT_EQ(image->drawn_alpha(), 1);
}

TEST_F(Ui, CrossFadeWithDurationZeroAppliesAtOnce) {
    auto* image = add_box(*canvas, "Cover", {0, 0, 1080, 1920})->add_component<bl::ui_image>();
    image->cross_fade_alpha(0, 1);
    frame();
    image->cross_fade_alpha(1, 0); // also replaces the running fade
    EXPECT_EQ(image->drawn_alpha(), 1);
    EXPECT_FALSE(image->fading());
    // One more frame shows that the replaced one-second fade no longer pulls the opacity down.
    frame();
    EXPECT_EQ(image->drawn_alpha(), 1);
}

// ---------------------------------------------------------------- scroll list

TEST_F(Ui, ScrollListLaysOutItsItemsAndScrollsWithDrags) {
    game_object* view = add_box(*canvas, "View", {100, 1000, 600, 1300});
    view->add_component<bl::ui_image>();
    auto* list = view->add_component<bl::ui_scroll_list>();
    game_object* content = view->add_child(std::make_unique<game_object>("Content"));
    list->content = content;
    list->spacing = 20;
    std::vector<game_object*> items;
    for (int i = 0; i < 4; ++i) {
        // Every item is given the same rectangle at the origin, so any spread seen later is the
        // list's own work.
        game_object* item = add_box(*content, "Item" + std::to_string(i), {0, 0, 200, 300});
        item->add_component<bl::ui_image>();
        item->add_component<bl::ui_button>();
        items.push_back(item);
    }
    frame();

    // An item takes 200 plus 20 of spacing, so the second one starts at 100 + 220 = 320.
    EXPECT_EQ(bl::ui_rect::rect_of(*items[1]), (pixel_rect{320, 1000, 520, 1300}));
    // Only the viewport is touchable: Item2 starts at 540 and ends past the view's edge.
    EXPECT_EQ(ui.element_at({580, 1100}), items[2]);
    // Item2 reaches from 540 to 740, but the view ends at 600, so this part of it is clipped for
    // touches as well.
    EXPECT_EQ(ui.element_at({650, 1100}), nullptr);

    // Dragging an item scrolls the list; the end stops at the last item's right edge.
    ui.press({150, 1100});
    // The press lands on an item's button, yet the drag moves the list. It covers 1150 units, far
    // more than there is to scroll.
    ui.move({-1000, 1100});
    ui.release({-1000, 1100});
    frame();
    // The content is 4 * 200 + 3 * 20 = 860 wide in a view of 500, so the offset stops at -360.
    EXPECT_FLOAT_EQ(list->content_offset(), 500 - 860);
    EXPECT_EQ(bl::ui_rect::rect_of(*items[3]).x1, 600);

    list->scroll_to_start();
    EXPECT_EQ(list->content_offset(), 0);
    EXPECT_EQ(bl::ui_rect::rect_of(*items[0]).x0, 100);
}

// ---------------------------------------------------------------- registration

TEST_F(Ui, ColourFieldsReadThreeOrFourChannelsAndRefuseOthers) {
    bl::type_registry reg;
    bl::register_ui_types(reg);
    register_input_types(reg);
    auto* image = add_box(*canvas, "Image", {})->add_component<bl::ui_image>();
    const bl::field_entry* field = reg.find_type("ui_image")->find_field("color");
    ASSERT_NE(field, nullptr);
    bl::template_table templates;

    bl::json_document::outcome parsed;
    // A deque does not move its elements when it grows at the end, so text that an earlier
    // document refers to stays in place. A vector could relocate the strings.
    std::deque<std::string> texts; // each document's text, kept while the test runs
    const auto json = [&](const char* text) { return bl::json_document::parse(texts.emplace_back(text), 2, parsed); };

    bl::read_context ok(reg, templates, "main.json");
    ASSERT_TRUE(field->read(*image, json("[0.5, 0.25, 1]").root(), ok));
    // With three channels the alpha is filled in as 1.
    EXPECT_EQ(image->color, (bl::color{0.5f, 0.25f, 1, 1}));
    ASSERT_TRUE(field->read(*image, json("[0, 0, 0, 0.5]").root(), ok));
    EXPECT_EQ(image->color, (bl::color{0, 0, 0, 0.5f}));

    // The rejected forms are too few channels, a channel value of 2, a value that is not an array,
    // and a channel that is not a number.
    for (const char* bad : {"[1, 1]", "[1, 2, 0]", "\"red\"", "[1, 1, \"x\"]"}) {
        SCOPED_TRACE(bad);
        // A fresh context per case keeps one case's error message from satisfying the checks of
        // the next.
        bl::read_context ctx(reg, templates, "main.json");
        ctx.set_object("/Canvas/Image");
        ctx.set_field("ui_image.color");
        EXPECT_FALSE(field->read(*image, json(bad).root(), ctx));
        EXPECT_NE(ctx.error().find("main.json"), std::string::npos) << ctx.error();
        EXPECT_NE(ctx.error().find("colour"), std::string::npos) << ctx.error();
    }
    // Inherited fields reach the game's text elements.
    EXPECT_NE(reg.find_type("Screen_Touch")->find_field("raycast_target"), nullptr);
    EXPECT_NE(reg.find_type("ui_scroll_list")->find_operation("scroll_to_start"), nullptr);
}

// ---------------------------------------------------------------- end to end

// The main scene of the game in small: the bootstrap, the input control and a canvas whose
// full-screen Screen_Touch lies under a loading cover.
struct UiInput : ::testing::Test {
    bl::world w;
    bl::ui_system& ui = w.add_system<bl::ui_system>(w);
    Input_Control* input = nullptr;
    bl::ui_image* cover = nullptr;
    std::vector<vec2> downs, ups, drags;

    class listener : public bl::component {
    public:
        UiInput* t = nullptr;
        void Down(vec2 p) { t->downs.push_back(p); }
        void Up(vec2 p) { t->ups.push_back(p); }
        void Drag(vec2 d) { t->drags.push_back(d); }
    };

    void SetUp() override {
        GDG::Clear();
        auto s = std::make_unique<bl::scene>("main");
        auto* mgc = s->add_root(std::make_unique<game_object>("Main_Game_Control"))->add_component<Main_Game_Control>();
        input = s->add_root(std::make_unique<game_object>("Input_Control"))->add_component<Input_Control>();
        // The bootstrap gets its link to the input control before the scene is loaded, as scene
        // data would provide it.
        mgc->Input_Control = input;
        auto* canvas = s->add_root(std::make_unique<game_object>("Canvas"));
        canvas->add_component<bl::ui_canvas>();
        canvas->add_child(std::make_unique<game_object>("Screen_Touch"))->add_component<Screen_Touch>();
        // Added after Screen_Touch, the cover lies on top of it. With its hit-test flag off it
        // lets touches through until a test turns the flag on.
        cover = canvas->add_child(std::make_unique<game_object>("Loading_Screen"))->add_component<bl::ui_image>();
        cover->raycast_target = false;
        auto* l = s->add_root(std::make_unique<game_object>("Listener"))->add_component<listener>();
        l->t = this;
        w.load_main_scene(std::move(s));
        // The listeners are added after loading, once the scene's components have been set up.
        input->Add_Pointer_Down_Listener(Pointer_Callback::bind<&listener::Down>(l));
        input->Add_Pointer_Up_Listener(Pointer_Callback::bind<&listener::Up>(l));
        input->Add_Drag_Listener(Pointer_Callback::bind<&listener::Drag>(l));
    }
    // The globals are emptied before the world member is destroyed, so they do not outlast the
    // components they refer to.
    void TearDown() override { GDG::Clear(); }
    void frame() { w.frame(1.0f / 60); }
};

TEST_F(UiInput, TouchReachesInputListenersThroughScreenTouchUnchanged) {
    ui.press({100.5f, 200.25f});
    frame();
    // The fractions are exactly representable as floats, so any rounding or rescaling on the way
    // would show in this comparison.
    EXPECT_EQ(downs, (std::vector<vec2>{{100.5f, 200.25f}}));
    ui.move({130.5f, 190.25f});
    ui.release({130.5f, 190.25f});
    frame();
    // The drag arrives as the movement, 130.5 - 100.5 = 30 and 190.25 - 200.25 = -10, while press
    // and release arrive as positions.
    EXPECT_EQ(drags, (std::vector<vec2>{{30, -10}}));
    EXPECT_EQ(ups, (std::vector<vec2>{{130.5f, 190.25f}}));
}

TEST_F(UiInput, HitTestableCoverKeepsTouchesFromScreenTouch) {
    cover->raycast_target = true;
    ui.press({500, 500});
    ui.release({500, 500});
    frame();
    EXPECT_TRUE(downs.empty());
    EXPECT_TRUE(ups.empty());
}

TEST_F(UiInput, DisablingInputMidTouchReleasesAtTheTrackedPosition) {
    ui.press({100, 100});
    ui.move({130, 100});
    // The frame lets the move take effect, so the tracked position is (130, 100) and not the point
    // of the press.
    frame();
    input->Disable_Input();
    // The listeners are told inside Disable_Input, with no frame in between, so code that began
    // something on the press can finish it at once.
    EXPECT_EQ(ups, (std::vector<vec2>{{130, 100}}));
    // The finger lifting later is dropped.
    ui.release({130, 100});
    frame();
    // The count stays at one: listeners get a single release per touch, even though the finger
    // lifts later.
    EXPECT_EQ(ups.size(), 1u);
}

} // namespace
