/*
 * Lets a test build a small scene, render it off screen and read back single pixels. Sprites are
 * painted in code, saved as PNG files in a temporary folder and put into the scene by the helper
 * methods. RenderAll() then draws the engine's scene into a renderer that is kept between calls,
 * and the pixel helpers compare or count the result. Sprites, files and renderer belong to the
 * fixture, so the pointers it hands out end with the test.
 */
#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "engine/Components.h"
#include "platform/sdl/OffscreenRenderer.h"

namespace platformtest {

using Rgba = eng::sdl::OffscreenRenderer::Rgba;

// Compares the three colour channels one by one and ignores alpha. The tolerance is inclusive:
// with the default of 3, values of 100 and 103 are near, 100 and 104 are not.
inline bool Near(Rgba a, Rgba b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
// Prints a colour with its alpha for failure messages.
inline std::string Show(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

inline const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};
// The camera's default background (0.1, 0.12, 0.2).
inline const Rgba kBackground{26, 31, 51, 255};

// An engine plus an off-screen renderer and a folder of made-up sprite files.
class RenderFixture : public testsupport::EngineFixture {
protected:
    // A pixel position in whole numbers, ready to be passed to a pixel lookup.
    struct Vec2Like {
        int x, y;
    };

    // The dummy video driver lets SDL work without a display. It is set here because the renderer
    // is created later, on the first call of Out().
    RenderFixture() { SDL_setenv("SDL_VIDEODRIVER", "dummy", 1); }

    // Returns the kept renderer and replaces it only when the size differs. A replacement destroys
    // the old one, so a reference from an earlier call with another size must not be used
    // afterwards.
    eng::sdl::OffscreenRenderer& Out(int w = 1080, int h = 1920) {
        if (!_out || _out->Width() != w || _out->Height() != h) _out = std::make_unique<eng::sdl::OffscreenRenderer>(w, h);
        return *_out;
    }
    // Renders at the default 1080 x 1920. After Out(200, 100), for example, this call builds a new
    // renderer and drops the smaller one.
    eng::sdl::OffscreenRenderer& RenderAll() {
        Out().Render(E());
        return Out();
    }

    // A PNG of w x h pixels coloured by `paint(x, y)`.
    const eng::Sprite* MakeSprite(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& paint,
                                  float ppu = 100) {
        // The sprite's name is also its file name, so a second sprite of the same name overwrites
        // the first one's picture.
        std::filesystem::path file = _files.Path() / (name + ".png");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgba c = paint(x, y);
                // The row offset uses the pitch in bytes, since rows may be padded beyond w * 4.
                Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        IMG_SavePNG(s, file.string().c_str());
        SDL_FreeSurface(s);
        auto sprite = std::make_unique<eng::Sprite>();
        sprite->Name = name;
        sprite->Path = file.string();
        sprite->Width = w;
        sprite->Height = h;
        sprite->PixelsPerUnit = ppu;
        _sprites.push_back(std::move(sprite));
        // The vector holds pointers to the sprites, so the returned address stays valid when later
        // sprites make it grow.
        return _sprites.back().get();
    }
    const eng::Sprite* Solid(const std::string& name, Rgba c, int size = 100) {
        return MakeSprite(name, size, size, [c](int, int) { return c; });
    }

    // Accepts a null sprite, in which case the object is named "image". The position is local, so
    // with a parent it is relative to that parent.
    eng::SpriteRenderer* AddSprite(const eng::Sprite* sprite, eng::Vec3 at, int layer = 0, int order = 0,
                                   eng::GameObject* parent = nullptr) {
        eng::GameObject* o = E().CreateObject(sprite ? sprite->Name : "image", parent);
        o->LocalPosition = at;
        auto* r = o->AddComponent<eng::SpriteRenderer>();
        r->SetSprite(sprite);
        r->SortingLayerId = layer;
        r->SortingOrder = order;
        return r;
    }

    // A canvas covering the reference canvas, origin at the bottom left.
    eng::GameObject* MakeCanvas() {
        eng::GameObject* c = E().CreateObject("Canvas");
        c->AddComponent<eng::Canvas>();
        c->AddComponent<eng::RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {1080, 1920}, {0, 0});
        return c;
    }
    // One anchor is passed twice to Set(), so a caller gives a single anchor point, a position and
    // a size.
    eng::GameObject* UiRect(eng::GameObject* parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) {
        eng::GameObject* o = E().CreateObject(name, parent);
        o->AddComponent<eng::RectTransform>()->Set(anchor, anchor, pos, size);
        return o;
    }

    // Screen pixels of the default output where a world point lands.
    Vec2Like ScreenOf(eng::Vec3 world) {
        // The camera's result is rounded to the nearest pixel, not cut off: 539.6 becomes 540.
        eng::Vec2 s = E().MainCamera().WorldToScreen(world);
        return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
    }

    // Counts matching pixels in a half-open rectangle: x1 and y1 are excluded, so 0, 0, 10, 10
    // looks at 100 pixels. An empty or reversed range gives 0.
    int CountPixels(eng::sdl::OffscreenRenderer& out, int x0, int y0, int x1, int y1, const std::function<bool(Rgba)>& pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(out.Pixel(x, y)) ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order: first the renderer, then the sprites, then the
    // folder with their files.
    testsupport::TempDir _files;
    std::vector<std::unique_ptr<eng::Sprite>> _sprites;
    std::unique_ptr<eng::sdl::OffscreenRenderer> _out;
};

}  // namespace platformtest
