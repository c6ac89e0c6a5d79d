#pragma once
// The listener lists of the pointer streams and the joystick: ordered, duplicates allowed,
// removal by callback equality (a subscriber removes a freshly made callback equal to the
// one it added).
#include <algorithm>
#include <vector>

#include "platform/runtime/callback.h"
#include "platform/runtime/math.h"

using Pointer_Callback = bl::callback1<bl::vec2>;
using Pointer_Listeners = std::vector<Pointer_Callback>;

// Calls the listeners by index, re-reading the length before each call, on the list itself:
// a listener added meanwhile is called in this pass, and one that removes itself makes the
// next one miss this pass.
inline void Fan_Out(const Pointer_Listeners& listeners, bl::vec2 value) {
    for (size_t i = 0; i < listeners.size(); ++i) {
        const Pointer_Callback listener = listeners[i]; // the call may grow the list
        listener(value);
    }
}

// Removes the first entry equal to `callback`; nothing when there is none.
inline void Remove_First(Pointer_Listeners& listeners, const Pointer_Callback& callback) {
    const auto it = std::find(listeners.begin(), listeners.end(), callback);
    if (it != listeners.end()) listeners.erase(it);
}
