/*
 * Owns a surface in memory, a software renderer that draws into it and a SceneRenderer on top of
 * that. Render draws a frame, which Pixel and SavePng then read straight from the surface.
 */
#include "platform/sdl/OffscreenRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/Error.h"

namespace eng::sdl {

OffscreenRenderer::OffscreenRenderer(int width, int height) : _system(0), _width(width), _height(height) {
    if (width <= 0 || height <= 0) throw Error("OffscreenRenderer: bad size " + std::to_string(width) + "x" + std::to_string(height));
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) throw Error(std::string("OffscreenRenderer: ") + SDL_GetError());
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        // The destructor does not run when a constructor throws, so the surface is freed here.
        SDL_FreeSurface(_surface);
        throw Error(std::string("OffscreenRenderer: ") + SDL_GetError());
    }
    _scene = std::make_unique<SceneRenderer>(_renderer);
}

OffscreenRenderer::~OffscreenRenderer() {
    // Teardown runs against the order of creation: the scene renderer works through the SDL
    // renderer, which in turn draws into the surface.
    _scene.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
}

void OffscreenRenderer::Render(Engine& engine) {
    _scene->Render(engine);
    // SDL may queue drawing commands; presenting carries them out, so the surface holds the
    // finished frame.
    SDL_RenderPresent(_renderer);
}

OffscreenRenderer::Rgba OffscreenRenderer::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return {};
    SDL_LockSurface(_surface);
    // Rows are pitch bytes apart, which may be more than width * 4; a pixel takes 4 bytes.
    const Uint8* p = static_cast<const Uint8*>(_surface->pixels) + y * _surface->pitch + x * 4;
    Rgba c{p[0], p[1], p[2], p[3]};  // RGBA32 is byte order R, G, B, A
    SDL_UnlockSurface(_surface);
    return c;
}

void OffscreenRenderer::SavePng(const std::filesystem::path& file) const {
    if (IMG_SavePNG(_surface, file.string().c_str()) != 0)
        throw Error("OffscreenRenderer: cannot write " + file.string() + ": " + IMG_GetError());
}

}  // namespace eng::sdl
