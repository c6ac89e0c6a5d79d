#pragma once
// The bot: plays the game with no script, for --bot runs and tests. At each input step it
// looks at the level ahead and steers the player, and between levels it presses through the
// screens.
//
// During play it taps to start and then keeps a finger down, dragging sideways towards the
// best place in the next rows of the course. A place is judged by simulating the wanted
// meter along a few rows ahead: doors lower it (a door that raises it counts against), a
// police zone entered while the meter is above 50 is to be avoided, a radar is taken only
// when no police zone lies anywhere beyond it, and reaching the finish while chased is the
// worst of all. Dollars are a small bonus. Drags are capped per frame like a finger's.
//
// Between levels it presses, once each has been shown for a moment, the first active button
// of: next (level complete), claim or skip (unlock screen), retry (level failed).
//
// Its finger and its taps are pointer reports to the UI, routed like a player's touches: the
// drags reach the player through the screen's touch receiver, the taps land on the buttons.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/runtime/math.h"
#include "platform/runtime/world.h"

namespace bl {

class collider;
class ui_button;
class ui_system;

class bot_player final : public world_system {
public:
    explicit bot_player(world& w) : world_(w) {}

    void input_step() override;

    // Levels the bot has seen end, by result.
    int levels_completed() const { return completed_; }
    int levels_failed() const { return failed_; }

    // Game_Control's level-complete and level-fail listeners.
    void On_Level_Completed() { ++completed_; }
    void On_Level_Failed() { ++failed_; }

    // A course object the player can touch: its tag and world extent.
    struct course_item {
        enum class kind { door, radar, police, dollar, finish } what;
        float x0, x1, z0, z1;
        std::int32_t value; // a door's ChangeRatio, a dollar's Amount
        bool operator==(const course_item&) const = default;
    };

private:
    void listen_to_results();
    void steer();
    void press_screens();
    std::vector<course_item> look_ahead(float player_z) const;
    void still_extent(const collider& c, course_item& out) const;
    float best_place(const std::vector<course_item>& items, float player_x) const;
    void finger_down();
    void finger_up();
    ui_system* ui() const;
    void drag_towards(float player_x, float target_x);

    // What best_place decides from; the same inputs give the same place, so a frame whose
    // look ahead finds nothing new (she walks on at the place chosen) reuses it.
    struct plan_inputs {
        std::vector<course_item> items;
        float player_x, left_bound, right_bound;
        std::int32_t meter;
        bool chased;
        bool operator==(const plan_inputs&) const = default;
    };
    float planned_place(std::vector<course_item> items, float player_x);

    world& world_;
    // The world extents of colliders that have not moved since they joined the physics, by
    // registration: such a collider's extent stays what it was.
    struct extent {
        float x0, x1, z0, z1;
    };
    mutable std::unordered_map<std::uint64_t, extent> still_extents_;
    plan_inputs planned_for_{};
    float planned_x_ = 0;
    bool planned_ = false;
    bool listening_ = false;
    bool finger_down_ = false;
    vec2 finger_at_{};
    const ui_button* seen_button_ = nullptr;
    double seen_since_ = 0;
    int completed_ = 0;
    int failed_ = 0;
};

} // namespace bl
