/*
 * Limits the fill on reading and leaves fill_amount as set, so 1.2 gives 1.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>

namespace bl {

float ui_image::fill() const { return std::clamp(fill_amount, 0.0f, 1.0f); }

} // namespace bl
