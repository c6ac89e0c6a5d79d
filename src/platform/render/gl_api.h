/*
 * Keeps one list of function types and names and expands it twice, so the declarations and the
 * lookups cannot drift apart: the struct turns each entry into a pointer member, and gl_api::load
 * turns it into a lookup by name. The renderer holds one such table and loads it before anything
 * else, because compiling shaders, creating buffers and drawing all call through these pointers.
 * Loading is all or nothing for the caller: one missing function makes load return false, and
 * renderer::create then gives up and returns null.
 */
#pragma once
// The OpenGL ES 2 functions the renderer calls, loaded by name at start-up through the
// host's loader (SDL_GL_GetProcAddress on desktop, the browser's WebGL 1 bindings on the
// web). Nothing links against a GL library, so one binary serves an ES 2 context and a
// desktop GL 2.1 one alike. <GLES2/gl2.h> gives only the types and constants.
#include <string>

#include <GLES2/gl2.h>

namespace bl {

// Looks a GL function up by name; nullptr when the context has none.
using gl_loader = void* (*)(const char* name);

// X is the name of a macro taking a type and a name, and it is applied to each entry in turn.
// Nothing separates the entries, so X has to bring its own semicolons. Names are written without
// their gl prefix because they serve both as member names and, with "gl" put in front, as the
// names to look up. To call another GL function, add a line here with its pointer type from gl2.h;
// the member and the lookup follow. The type must match the function, since load casts the address
// with reinterpret_cast and the compiler cannot notice a wrong pairing.
#define BL_GL_FUNCTIONS(X)                                                                                         \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                             \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                             \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                           \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                               \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                             \
    X(PFNGLCLEARPROC, Clear)                                                                                       \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                             \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                       \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                       \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                       \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                     \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                               \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                               \
    X(PFNGLDISABLEPROC, Disable)                                                                                   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                                 \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                             \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                                         \
    X(PFNGLENABLEPROC, Enable)                                                                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                   \
    X(PFNGLFINISHPROC, Finish)                                                                                     \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                               \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                             \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                           \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                             \
    X(PFNGLSCISSORPROC, Scissor)                                                                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                         \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                             \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                       \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                               \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                               \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                                               \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                               \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                           \
    X(PFNGLVIEWPORTPROC, Viewport)

// A plain table of addresses that owns no GL object and no context. A pointer may be called only
// once load has returned true; before that it is null, and after a failed load the table is only
// partly filled. Calling through a pointer merely reads the member, which is why the renderer's
// const methods can still issue GL commands.
struct gl_api {
// For the entry Clear this gives `PFNGLCLEARPROC Clear = nullptr;`. The null default matters when
// loading fails early: renderer::create then destroys the half-made renderer, whose destructor
// tests DeleteProgram for null before it calls anything.
#define BL_GL_MEMBER(type, name) type name = nullptr;
    // The helper macro is dropped right after this use so that it does not reach every file
    // including this header, while the list itself has to stay defined for load.
    BL_GL_FUNCTIONS(BL_GL_MEMBER)
#undef BL_GL_MEMBER

    // Fills every member through `load`. On failure returns false and names the first
    // function the context lacks in `error`.
    bool load(gl_loader loader, std::string& error);
};

} // namespace bl
