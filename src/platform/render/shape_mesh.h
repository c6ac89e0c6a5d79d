#pragma once
// The unit shapes the 3-D view is made of, as triangle lists with one normal per face (flat
// shading): each spans -0.5..0.5 on every axis and is stretched to a look's size.
#include <vector>

#include "platform/render_data/look.h"
#include "platform/runtime/math.h"

namespace bl {

struct mesh_vertex {
    vec3 position;
    vec3 normal;
};

// Built once; the same list for every look of the shape. A road uses the box.
const std::vector<mesh_vertex>& unit_mesh(look_shape shape);

} // namespace bl
