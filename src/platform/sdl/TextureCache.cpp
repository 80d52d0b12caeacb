/*
 * Turns image files and a few generated pictures into textures with corner coordinates for
 * drawing. Find looks a file up by path and loads it on first use; Store then tries the atlas and
 * falls back to a separate texture, and RegionOf turns the stored entry into a texture and
 * corners. Failed loads are stored too, so later requests go straight to the placeholder.
 */
#include "platform/sdl/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <vector>

#include "engine/Log.h"

namespace eng::sdl {
namespace {

// RGBA32 puts alpha in the fourth byte of each pixel. Rows are stepped by pitch, since a surface
// may pad them; the scan ends at the first alpha below 255.
bool IsOpaqueSurface(SDL_Surface* rgba) {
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
    return opaque;
}

int MaxTextureSide(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return 2048;
    return std::min(info.max_texture_width, info.max_texture_height);
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer)
    : _renderer(renderer), _atlas(std::make_unique<TextureAtlas>(renderer, MaxTextureSide(renderer))) {
    unsigned char white[4 * 4 * 4];
    for (auto& b : white) b = 255;
    _white = MakeRegion(4, 4, white);

    const int n = 32;
    std::vector<unsigned char> dot(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Sampling at pixel centres keeps the dot symmetric: x = 0 gives -0.96875 and x = 31
            // gives +0.96875.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls with the square of the distance to the rim: d = 0.5 gives 0.25 * 1.6 =
            // 0.4. Near the centre the result passes 1, hence the cap below.
            float a = d >= 1 ? 0 : (1 - d) * (1 - d) * 1.6f;
            unsigned char* p = &dot[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::min(a, 1.0f) * 255);
        }
    _dot = MakeRegion(n, n, dot.data());

    // Magenta and black checks: impossible to mistake for real art. A texture of its own, drawn
    // without filtering so the checks stay sharp.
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
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(check.data(), c, c, 32, c * 4, SDL_PIXELFORMAT_RGBA32)) {
        _placeholder = SDL_CreateTextureFromSurface(_renderer, s);
        SDL_FreeSurface(s);
    }
    if (_placeholder) SDL_SetTextureScaleMode(_placeholder, SDL_ScaleModeNearest);
}

TextureCache::~TextureCache() {
    // Only separate textures are destroyed here; an entry with a slot merely refers to a page of
    // the atlas.
    for (auto& [file, e] : _byFile)
        if (e.Own) SDL_DestroyTexture(e.Own);
    if (_placeholder) SDL_DestroyTexture(_placeholder);
}

TextureCache::Region TextureCache::RegionOf(const Entry& e) const {
    Region r;
    r.Opaque = e.Opaque;
    if (e.Own) {
        r.Texture = e.Own;
        return r;
    }
    // Pages are square, so one side serves both axes. On a 1024 page, an image 64 wide at X = 2
    // spans U from 2/1024 to 66/1024.
    const float w = static_cast<float>(_atlas->PageSide()), h = w;
    r.Texture = _atlas->PageTexture(e.Slot.Page);
    r.U0 = e.Slot.X / w;
    r.V0 = e.Slot.Y / h;
    r.U1 = (e.Slot.X + e.Slot.W) / w;
    r.V1 = (e.Slot.Y + e.Slot.H) / h;
    return r;
}

// The surface is freed on every path, so the caller must not use it afterwards.
TextureCache::Entry TextureCache::Store(SDL_Surface* rgba) {
    Entry e;
    e.Opaque = IsOpaqueSurface(rgba);
    e.Slot = _atlas->Add(rgba);
    if (e.Slot.Page < 0) {
        e.Own = SDL_CreateTextureFromSurface(_renderer, rgba);
        if (e.Own) {
            SDL_SetTextureBlendMode(e.Own, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(e.Own, SDL_ScaleModeLinear);
        } else {
            e.Failed = true;
        }
    }
    SDL_FreeSurface(rgba);
    return e;
}

TextureCache::Region TextureCache::MakeRegion(int w, int h, const unsigned char* rgba) {
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!view) return {};
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(view);
    if (!copy) return {};
    Entry e = Store(copy);
    if (e.Failed) return {};
    // A generated image has no file, so a made-up key gives its texture an entry for the
    // destructor to find. The map only grows, which keeps the numbers distinct.
    if (e.Own) _byFile.emplace("<made " + std::to_string(_byFile.size()) + ">", e);  // freed with the others
    return RegionOf(e);
}

TextureCache::Region TextureCache::Missing(const std::string& what) {
    if (_warned.insert(what).second) Log::Warning("Sprite not found: " + what + " (drawn as a placeholder)");
    Region r;
    r.Texture = _placeholder;
    r.Opaque = true;
    r.Placeholder = true;
    return r;
}

TextureCache::Region TextureCache::Find(const Sprite& sprite) {
    if (sprite.Path.empty()) return Missing(sprite.Name);
    auto it = _byFile.find(sprite.Path);
    if (it == _byFile.end()) {
        // Starting as failed covers both a file that does not load and a conversion that fails;
        // only Store replaces the entry.
        Entry e;
        e.Failed = true;
        if (SDL_Surface* s = IMG_Load(sprite.Path.c_str())) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba) e = Store(rgba);
        }
        it = _byFile.emplace(sprite.Path, e).first;
    }
    return it->second.Failed ? Missing(sprite.Path) : RegionOf(it->second);
}

}  // namespace eng::sdl
