/*
 * Registers the names by which scene data refers to the renderer's enums and components. Each name
 * is tied to an enum value or a member pointer, so the text in a scene is independent of the C++
 * spelling. The enums come first, ahead of the look component whose fields have those types.
 */
#include "platform/render_data/render_data_types.h"

#include "platform/render_data/camera.h"
#include "platform/render_data/look.h"
#include "platform/render_data/scenery.h"
#include "platform/ui/ui_types.h"

namespace bl {

void register_render_data_types(type_registry& reg) {
    reg.add_enum<look_shape>("look_shape", {{"box", look_shape::box},
                                            {"cylinder", look_shape::cylinder},
                                            {"sphere", look_shape::sphere},
                                            {"road", look_shape::road},
                                            {"shadow", look_shape::shadow}});
    reg.add_enum<look_pattern>("look_pattern", {{"solid", look_pattern::solid}, {"checker", look_pattern::checker}});
    // These strings are what a scene writes for `part`. A new enumerator needs its own entry here
    // before a scene can name it, and changing a string breaks scenes that use the old one.
    reg.add_enum<look_part>("look_part", {{"whole", look_part::whole},
                                          {"head", look_part::head},
                                          {"left_arm", look_part::left_arm},
                                          {"right_arm", look_part::right_arm},
                                          {"left_leg", look_part::left_leg},
                                          {"right_leg", look_part::right_leg},
                                          {"left_panel", look_part::left_panel},
                                          {"right_panel", look_part::right_panel},
                                          {"wheel", look_part::wheel},
                                          {"left_foot", look_part::left_foot},
                                          {"right_foot", look_part::right_foot}});
    // Covers every data member the camera class declares; a member added there stays out of scene
    // data until it gets a line here.
    reg.add<camera>("camera")
        .field("field_of_view", &camera::field_of_view)
        .field("near_clip", &camera::near_clip)
        .field("far_clip", &camera::far_clip)
        .field("depth", &camera::depth)
        .field("narrowest_aspect", &camera::narrowest_aspect)
        .field("background", &camera::background)
        .field("horizon", &camera::horizon)
        .field("ground", &camera::ground);
    reg.add<look>("look")
        .field("shape", &look::shape)
        .field("size", &look::size)
        .field("center", &look::center)
        .field("color", &look::color)
        .field("pattern", &look::pattern)
        .field("pattern_color", &look::pattern_color)
        .field("pattern_size", &look::pattern_size)
        .field("part", &look::part);
    // These four fields are all that lay_out reads, so together they settle the whole street.
    reg.add<scenery>("scenery")
        .field("start", &scenery::start)
        .field("length", &scenery::length)
        .field("kerb", &scenery::kerb)
        .field("seed", &scenery::seed);
}

} // namespace bl
