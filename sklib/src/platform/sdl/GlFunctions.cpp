// Loading the framebuffer-object entry points (core names first, then the EXT ones).
#include "platform/sdl/GlFunctions.h"

#include <SDL.h>

namespace platform::sdl {

namespace {
// Tries the core name first and falls back to the EXT name only when the driver returns null for
// it; the slot ends up null when neither name is found.
template <typename T> void LoadOne(T& slot, const char* core, const char* ext) {
    void* p = SDL_GL_GetProcAddress(core);
    if (!p)
        p = SDL_GL_GetProcAddress(ext);
    slot = reinterpret_cast<T>(p);
}
} // namespace

bool TGlFunctions::Load() {
    LoadOne(genFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
    LoadOne(deleteFramebuffers, "glDeleteFramebuffers", "glDeleteFramebuffersEXT");
    LoadOne(bindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
    LoadOne(framebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT");
    LoadOne(checkFramebufferStatus, "glCheckFramebufferStatus", "glCheckFramebufferStatusEXT");
    LoadOne(genRenderbuffers, "glGenRenderbuffers", "glGenRenderbuffersEXT");
    LoadOne(deleteRenderbuffers, "glDeleteRenderbuffers", "glDeleteRenderbuffersEXT");
    LoadOne(bindRenderbuffer, "glBindRenderbuffer", "glBindRenderbufferEXT");
    LoadOne(renderbufferStorage, "glRenderbufferStorage", "glRenderbufferStorageEXT");
    LoadOne(framebufferRenderbuffer, "glFramebufferRenderbuffer", "glFramebufferRenderbufferEXT");
    // All ten entry points must resolve, so a driver that offers only some of them counts as
    // having no framebuffer objects.
    bool complete = genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D &&
                    checkFramebufferStatus && genRenderbuffers && deleteRenderbuffers && bindRenderbuffer &&
                    renderbufferStorage && framebufferRenderbuffer;
    // HasFramebuffers tests only genFramebuffers, so clearing that one slot makes every check
    // report the set as absent, even though the other slots may still hold addresses.
    if (!complete)
        genFramebuffers = nullptr;
    return complete;
}

} // namespace platform::sdl
