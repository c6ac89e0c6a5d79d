#pragma once
// A scene as text, for tests that hold two loads of one file to the same scene: every object
// depth first with its path, tag, active flag, exact transform and its components' types,
// and whatever `describe` says of a component (the fields a test's types hold).
#include <cstdio>
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/runtime/object.h"
#include "platform/runtime/scene.h"

namespace test_support {

using component_text = std::function<std::string(const bl::component&)>;

// "(x y z)" with each float in hex, so that any difference shows.
inline std::string exact_text(bl::vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%a %a %a)", v.x, v.y, v.z);
    return text;
}

inline void outline_object(const bl::game_object& o, const std::string& parent, const component_text& describe,
                           std::string& out) {
    const std::string path = parent + "/" + std::string(o.name.view());
    out += path + " tag=" + std::string(o.tag.view()) + (o.active_self() ? " active " : " inactive ") +
           exact_text(o.local_position()) + exact_text(o.local_euler()) + exact_text(o.local_scale()) + "\n";
    for (const bl::component& c : o.components()) {
        out += "  " + std::string(typeid(c).name());
        if (describe) out += " " + describe(c);
        out += "\n";
    }
    for (const bl::game_object& child : o.children()) outline_object(child, path, describe, out);
}

inline std::string scene_outline(const bl::scene& s, const component_text& describe = {}) {
    std::string out = "scene " + s.name() + "\n";
    for (int i = 0; i < s.root_count(); ++i) outline_object(*s.root(i), "", describe, out);
    return out;
}

} // namespace test_support
