/*
 * Fills the pointers by expanding the function list into one lookup per entry, in list order, and
 * stops at the first null result, so the members after that entry keep their earlier value.
 */
#include "platform/render/gl_api.h"

namespace bl {

bool gl_api::load(gl_loader loader, std::string& error) {
// `#name` makes text of the entry: Clear is looked up as "glClear".
#define BL_GL_LOAD(type, name)                                                                                     \
    name = reinterpret_cast<type>(loader("gl" #name));                                                             \
    if (!name) {                                                                                                   \
        error = "the OpenGL context has no gl" #name;                                                              \
        return false;                                                                                              \
    }
    BL_GL_FUNCTIONS(BL_GL_LOAD)
#undef BL_GL_LOAD
    return true;
}

} // namespace bl
