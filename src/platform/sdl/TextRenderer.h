#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/Components.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace eng::sdl {

// Lays out and rasterises labels with SDL_ttf (DejaVu Sans) at the output's pixel size, so text
// stays crisp at any window size. A laid-out label is kept as one texture until it has not been
// drawn for a while.
class TextRenderer {
public:
    struct Rendered {
        SDL_Texture* Texture = nullptr;
        int Width = 0, Height = 0;
        float PixelSize = 0;  // the size it was finally set in (after shrinking)
        int Lines = 0;
        int Outline = 0;      // pixels the outline adds on every side of the glyphs
    };

    explicit TextRenderer(SDL_Renderer* renderer);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The label set at `pixelSize`, wrapped at boxWidth when it wraps and shrunk into the box
    // when it auto-shrinks (a box side of 0 is unbounded). Null when the text is empty or no
    // font could be opened.
    const Rendered* Render(const Text& text, float pixelSize, float boxWidth, float boxHeight);
    // One line of plain text (overlays).
    const Rendered* RenderPlain(const std::string& value, float pixelSize, Color color, bool bold = false);
    // Drops the labels that were not drawn during the last `frames` calls.
    void EndFrame(int frames = 90);
    size_t CachedCount() const { return _cache.size(); }
    // Labels laid out and rasterised so far (cache misses).
    uint64_t Made() const { return _made; }

    static const char* RegularFontFile();
    static const char* BoldFontFile();

private:
    struct Entry {
        Rendered value;
        uint64_t lastUse = 0;
    };
    _TTF_Font* Font(bool bold, int pixelSize, int outline = 0);
    SDL_Renderer* _renderer;
    std::map<std::tuple<bool, int, int>, _TTF_Font*> _fonts;
    std::map<std::string, Entry> _cache;
    uint64_t _frame = 0;
    uint64_t _made = 0;
    bool _warned = false;
};

}  // namespace eng::sdl
