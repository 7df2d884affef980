/*
 * Holds one table of OpenGL entry points, KV_GL_FUNCTIONS, which is expanded with different
 * macros: here into extern declarations, in the source file into null definitions and then into
 * the loading code. An entry pairs a pointer type from glcorearb.h with the function's name
 * without its gl prefix, and the prefix is put back as text when the address is looked up. Load
 * has to succeed before any call through these names, because they are plain pointers that start
 * null. The whole program shares them, so a later Load replaces them for all callers.
 */
#pragma once
// Internal to the OpenGL backend's sources (gl_*.cpp): the OpenGL 3.3 core functions, loaded at run time through
// the window's loader (SDL_GL_GetProcAddress), so that nothing links libGL directly. Callers write gl::Clear(...)
// where C code writes glClear(...). Not for game code: no other header includes this one.

#include <GL/glcorearb.h>

#include <string>

namespace engine::gl {

// clang-format off
#define KV_GL_FUNCTIONS(X)                                                                                             \
    X(PFNGLGETSTRINGPROC, GetString) X(PFNGLGETINTEGERVPROC, GetIntegerv) X(PFNGLGETERRORPROC, GetError)               \
    X(PFNGLENABLEPROC, Enable) X(PFNGLDISABLEPROC, Disable) X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)           \
    X(PFNGLDEPTHFUNCPROC, DepthFunc) X(PFNGLDEPTHMASKPROC, DepthMask) X(PFNGLCOLORMASKPROC, ColorMask)                 \
    X(PFNGLCULLFACEPROC, CullFace) X(PFNGLFRONTFACEPROC, FrontFace) X(PFNGLVIEWPORTPROC, Viewport)                     \
    X(PFNGLSCISSORPROC, Scissor) X(PFNGLCLEARPROC, Clear) X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLCLEARDEPTHPROC, ClearDepth) X(PFNGLCLEARSTENCILPROC, ClearStencil) X(PFNGLSTENCILFUNCPROC, StencilFunc)     \
    X(PFNGLSTENCILOPPROC, StencilOp) X(PFNGLSTENCILMASKPROC, StencilMask) X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)     \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                    \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) X(PFNGLGENBUFFERSPROC, GenBuffers)                                    \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)     \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData) X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                      \
    X(PFNGLVERTEXATTRIBIPOINTERPROC, VertexAttribIPointer) X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)          \
    X(PFNGLVERTEXATTRIBI4IPROC, VertexAttribI4i) X(PFNGLDRAWELEMENTSPROC, DrawElements)                                \
    X(PFNGLDRAWARRAYSPROC, DrawArrays) X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)   \
    X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader)                              \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                                    \
    X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation) X(PFNGLLINKPROGRAMPROC, LinkProgram)                        \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv) X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                            \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLUSEPROGRAMPROC, UseProgram)                                        \
    X(PFNGLGETACTIVEUNIFORMPROC, GetActiveUniform) X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                  \
    X(PFNGLUNIFORM1IPROC, Uniform1i) X(PFNGLUNIFORM1FPROC, Uniform1f) X(PFNGLUNIFORM2FPROC, Uniform2f)                 \
    X(PFNGLUNIFORM3FPROC, Uniform3f) X(PFNGLUNIFORM4FPROC, Uniform4f) X(PFNGLUNIFORM4FVPROC, Uniform4fv)               \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) X(PFNGLGENTEXTURESPROC, GenTextures)                                \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures) X(PFNGLBINDTEXTUREPROC, BindTexture)                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture) X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                        \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D) X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                  \
    X(PFNGLTEXPARAMETERFPROC, TexParameterf) X(PFNGLTEXPARAMETERIVPROC, TexParameteriv)                                \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap) X(PFNGLPIXELSTOREIPROC, PixelStorei) X(PFNGLTEXBUFFERPROC, TexBuffer)   \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                    \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                                       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)          \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers) X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage) X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                  \
    X(PFNGLREADPIXELSPROC, ReadPixels) X(PFNGLREADBUFFERPROC, ReadBuffer) X(PFNGLDRAWBUFFERPROC, DrawBuffer)           \
    X(PFNGLFINISHPROC, Finish) X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)
// clang-format on

#define KV_GL_DECLARE(type, name) extern type name;
// Gives one declaration per entry, for instance extern PFNGLCLEARPROC Clear, so gl::Clear(mask) is
// a call through that pointer. To use another OpenGL function, add its X(type, name) to the list
// and keep the backslash at the end of every line but the last; declaration, definition and
// loading follow from it. Every listed function is required, since Load returns false when one is
// not found, so a function that a 3.3 context may lack does not belong in the list. Names such as
// Clear, Enable and Finish are common words, which is why callers should keep the gl:: in front.
KV_GL_FUNCTIONS(KV_GL_DECLARE)
#undef KV_GL_DECLARE

using ProcLoader = void* (*)(const char* name);

// Loads every function above; false with the names that are missing.
bool Load(ProcLoader loader, std::string& missing);

} // namespace engine::gl
