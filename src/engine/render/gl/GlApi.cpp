/*
 * Fills the GL function table by name, stopping at the first function that SDL cannot find.
 */
#include "engine/render/gl/GlApi.h"

#include <SDL.h>

namespace engine {

bool LoadGlApi(GlApi& gl, std::string_view& missing) {
// The name is a string literal, so `missing` stays valid after the return.
#define ENGINE_GL_LOAD(type, name)                                                    \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));              \
    if (gl.name == nullptr) {                                                         \
        missing = "gl" #name;                                                         \
        return false;                                                                 \
    }
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    return true;
}

}  // namespace engine
