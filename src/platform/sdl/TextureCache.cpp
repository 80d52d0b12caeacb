#include "platform/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"

namespace eng::sdl {
namespace {

bool IsOpaqueSurface(SDL_Surface* s) {
    if (!s->format->Amask && !s->format->palette) return true;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return opaque;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {
    unsigned char white[4 * 4 * 4];
    for (auto& b : white) b = 255;
    _white = MakeTexture(4, 4, white);

    const int n = 32;
    std::vector<unsigned char> dot(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = d >= 1 ? 0 : (1 - d) * (1 - d) * 1.6f;
            unsigned char* p = &dot[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::min(a, 1.0f) * 255);
        }
    _dot = MakeTexture(n, n, dot.data());

    // Magenta and black checks: impossible to mistake for real art.
    const int c = 16;
    std::vector<unsigned char> check(c * c * 4);
    for (int y = 0; y < c; ++y)
        for (int x = 0; x < c; ++x) {
            bool on = ((x / 4) + (y / 4)) % 2 == 0;
            unsigned char* p = &check[(y * c + x) * 4];
            p[0] = on ? 255 : 0;
            p[1] = 0;
            p[2] = on ? 255 : 0;
            p[3] = 255;
        }
    _placeholder = MakeTexture(c, c, check.data());
    SDL_SetTextureScaleMode(_placeholder, SDL_ScaleModeNearest);
}

TextureCache::~TextureCache() {
    for (auto& [file, t] : _byFile)
        if (t) SDL_DestroyTexture(t);
    for (SDL_Texture* t : {_white, _dot, _placeholder})
        if (t) SDL_DestroyTexture(t);
}

SDL_Texture* TextureCache::MakeTexture(int w, int h, const unsigned char* rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

SDL_Texture* TextureCache::Missing(const std::string& what) {
    if (_warned.insert(what).second) Log::Warning("Sprite not found: " + what + " (drawn as a placeholder)");
    return _placeholder;
}

SDL_Texture* TextureCache::Get(const Sprite& sprite) {
    if (sprite.Path.empty()) return Missing(sprite.Name);
    auto it = _byFile.find(sprite.Path);
    if (it == _byFile.end()) {
        SDL_Texture* t = nullptr;
        bool opaque = false;
        if (SDL_Surface* s = IMG_Load(sprite.Path.c_str())) {
            t = SDL_CreateTextureFromSurface(_renderer, s);
            opaque = IsOpaqueSurface(s);
            SDL_FreeSurface(s);
        }
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            if (opaque) _opaque.insert(t);
        }
        it = _byFile.emplace(sprite.Path, t).first;
    }
    return it->second ? it->second : Missing(sprite.Path);
}

}  // namespace eng::sdl
