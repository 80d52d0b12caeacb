#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/sdl/TextureAtlas.h"

namespace {

using eng::sdl::AtlasSlot;
using eng::sdl::TextureAtlas;

// A software renderer on a surface: the atlas's pages are drawn back 1:1 and read.
class TextureAtlasTest : public ::testing::Test {
protected:
    TextureAtlasTest() {
        _out = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
        _renderer = SDL_CreateSoftwareRenderer(_out);
    }
    ~TextureAtlasTest() override {
        _atlas.reset();
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_out);
    }
    static SDL_Surface* Image(int w, int h, Uint32 abgr) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, abgr);
        return s;
    }
    // The page's pixels around a slot, frame included, copied to the output's top left.
    Uint32 PagePixel(const AtlasSlot& slot, int x, int y) {
        const int pad = TextureAtlas::kPad;
        SDL_Rect src{slot.X - pad, slot.Y - pad, slot.W + 2 * pad, slot.H + 2 * pad};
        SDL_Rect dst{0, 0, src.w, src.h};
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
        SDL_RenderClear(_renderer);
        SDL_SetTextureBlendMode(_atlas->PageTexture(slot.Page), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(_renderer, _atlas->PageTexture(slot.Page), &src, &dst);
        SDL_RenderFlush(_renderer);
        return static_cast<const Uint32*>(_out->pixels)[(y + pad) * (_out->pitch / 4) + (x + pad)];
    }

    SDL_Surface* _out = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<TextureAtlas> _atlas;
};

// Images never overlap, frames included; an image too large for a shared page is refused; a full
// page opens the next one.
TEST_F(TextureAtlasTest, ImagesAndTheirFramesNeverOverlap) {
    _atlas = std::make_unique<TextureAtlas>(_renderer, 256);
    ASSERT_EQ(_atlas->PageSide(), 256);
    std::vector<AtlasSlot> slots;
    const int sizes[][2] = {{20, 20}, {30, 12}, {64, 64}, {5, 50}, {20, 22}, {40, 40}, {64, 10}, {10, 64}, {33, 33}, {64, 64}};
    for (int round = 0; round < 3; ++round)
        for (const auto& wh : sizes) {
            SDL_Surface* img = Image(wh[0], wh[1], 0xFF0000FF);
            const AtlasSlot s = _atlas->Add(img);
            SDL_FreeSurface(img);
            ASSERT_GE(s.Page, 0) << wh[0] << "x" << wh[1];
            EXPECT_EQ(s.W, wh[0]);
            EXPECT_EQ(s.H, wh[1]);
            slots.push_back(s);
        }
    const int pad = TextureAtlas::kPad;
    for (size_t i = 0; i < slots.size(); ++i) {
        const AtlasSlot& a = slots[i];
        EXPECT_GE(a.X - pad, 0);
        EXPECT_GE(a.Y - pad, 0);
        EXPECT_LE(a.X + a.W + pad, 256);
        EXPECT_LE(a.Y + a.H + pad, 256);
        for (size_t j = i + 1; j < slots.size(); ++j) {
            const AtlasSlot& b = slots[j];
            if (a.Page != b.Page) continue;
            const bool apart = a.X + a.W + pad <= b.X - pad || b.X + b.W + pad <= a.X - pad || a.Y + a.H + pad <= b.Y - pad ||
                               b.Y + b.H + pad <= a.Y - pad;
            EXPECT_TRUE(apart) << "slots " << i << " and " << j;
        }
    }
    EXPECT_GT(_atlas->Pages(), 1) << "three rounds of these do not fit one 256 px page";
    SDL_Surface* big = Image(65, 8, 0xFF0000FF);
    EXPECT_EQ(_atlas->Add(big).Page, -1) << "more than a quarter of the page";
    SDL_FreeSurface(big);
}

// The frame around an image repeats its edge pixels, so a filter reading past the edge gets the
// edge's own colour, never the neighbour's.
TEST_F(TextureAtlasTest, TheFrameRepeatsTheEdgePixels) {
    _atlas = std::make_unique<TextureAtlas>(_renderer, 256);
    // Left column red, right column blue, top row green, the rest white.
    SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
    const Uint32 red = 0xFF0000FF, blue = 0xFFFF0000, green = 0xFF00FF00, white = 0xFFFFFFFF;
    auto* px = static_cast<Uint32*>(img->pixels);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) px[y * (img->pitch / 4) + x] = x == 0 ? red : x == 5 ? blue : y == 0 ? green : white;
    SDL_Surface* neighbour = Image(6, 4, 0xFF000000);
    _atlas->Add(neighbour);
    const AtlasSlot s = _atlas->Add(img);
    _atlas->Add(neighbour);
    SDL_FreeSurface(img);
    SDL_FreeSurface(neighbour);
    ASSERT_EQ(s.Page, 0);
    const int pad = TextureAtlas::kPad;
    EXPECT_EQ(PagePixel(s, 0, 0), red);
    EXPECT_EQ(PagePixel(s, -pad, 2), red);
    EXPECT_EQ(PagePixel(s, 5 + pad, 2), blue);
    EXPECT_EQ(PagePixel(s, 2, -pad), green);
    EXPECT_EQ(PagePixel(s, 2, 3 + pad), white);
    EXPECT_EQ(PagePixel(s, -pad, -pad), red) << "corners repeat the corner pixel";
    EXPECT_EQ(PagePixel(s, 5 + pad, 3 + pad), blue);
}

}  // namespace
