#pragma once
// Animation controllers: a component with authored states, played by name, and bool
// parameters that can move it from one state to another. The renderer draws each state as a
// procedural motion of the object's boxes; it reads current_state() and state_time().
//
//   scene file:  { "type": "animator", "states": ["Warning_Off", "Warning_On"],
//                  "bools": ["_isWarning"],
//                  "transitions": [ {"from": "Warning_Off", "when": "_isWarning", "is": true, "to": "Warning_On"},
//                                   {"from": "Warning_On", "when": "_isWarning", "is": false, "to": "Warning_Off"} ] }
//   code:        animator->play("Jump");  animator->set_bool("_isWarning", true);
//
// The first state is the one it starts in. play() restarts a state even when it is the
// current one. Time in a state is game time and advances in the frame's late step while the
// animator's object is active; each late step first takes at most one transition whose bool
// condition holds, then adds the frame's time. Only animators given something to decide
// (a play, a bool set, a transition just taken, coming back active) look at their
// transitions; the time needs no step at all, it is read off the system's clock. A name that is not authored (a state, a
// bool) is refused with one log line naming the object and the name, and changes nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/component_system.h"
#include "platform/runtime/component.h"

namespace bl {

// Moves the animator from state `from` to state `to` once bool parameter `when` equals `is`.
struct anim_transition {
    std::string from;
    std::string when;
    bool is = true;
    std::string to;
};

class animator final : public component {
public:
    std::vector<std::string> states;
    std::vector<std::string> bools; // parameters, false at creation
    std::vector<anim_transition> transitions;

    void play(std::string_view state);
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    // The empty name when no state is authored.
    const std::string& current_state() const;
    // Seconds of game time since the current state was entered (while the object is active).
    float state_time() const { return static_cast<float>(running_ ? clock() - entered_at_ : paused_time_); }

    // Called by the animator_system in the late step: takes a transition whose condition
    // holds; true while one may still come (one was just taken).
    bool advance(float delta);

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class component_system<animator>;
    int state_index(std::string_view name) const;
    bool has_bool(std::string_view name) const;
    void enter(int state);
    double clock() const;
    void wake();

    int current_ = 0;
    // The time in a state is the system's clock now less the clock when the state was
    // entered (moved on by the time spent inactive); while inactive it stands still.
    double entered_at_ = 0;
    double paused_time_ = 0;
    bool running_ = false;
    std::vector<std::string> true_bools_;
    component_system<animator>* system_ = nullptr;
    system_membership membership_;
};

using animator_system = component_system<animator>;

} // namespace bl
