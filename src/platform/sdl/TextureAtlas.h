#pragma once
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng::sdl {

// A place on an atlas page: the page's index and the image's pixels on it.
struct AtlasSlot {
    int Page = -1;
    int X = 0, Y = 0, W = 0, H = 0;
};

// Packs small images side by side on large textures. Switching textures between draws is what
// costs most in a frame (far more than the pixels of a sprite), and the sprites of one page go to
// the renderer in one call. A page is made at its full size when an image finds no room on the
// pages before (one page holds what a screen shows); each image is framed by copies of its edge
// pixels, so filtering at its border never reads its neighbour.
class TextureAtlas {
public:
    // `maxSide`: the renderer's largest texture side (0: no limit).
    TextureAtlas(SDL_Renderer* renderer, int maxSide);
    ~TextureAtlas();
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    // Copies an RGBA32 image onto a page; Page -1 when it is too large to share a page or no
    // texture could be made.
    AtlasSlot Add(SDL_Surface* rgba);

    SDL_Texture* PageTexture(int page) const { return _pages[page].Texture; }
    int PageSide() const { return _side; }
    int Pages() const { return static_cast<int>(_pages.size()); }
    // Largest image side that goes on a page.
    int MaxImageSide() const { return _side / 4; }

    static constexpr int kPad = 2;

private:
    struct Shelf {
        int Y = 0, Height = 0, X = 0;
    };
    struct Page {
        SDL_Texture* Texture = nullptr;
        int Used = 0;  // rows taken by shelves
        std::vector<Shelf> Shelves;
    };
    bool Place(Page& page, int w, int h, int& x, int& y);

    SDL_Renderer* _renderer;
    int _side;
    std::vector<Page> _pages;
    std::vector<unsigned> _framed;  // scratch: an image with its frame of edge pixels
};

}  // namespace eng::sdl
