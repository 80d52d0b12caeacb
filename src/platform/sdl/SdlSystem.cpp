#include "platform/sdl/SdlSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <mutex>
#include <string>

#include "engine/Error.h"

namespace eng::sdl {
namespace {
// Off-screen renderers may be made on several threads (batch tools); SDL's start and stop are not.
std::mutex gLock;
int gLibraries = 0;  // holders of SDL_ttf and SDL_image

void ReleaseLibraries() {
    if (--gLibraries == 0) {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
}
}  // namespace

SdlSystem::SdlSystem(uint32_t subsystems) : _subsystems(subsystems) {
    std::lock_guard lock(gLock);
    if (gLibraries == 0) {
        if (SDL_Init(0) != 0) throw Error(std::string("SDL_Init: ") + SDL_GetError());
        if (TTF_Init() != 0) throw Error(std::string("TTF_Init: ") + TTF_GetError());
        IMG_Init(IMG_INIT_PNG);
    }
    ++gLibraries;
    if (_subsystems != 0 && SDL_InitSubSystem(_subsystems) != 0) {
        std::string message = std::string("SDL_InitSubSystem: ") + SDL_GetError();
        ReleaseLibraries();
        throw Error(message);
    }
}

SdlSystem::~SdlSystem() {
    std::lock_guard lock(gLock);
    if (_subsystems != 0) SDL_QuitSubSystem(_subsystems);
    ReleaseLibraries();
}

}  // namespace eng::sdl
