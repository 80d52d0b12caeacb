#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Engine.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/sdl/TextureCache.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng::sdl {

// Draws an engine's scene graph with an SDL renderer (a window's or a software one).
// World objects go through the main camera: sprites in sorting-layer order, then sorting order,
// then scene order. Objects below a Canvas are the interface: laid out in canvas pixels and
// drawn after the world in scene order, clipped where a RectTransform clips its children.
// World objects on the "over_gui" layer are drawn after the interface (pieces flying to the
// target counters pass over it), and canvases marked OverWorld after those.
// An axis-aligned rectangle of output pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class SceneRenderer {
public:
    struct Stats {
        int Sprites = 0, Texts = 0, Particles = 0;
        int Draws = 0;  // calls into the SDL renderer: neighbours with one texture share a call
    };

    explicit SceneRenderer(SDL_Renderer* renderer);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the output and draws the scene letterboxed into it (does not present).
    void Render(Engine& engine);
    // Lines of text over everything at the top left of the output (the frame-time overlay).
    void DrawOverlay(const std::vector<std::string>& lines);

    const Letterbox& Viewport() const { return _box; }
    // The size an interface label takes in canvas pixels, set by this renderer's text renderer at
    // `scale` output pixels per canvas pixel and at the player's text size; none when it cannot
    // be set (no font).
    std::optional<Vec2> MeasureUiText(const Text& text, float boxWidth, float scale);
    const Stats& LastStats() const { return _stats; }
    TextureCache& Textures() { return _textures; }
    TextRenderer& Texts() { return _texts; }
    SDL_Renderer* Renderer() const { return _renderer; }

private:
    struct Space;
    struct Item;
    void Collect(GameObject* obj, std::vector<Item>& world, std::vector<GameObject*>& canvases, int& seq, int clip);
    struct WorldBox {
        Vec2 Min, Max;
    };
    std::vector<WorldBox> _worldClips;  // this frame's clip boxes of the world, outer ones intersected in
    int _objectFirstSeq = 0;            // first drawer of the object being collected
    double _now = 0;
    void DrawItem(const Item& item, const Space& space);
    void DrawUi(GameObject* obj, const Space& space, std::optional<PixelRect> clip);
    void DrawSprite(const SpriteRenderer& sr, const Space& space);
    void DrawText(const Text& text, const Space& space);
    void DrawParticles(const ParticleBurst& burst, const Space& space);
    void SetClip(const std::optional<PixelRect>& clip);
    // Queues triangles; consecutive ones with the same texture and blending go in one call.
    void Submit(SDL_Texture* texture, bool blend, const SDL_Vertex* v, int count, const int* idx, int idxCount);
    void Flush();

    SDL_Renderer* _renderer;
    TextureCache _textures;
    TextRenderer _texts;
    Letterbox _box;
    Stats _stats;
    float _uiTextScale = 1;  // the engine's, for the frame being drawn
    SDL_Texture* _batchTexture = nullptr;
    bool _batchBlend = true;
    std::vector<SDL_Vertex> _batchVertices;
    std::vector<int> _batchIndices;
};

}  // namespace eng::sdl
