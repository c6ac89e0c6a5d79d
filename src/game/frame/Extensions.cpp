/*
 * Collects tagged descendants by recursion and rotates vectors by an angle in degrees.
 */
#include "frame/Extensions.h"

#include <cmath>

namespace Extensions {

std::vector<bl::game_object*> FindObjectsWithTag(const bl::game_object& parent, std::string_view tag) {
    std::vector<bl::game_object*> found;
    for (bl::game_object& child : parent.children()) {
        // A match is added before its own descendants, which gives the pre-order. The descent
        // below happens whether or not the child itself matches.
        if (child.tag == tag) found.push_back(&child);
        if (!child.children().empty()) {
            const auto below = FindObjectsWithTag(child, tag);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

bl::vec2 Rotate(bl::vec2 v, float delta) {
    // Converts degrees to radians: 90 becomes about 1.5708, so c is near 0, s is near 1, and (1,
    // 0) turns into about (0, 1).
    const float r = delta * 0.017453292f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bl::vec3 Rotate_Z(bl::vec3 v, float delta) {
    const bl::vec2 xy = Rotate({v.x, v.y}, delta);
    return {xy.x, xy.y, v.z};
}

} // namespace Extensions
