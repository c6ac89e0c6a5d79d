#include "bot/bot_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "frame/GDG.h"
#include "gameplay/Dollar.h"
#include "gameplay/Door.h"
#include "gameplay/PlayerContainer.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "gameplay/Tags.h"
#include "level/Game_Control.h"
#include "level/Level_Control.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {

using item = bot_player::course_item;

constexpr vec2 finger_home{540, 1500};
constexpr float max_drag_pixels = 20;      // per frame, about what a quick finger does
constexpr float player_half_width = 0.4f;  // the player's collider
constexpr float keep_clear = 0.25f;        // extra room kept from what she avoids
constexpr int rows_ahead = 4;
constexpr double button_settle_seconds = 0.5;
constexpr std::array<std::string_view, 5> buttons_pressed = {"Next_Button", "Claim_Button", "Skip_Button",
                                                             "Continue_Button", "Retry_Button"};

// The world box of a collider (its box transformed by its object; spheres by their radius).
void world_extent(const collider& c, float& x0, float& x1, float& z0, float& z1) {
    const affine m = c.object().local_to_world();
    const vec3 half = c.shape == collider_shape::box ? c.size * 0.5f : vec3{c.radius, c.radius, c.radius};
    x0 = z0 = 1e30f;
    x1 = z1 = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const vec3 corner = m.apply(c.center + vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                    i & 4 ? half.z : -half.z});
        x0 = std::min(x0, corner.x), x1 = std::max(x1, corner.x);
        z0 = std::min(z0, corner.z), z1 = std::max(z1, corner.z);
    }
}

bool kind_of(std::string_view tag, item::kind& out) {
    if (tag == Tags::Door) out = item::kind::door;
    else if (tag == Tags::Radar) out = item::kind::radar;
    else if (tag == Tags::Police) out = item::kind::police;
    else if (tag == Tags::Dollar) out = item::kind::dollar;
    else if (tag == Tags::Finish) out = item::kind::finish;
    else return false;
    return true;
}

std::int32_t value_of(const collider& c, item::kind k) {
    if (k == item::kind::door)
        if (const ::Door* d = c.object().get_component<::Door>()) return d->ChangeRatio;
    if (k == item::kind::dollar)
        if (const ::Dollar* d = c.object().get_component<::Dollar>()) return d->Amount;
    return 0;
}

// Whether standing at x she touches the item, and whether she keeps clear of it.
bool touches(const item& i, float x) { return x > i.x0 - player_half_width && x < i.x1 + player_half_width; }
bool near(const item& i, float x) {
    return x > i.x0 - player_half_width - keep_clear && x < i.x1 + player_half_width + keep_clear;
}

// The meter and chase as the bot expects them along one path.
struct forecast {
    int meter;
    bool chased;
    float score = 0;
};

// What passing through the items of a row at x does to the forecast.
// The door of a row that counts when she stands at x: only one door of a row does (a door
// closes the others for a moment), and between two she may get either, so the one that
// lowers the meter least.
const item* door_counted(const std::vector<const item*>& row, float x) {
    const item* counted = nullptr;
    for (const item* i : row)
        if (i->what == item::kind::door && touches(*i, x) && (!counted || i->value < counted->value)) counted = i;
    return counted;
}

void pass_row(const std::vector<const item*>& row, float x, bool police_beyond, forecast& f) {
    const item* door = door_counted(row, x);
    for (const item* i : row) {
        // Something she only grazes may or may not count: assume the worse of the two.
        const bool hit = touches(*i, x);
        const bool risk = near(*i, x);
        switch (i->what) {
        case item::kind::door:
            if (i != door) break;
            if (f.meter >= 1) {
                f.score += static_cast<float>(i->value) * (f.meter > PlayerInteractions::Chase_Above ? 1.0f : 0.1f);
                f.meter -= i->value;
            }
            if (f.meter <= PlayerInteractions::Chase_Above) f.chased = false;
            break;
        case item::kind::radar:
            if (!risk) break;
            if (police_beyond) f.score -= 400;
            else if (hit) f.score += 2;
            f.meter = PlayerInteractions::Full_Meter;
            break;
        case item::kind::police:
            if (risk && f.meter > PlayerInteractions::Chase_Above) {
                f.score -= 500;
                f.chased = true;
            }
            break;
        case item::kind::dollar:
            if (hit) f.score += 0.3f * static_cast<float>(i->value);
            break;
        case item::kind::finish:
            if (f.chased) f.score -= 5000;
            break;
        }
    }
}

} // namespace

