/*
 * Defines the function pointers and fills them through the loader handed to Load. They are null
 * until Load has run, and after a failed Load the missing ones are still null.
 */
#include "engine/render/gl_api.hpp"

namespace engine::gl {

#define KV_GL_DEFINE(type, name) type name = nullptr;
KV_GL_FUNCTIONS(KV_GL_DEFINE)
#undef KV_GL_DEFINE

bool Load(ProcLoader loader, std::string& missing)
{
    missing.clear();
    if (loader == nullptr) {
        missing = "(no loader)";
        return false;
    }
#define KV_GL_LOAD(type, name)                                                                                         \
    name = reinterpret_cast<type>(loader("gl" #name));                                                                 \
    if (name == nullptr) {                                                                                             \
        missing += (missing.empty() ? "" : ", ") + std::string("gl" #name);                                            \
    }
    // A missing function does not end the run, so the message lists all of them, as in "glClear,
    // glFinish".
    KV_GL_FUNCTIONS(KV_GL_LOAD)
#undef KV_GL_LOAD
    return missing.empty();
}

} // namespace engine::gl
