#pragma once
// The art of the game: palettes, the drawn elements and the recipes that turn a sprite name
// into a picture.
#include <array>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "Raster.h"

namespace artgen {

struct Palette {
    Col base, light, dark, deep;
};

// The six piece colours, in the game's order.
const std::vector<std::string>& PieceColours();
bool IsPieceColour(const std::string& name);
const Palette& PaletteOf(const std::string& colour);

// Places an element drawn in its own units (about ±1) onto a canvas.
struct Xf {
    V At{0, 0};
    float S = 1;
    float Rot = 0;
    V Apply(V p) const { return At + Rot_(p * S); }
    V Inverse(V p) const;

private:
    V Rot_(V p) const;
};
Sdf Place(Sdf shape, const Xf& xf);
Paint Place(Paint paint, const Xf& xf);

// One sprite: its picture and how the game measures it.
struct Sprite {
    Image Img;
    float Ppu = 128;                         // pixels per world unit (128: one board cell)
    std::array<float, 4> Border{0, 0, 0, 0}; // nine-slice borders: left, bottom, right, top
};

// The recipe for a family of sprite names.
struct Recipe {
    std::string Family;
    std::regex Pattern;
    std::function<Sprite(const std::string& name, const std::smatch& m)> Draw;
};
const std::vector<Recipe>& Recipes();
// Null when no recipe draws that name.
const Recipe* FindRecipe(const std::string& name);
// Draws a name; throws std::runtime_error when no recipe knows it.
Sprite DrawSprite(const std::string& name);

// Generation-two look of the plain pieces and their bombs ("V2" folders).
Sprite DrawSecondGeneration(const std::string& name);
bool HasSecondGeneration(const std::string& name);

}  // namespace artgen
