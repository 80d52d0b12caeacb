#pragma once
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/Sprite.h"
#include "platform/sdl/TextureAtlas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace eng::sdl {

// The textures of one renderer, keyed by the sprite's file. Small images share atlas pages (so
// neighbouring draws need no texture switch); large ones, such as the screen backgrounds, keep a
// texture of their own. A file that cannot be loaded draws as a magenta placeholder, with one
// warning per file, so missing art is visible but not fatal.
class TextureCache {
public:
    // Where an image's pixels are: a texture and the image's corners on it (0..1, v down).
    struct Region {
        SDL_Texture* Texture = nullptr;
        float U0 = 0, V0 = 0, U1 = 1, V1 = 1;
        // Every pixel of the image is opaque: drawn at full alpha it needs no blending, which
        // saves reading what lies under it (the full-screen backgrounds are most of a frame).
        bool Opaque = false;
        bool Placeholder = false;

        float U(float u) const { return U0 + (U1 - U0) * u; }
        float V(float v) const { return V0 + (V1 - V0) * v; }
    };

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Never without a texture: the sprite's image or the placeholder.
    Region Find(const Sprite& sprite);
    // A sprite known only by name (no file): the placeholder, warned once per name.
    Region Missing(const std::string& what);
    // Plain white, for interface images without a sprite.
    const Region& White() const { return _white; }
    // A soft round dot for particles without a sprite.
    const Region& Dot() const { return _dot; }
    SDL_Texture* Placeholder() const { return _placeholder; }
    size_t Size() const { return _byFile.size(); }
    const TextureAtlas& Atlas() const { return *_atlas; }

private:
    struct Entry {
        SDL_Texture* Own = nullptr;  // an image too large for the atlas
        AtlasSlot Slot;
        bool Opaque = false;
        bool Failed = false;
    };
    Region RegionOf(const Entry& e) const;
    // Takes the surface (RGBA32); null entries on failure.
    Entry Store(SDL_Surface* rgba);
    Region MakeRegion(int w, int h, const unsigned char* rgba);

    SDL_Renderer* _renderer;
    std::unique_ptr<TextureAtlas> _atlas;
    std::unordered_map<std::string, Entry> _byFile;
    std::set<std::string> _warned;
    Region _white, _dot;
    SDL_Texture* _placeholder = nullptr;
};

}  // namespace eng::sdl