void bot_player::input_step() {
    listen_to_results();
    ::Game_Control* game = GDG::Game_Control;
    if (game && game->Playing) steer();
    else {
        finger_up(); // the level is over: lift the finger before pressing buttons
        press_screens();
    }
}

ui_system* bot_player::ui() const { return world_.find_system<ui_system>(); }

void bot_player::listen_to_results() {
    if (listening_ || !GDG::Game_Control) return;
    GDG::Game_Control->Add_Level_Complete_Listener(callback::bind<&bot_player::On_Level_Completed>(this));
    GDG::Game_Control->Add_Level_Fail_Listener(callback::bind<&bot_player::On_Level_Failed>(this));
    listening_ = true;
}

// ---------------------------------------------------------------- play

void bot_player::finger_down() {
    if (!ui()) return;
    finger_at_ = finger_home;
    ui()->press(finger_at_);
    finger_down_ = true;
}

void bot_player::finger_up() {
    if (!finger_down_ || !ui()) return;
    ui()->release(finger_at_);
    finger_down_ = false;
}

void bot_player::steer() {
    ::Player_Control* pc = GDG::Player_Control;
    if (!pc || !pc->Container || !pc->Interactions || pc->Container->IsFinished) return;
    if (!finger_down_ || !pc->Container->IsTapToStartPressed()) finger_down();
    const vec3 at = pc->Container->object().world_position();
    drag_towards(at.x, planned_place(look_ahead(at.z), at.x));
}

float bot_player::planned_place(std::vector<course_item> items, float player_x) {
    const ::Player_Control& pc = *GDG::Player_Control;
    plan_inputs inputs{std::move(items),       player_x,
                       pc.Container->_leftBound, pc.Container->_rightBound,
                       pc.Interactions->GetWantedRatio(), pc.Interactions->FollowingPoliceCount() > 0};
    if (planned_ && inputs == planned_for_) return planned_x_;
    planned_x_ = best_place(inputs.items, player_x);
    planned_for_ = std::move(inputs);
    planned_ = true;
    return planned_x_;
}

void bot_player::drag_towards(float player_x, float target_x) {
    const float pixels = (target_x - player_x) / PlayerContainer::Steer_Per_Pixel;
    if (std::abs(pixels) < 0.5f || !ui()) return;
    finger_at_.x += std::clamp(pixels, -max_drag_pixels, max_drag_pixels);
    ui()->move(finger_at_);
}

// ---------------------------------------------------------------- the course ahead

namespace {

// Rows: items (in order along the course) whose spans overlap or nearly touch, rows_ahead
// of them. Calls take(row, index) for each item in a row; returns the index of the item that
// would start the next row, or `count`.
template <class Span_Of, class Take> size_t split_rows(size_t count, Span_Of span_of, Take take) {
    size_t rows = 0;
    float row_end = 0;
    for (size_t i = 0; i < count; ++i) {
        const auto [z0, z1] = span_of(i);
        if (rows == 0 || z0 > row_end + 1) {
            if (rows == static_cast<size_t>(rows_ahead)) return i;
            ++rows;
            row_end = z1;
        }
        take(rows - 1, i);
        row_end = std::max(row_end, z1);
    }
    return count;
}

// Room for the difference between the physics' boxes and the bot's own: a course object is
// looked at whenever its box comes within this of the part of the course in question.
constexpr float box_slack = 0.5f;

// An item of the course with the collider it stands for, in order along the course: by its
// start, then by the colliders' order in the scene.
struct seen_item {
    item what;
    const collider* from;
};

bool comes_first(const world& w, const seen_item& a, const seen_item& b) {
    if (a.what.z0 != b.what.z0) return a.what.z0 < b.what.z0;
    const game_object& oa = a.from->object();
    const game_object& ob = b.from->object();
    if (&oa != &ob) return w.comes_before(oa, ob);
    for (const bl::component& c : oa.components()) {
        if (&c == a.from) return b.from != a.from;
        if (&c == b.from) return false;
    }
    return false;
}

// Whether the items hold every planned row and the start of the next within `limit`.
bool planned_rows_end(const std::vector<seen_item>& items, float limit) {
    const size_t next = split_rows(
        items.size(), [&](size_t i) { return std::pair{items[i].what.z0, items[i].what.z1}; }, [](size_t, size_t) {});
    return next < items.size() && items[next].what.z0 <= limit;
}

} // namespace

