#pragma once
#include <cstdint>

namespace eng::sdl {

// Keeps SDL subsystems, SDL_ttf and SDL_image initialised while at least one holder lives.
// Holders nest: the window game, the off-screen renderer and the audio backend each take one.
class SdlSystem {
public:
    // `subsystems`: SDL_INIT_* flags (0 for none: the software renderer needs no video driver).
    // Throws eng::Error with SDL's message when a subsystem cannot start.
    explicit SdlSystem(uint32_t subsystems);
    ~SdlSystem();
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;

private:
    uint32_t _subsystems;
};

}  // namespace eng::sdl
