#pragma once
// The listener lists of the pointer streams and the joystick: ordered, a callback added twice
// stands twice, removal takes out the first equal one (a subscriber removes a freshly made
// callback equal to the one it added). A fan-out walks the live list by index, re-reading its
// length before each call: a listener added meanwhile is called in it, and one that removes
// itself makes the next one miss it.
#include "platform/runtime/callback.h"
#include "platform/runtime/listener_list.h"
#include "platform/runtime/math.h"

using Pointer_Callback = bl::callback1<bl::vec2>;
using Pointer_Listeners = bl::listener_list<Pointer_Callback>;

inline constexpr bl::listener_rules Pointer_Listener_Rules{bl::on_duplicate::keep, bl::on_remove::first_equal,
                                                           bl::on_pass::live_list};