// The course as the bot sees it: the level's enabled colliders with a course tag whose far
// end is not behind her, ordered along the course. Only what it needs is looked at: the
// items up to the start of the row after the last one it plans (the rows of best_place),
// and the farthest police zone. Static colliders come from the physics' order along the
// course; those that have moved are looked at each time.
std::vector<bot_player::course_item> bot_player::look_ahead(float player_z) const {
    std::vector<course_item> items;
    const ::Level_Control* level = GDG::Level_Control;
    const scene* s = level ? level->object().owner_scene() : nullptr;
    const physics_world* physics = world_.find_system<physics_world>();
    if (!s || !physics) return items;
    const float behind = player_z - 0.5f;

    // The item a collider stands for, when it is one of the level's and not behind her.
    const auto seen = [&](const collider& c, seen_item& out) {
        if (!c.is_enabled() || c.object().owner_scene() != s || !kind_of(c.object().tag, out.what.what)) return false;
        if (physics->has_moved(c)) world_extent(c, out.what.x0, out.what.x1, out.what.z0, out.what.z1);
        else still_extent(c, out.what);
        if (out.what.z1 < behind) return false;
        out.what.value = value_of(c, out.what.what);
        out.from = &c;
        return true;
    };

    std::vector<seen_item> moving;
    physics->visit_moving([&](const collider& c) {
        seen_item i{};
        if (seen(c, i)) moving.push_back(i);
    });

    // Widens the stretch looked at until it holds the rows planned and the start of the next.
    std::vector<seen_item> ahead;
    for (float reach = 16;; reach *= 2) {
        const float until = player_z + reach;
        bool course_ends = true;
        ahead = moving;
        physics->visit_along_course(behind, [&](const collider& c) {
            if (physics->shape_of(c).min.z > until) return course_ends = false;
            seen_item i{};
            if (!physics->has_moved(c) && seen(c, i)) ahead.push_back(i);
            return true;
        });
        std::stable_sort(ahead.begin(), ahead.end(), [&](const seen_item& a, const seen_item& b) { return comes_first(world_, a, b); });
        if (course_ends || planned_rows_end(ahead, until - box_slack)) break;
    }

    // The farthest police zone decides whether a radar is worth taking.
    const seen_item* farthest = nullptr;
    for (const seen_item& i : moving)
        if (i.what.what == item::kind::police && (!farthest || i.what.z0 > farthest->what.z0)) farthest = &i;
    seen_item far_static{};
    bool found_static = false;
    physics->visit_from_far_end([&](const collider& c) {
        const float best = found_static ? far_static.what.z0 : -1e30f;
        if (physics->shape_of(c).min.z < best - box_slack) return false;
        seen_item i{};
        if (!physics->has_moved(c) && seen(c, i) && i.what.what == item::kind::police && (!found_static || i.what.z0 > best)) {
            far_static = i;
            found_static = true;
        }
        return true;
    });
    if (found_static && (!farthest || far_static.what.z0 > farthest->what.z0)) farthest = &far_static;

    for (const seen_item& i : ahead) items.push_back(i.what);
    if (farthest && std::none_of(ahead.begin(), ahead.end(), [&](const seen_item& i) { return i.from == farthest->from; }))
        items.push_back(farthest->what);
    return items;
}

