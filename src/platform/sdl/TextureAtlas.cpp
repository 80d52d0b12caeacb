#include "platform/sdl/TextureAtlas.h"

#include <SDL.h>

#include <algorithm>

namespace eng::sdl {
namespace {

// 16 MB at four bytes a pixel: a page is made only when the ones before are full, so a screen
// pays for the art it shows rather than for a page sized for all of it.
constexpr int kLargestPage = 2048;

}  // namespace

TextureAtlas::TextureAtlas(SDL_Renderer* renderer, int maxSide)
    : _renderer(renderer), _side(maxSide > 0 ? std::min(kLargestPage, maxSide) : kLargestPage) {}

TextureAtlas::~TextureAtlas() {
    for (Page& p : _pages)
        if (p.Texture) SDL_DestroyTexture(p.Texture);
}

// Shelves of rows: an image goes on the shelf it fits that wastes least height, else on a new
// shelf below the others.
bool TextureAtlas::Place(Page& page, int w, int h, int& x, int& y) {
    Shelf* best = nullptr;
    for (Shelf& s : page.Shelves)
        if (s.Height >= h && s.Height <= h + h / 4 + 2 && s.X + w <= _side && (!best || s.Height < best->Height)) best = &s;
    if (!best) {
        if (page.Used + h > _side) return false;
        page.Shelves.push_back({page.Used, h, 0});
        page.Used += h;
        best = &page.Shelves.back();
    }
    x = best->X;
    y = best->Y;
    best->X += w;
    return true;
}

AtlasSlot TextureAtlas::Add(SDL_Surface* rgba) {
    AtlasSlot slot;
    if (!rgba || rgba->format->format != SDL_PIXELFORMAT_RGBA32) return slot;
    if (rgba->w <= 0 || rgba->h <= 0 || rgba->w > MaxImageSide() || rgba->h > MaxImageSide()) return slot;
    const int w = rgba->w + 2 * kPad, h = rgba->h + 2 * kPad;
    int page = 0, x = 0, y = 0;
    for (; page < static_cast<int>(_pages.size()); ++page)
        if (Place(_pages[page], w, h, x, y)) break;
    if (page == static_cast<int>(_pages.size())) {
        Page fresh;
        fresh.Texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _side, _side);
        if (!fresh.Texture) return slot;
        SDL_SetTextureBlendMode(fresh.Texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fresh.Texture, SDL_ScaleModeLinear);
        Place(fresh, w, h, x, y);
        _pages.push_back(fresh);
    }
    _framed.resize(static_cast<size_t>(w) * h);
    SDL_LockSurface(rgba);
    for (int r = 0; r < h; ++r) {
        const int sr = std::clamp(r - kPad, 0, rgba->h - 1);
        const Uint32* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + sr * rgba->pitch);
        Uint32* dst = &_framed[static_cast<size_t>(r) * w];
        for (int c = 0; c < w; ++c) dst[c] = src[std::clamp(c - kPad, 0, rgba->w - 1)];
    }
    SDL_UnlockSurface(rgba);
    SDL_Rect area{x, y, w, h};
    if (SDL_UpdateTexture(_pages[page].Texture, &area, _framed.data(), w * 4) != 0) return slot;
    slot.Page = page;
    slot.X = x + kPad;
    slot.Y = y + kPad;
    slot.W = rgba->w;
    slot.H = rgba->h;
    return slot;
}

}  // namespace eng::sdl
