/*
 * Runs a small state machine whose transitions are decided in the late step. Calls such as play
 * and set_bool record the change and wake the animator; the system then calls advance, which takes
 * at most one transition. Without a system, clock reads 0 and wake does nothing, so play still
 * switches states but no transition is taken.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/runtime/object.h"
#include "platform/services/debug_log.h"

namespace bl {

namespace {
// current_state returns a reference, so the empty name must outlive the call.
const std::string no_state;

void refuse(const component& c, std::string_view what, std::string_view name) {
    debug_log("Animator " + c.object().path() + " has no " + std::string(what) + " \"" + std::string(name) + "\"");
}
} // namespace

void animator::awake() {
    // A transition naming a state or bool that does not exist could never act as authored:
    // say so once and leave it out.
    const auto drop = [this](const anim_transition& t, const char* what, const std::string& name) {
        debug_log("Animator " + object().path() + ": transition " + t.from + " -> " + t.to + " names an unknown " +
                  what + " \"" + name + "\"; it is ignored");
        return true;
    };
    std::erase_if(transitions, [&](const anim_transition& t) {
        for (const std::string* state : {&t.from, &t.to})
            if (state_index(*state) < 0) return drop(t, "state", *state);
        return !has_bool(t.when) && drop(t, "bool", t.when);
    });
    system_ = animator_system::join(*this, "animator_system");
}

void animator::on_enable() {
    // Leaves the inactive time out of state_time. Entered at 10 and disabled at 12, paused_time_
    // is 2; enabled at 20, entered_at_ becomes 18 and the state time resumes at 2.
    entered_at_ = clock() - paused_time_;
    running_ = true;
    wake();
}

void animator::on_disable() {
    paused_time_ = clock() - entered_at_;
    running_ = false;
}

void animator::on_destroy() {
    if (system_) system_->leave(*this);
}

double animator::clock() const { return system_ ? system_->elapsed() : 0; }

void animator::wake() {
    if (system_) system_->wake(*this);
}

int animator::state_index(std::string_view name) const {
    const auto it = std::find(states.begin(), states.end(), name);
    return it == states.end() ? -1 : static_cast<int>(it - states.begin());
}

bool animator::has_bool(std::string_view name) const { return std::find(bools.begin(), bools.end(), name) != bools.end(); }

void animator::enter(int state) {
    current_ = state;
    entered_at_ = clock();
    // A state entered while inactive thus starts from 0 once on_enable runs.
    paused_time_ = 0;
    wake();
}

void animator::play(std::string_view state) {
    const int index = state_index(state);
    if (index < 0) return refuse(*this, "state", state);
    enter(index);
}

void animator::set_bool(std::string_view name, bool value) {
    if (!has_bool(name)) return refuse(*this, "bool", name);
    // Erasing first keeps a name from being listed twice when it is set true again.
    std::erase(true_bools_, name);
    if (value) true_bools_.emplace_back(name);
    wake();
}

bool animator::get_bool(std::string_view name) const {
    if (!has_bool(name)) {
        refuse(*this, "bool", name);
        return false;
    }
    return std::find(true_bools_.begin(), true_bools_.end(), name) != true_bools_.end();
}

const std::string& animator::current_state() const {
    return current_ < static_cast<int>(states.size()) ? states[static_cast<size_t>(current_)] : no_state;
}

bool animator::advance(float) {
    if (!is_enabled()) return false; // coming back active wakes it again
    const std::string& now = current_state();
    // The first match in authored order wins. Returning true keeps the animator busy, so a chain A
    // to B to C takes two late steps. The wake inside enter changes nothing here, as the member is
    // still marked busy while the system walks its list.
    for (const anim_transition& t : transitions)
        if (t.from == now && get_bool(t.when) == t.is) {
            enter(state_index(t.to));
            return true;
        }
    return false;
}

} // namespace bl