void bot_player::still_extent(const collider& c, course_item& out) const {
    // Only the colliders of a level or two are ever near her: the rest are forgotten now and then.
    constexpr std::size_t most_kept = 4096;
    if (still_extents_.size() > most_kept) still_extents_.clear();
    const auto [at, added] = still_extents_.try_emplace(c.registration());
    extent& e = at->second;
    if (added) world_extent(c, e.x0, e.x1, e.z0, e.z1);
    out.x0 = e.x0, out.x1 = e.x1, out.z0 = e.z0, out.z1 = e.z1;
}

float bot_player::best_place(const std::vector<course_item>& items, float player_x) const {
    const ::Player_Control* pc = GDG::Player_Control;
    const PlayerContainer& legs = *pc->Container;
    std::vector<std::vector<const item*>> rows;
    split_rows(
        items.size(), [&](size_t i) { return std::pair{items[i].z0, items[i].z1}; },
        [&](size_t row, size_t i) {
            if (row == rows.size()) rows.emplace_back();
            rows.back().push_back(&items[i]);
        });
    if (rows.empty()) return player_x;
    // Where a police zone still lies beyond each row, the whole course considered.
    float last_police = -1e30f;
    for (const item& i : items)
        if (i.what == item::kind::police) last_police = std::max(last_police, i.z0);

    // The places worth trying in a row: the three lanes, the bounds, and the middle of
    // everything in it.
    const auto places = [&](const std::vector<const item*>& row) {
        std::vector<float> xs = {legs._leftBound, (legs._leftBound + legs._rightBound) / 2, legs._rightBound,
                                 (2 * legs._leftBound + legs._rightBound) / 3,
                                 (legs._leftBound + 2 * legs._rightBound) / 3};
        for (const item* i : row) xs.push_back(std::clamp((i->x0 + i->x1) / 2, legs._leftBound, legs._rightBound));
        return xs;
    };

    const PlayerInteractions& player = *pc->Interactions;
    const forecast now{player.GetWantedRatio(), player.FollowingPoliceCount() > 0};
    float best_score = -1e30f, best_x = player_x;
    // Depth-first over the rows, one place per row.
    std::vector<float> chosen;
    const auto search = [&](auto& self, size_t row, float from_x, forecast f) -> void {
        if (row == rows.size()) {
            float score = f.score - (f.chased ? 800.0f : 0.0f);
            if (score > best_score) best_score = score, best_x = chosen.front();
            return;
        }
        const bool police_beyond = last_police > rows[row].front()->z0;
        for (float x : places(rows[row])) {
            forecast g = f;
            g.score -= 0.05f * std::abs(x - from_x);
            pass_row(rows[row], x, police_beyond, g);
            chosen.push_back(x);
            self(self, row + 1, x, g);
            chosen.pop_back();
        }
    };
    search(search, 0, player_x, now);
    return best_x;
}

// ---------------------------------------------------------------- screens

void bot_player::press_screens() {
    const scene* main = world_.main_scene();
    if (!main) return;
    std::vector<ui_button*> buttons;
    for (int r = 0; r < main->root_count(); ++r) main->root(r)->get_components_in_children(buttons);
    ui_button* pick = nullptr;
    for (std::string_view name : buttons_pressed) {
        for (ui_button* b : buttons)
            if (b->is_enabled() && b->is_interactable() && b->object().name == name) {
                pick = b;
                break;
            }
        if (pick) break;
    }
    if (pick != seen_button_) {
        seen_button_ = pick;
        seen_since_ = world_.time().game_time;
        return;
    }
    if (!pick || world_.time().game_time - seen_since_ < button_settle_seconds || !ui()) return;
    // A tap on the button's centre, routed like any other touch.
    const pixel_rect r = ui_rect::rect_of(pick->object());
    const vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    ui()->press(centre);
    ui()->release(centre);
    seen_button_ = nullptr;
}

} // namespace bl
