/*
 * Finds a GL function's address by comparing the name with "gl" plus each entry of
 * BL_GL_FUNCTIONS; an unlisted name gives nullptr.
 */
#include "platform/hosts/web/webgl_functions.h"

#include <cstring>

namespace bl {

void* webgl_function(const char* name) {
#define BL_WEBGL_FUNCTION(type, function)                                                                          \
    if (std::strcmp(name, "gl" #function) == 0) return reinterpret_cast<void*>(&gl##function);
    BL_GL_FUNCTIONS(BL_WEBGL_FUNCTION)
#undef BL_WEBGL_FUNCTION
    return nullptr;
}

} // namespace bl
