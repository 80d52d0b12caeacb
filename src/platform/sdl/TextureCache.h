#pragma once
#include <map>
#include <set>
#include <string>

#include "engine/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace eng::sdl {

// The textures of one renderer, keyed by the sprite's file. A file that cannot be loaded draws
// as a magenta placeholder, with one warning per file, so missing art is visible but not fatal.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Never null: the sprite's texture or the placeholder.
    SDL_Texture* Get(const Sprite& sprite);
    // A sprite known only by name (no file): the placeholder, warned once per name.
    SDL_Texture* Missing(const std::string& what);
    SDL_Texture* White() const { return _white; }
    // A soft round dot for particles without a sprite.
    SDL_Texture* Dot() const { return _dot; }
    SDL_Texture* Placeholder() const { return _placeholder; }
    bool IsPlaceholder(SDL_Texture* t) const { return t == _placeholder; }
    // Every pixel of the file is opaque: drawn at full alpha it needs no blending, which saves
    // reading what lies under it (the full-screen backgrounds are most of a frame's pixels).
    bool IsOpaque(SDL_Texture* t) const { return _opaque.count(t) != 0; }
    size_t Size() const { return _byFile.size(); }

private:
    SDL_Texture* MakeTexture(int w, int h, const unsigned char* rgba);
    SDL_Renderer* _renderer;
    std::map<std::string, SDL_Texture*> _byFile;  // null entries: failed files
    std::set<std::string> _warned;
    std::set<SDL_Texture*> _opaque;
    SDL_Texture* _white = nullptr;
    SDL_Texture* _dot = nullptr;
    SDL_Texture* _placeholder = nullptr;
};

}  // namespace eng::sdl
