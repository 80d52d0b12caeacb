/*
 * Draws a scene graph through SDL, one frame per Render call. Render fits the canvas into the
 * output, lets Collect split the tree into sortable world items and canvases, and draws the world
 * layers around two groups of canvases. The sprite, text and particle methods turn components into
 * textured triangles in output pixels. Submit gathers neighbours that share a texture and blend
 * mode, and Flush sends them to SDL. The batch outlives the single draw calls, so clip changes
 * during drawing go through SetClip, which flushes first.
 */
#include "platform/sdl/SceneRenderer.h"

#include "engine/ClipBox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/SortingLayers.h"

namespace eng::sdl {
namespace {

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A rectangle of an object's local space with its texture coordinates (0..1, v down).
struct Quad {
    float x0, y0, x1, y1;  // local, y up: y1 is the top edge
    float u0, v0, u1, v1;  // u0/v0 at (x0, y1), the top-left corner
};

// Cuts quads at a right edge and a bottom edge (fill amount, tiling), keeping the texture
// mapping of what stays.
void ClipQuads(std::vector<Quad>& quads, float maxX, float minY) {
    std::vector<Quad> out;
    for (Quad q : quads) {
        // Quads wholly outside go, and so do those that merely touch a limit, which would be left
        // without area.
        if (q.x0 >= maxX || q.y1 <= minY) continue;
        if (q.x1 > maxX) {
            // A quad from x 0 to 10 cut at 4 has t = 0.4 and keeps the left 40% of its texture
            // span.
            float t = (maxX - q.x0) / (q.x1 - q.x0);
            q.u1 = q.u0 + (q.u1 - q.u0) * t;
            q.x1 = maxX;
        }
        if (q.y0 < minY) {
            // Measured from the top, because v grows downwards: a quad from y 0 to 10 cut at 3
            // keeps 70% of its v span.
            float t = (q.y1 - minY) / (q.y1 - q.y0);
            q.v1 = q.v0 + (q.v1 - q.v0) * t;
            q.y0 = minY;
        }
        out.push_back(q);
    }
    quads = std::move(out);
}

// Cuts quads along a horizontal line, keeping the texture mapping of both parts.
void SplitQuads(std::vector<Quad>& quads, float y) {
    std::vector<Quad> out;
    for (const Quad& q : quads) {
        // A line on an edge cuts nothing, which avoids a part of zero height.
        if (y <= q.y0 || y >= q.y1) {
            out.push_back(q);
            continue;
        }
        // For y from 0 to 8 and a line at 2, t is 0.75: the upper part takes v 0..0.75 and the
        // lower one 0.75..1.
        const float t = (q.y1 - y) / (q.y1 - q.y0);
        const float v = q.v0 + (q.v1 - q.v0) * t;
        out.push_back({q.x0, y, q.x1, q.y1, q.u0, q.v0, q.u1, v});
        out.push_back({q.x0, q.y0, q.x1, y, q.u0, v, q.u1, q.v1});
    }
    quads = std::move(out);
}

// Nine-slice: the corners keep their size, the edges stretch one way, the centre both ways.
// Borders larger than the rectangle shrink proportionally.
std::vector<Quad> SlicedQuads(Rect r, const Sprite& s, float unitsPerPixel) {
    float l = s.BorderL * unitsPerPixel, rr = s.BorderR * unitsPerPixel;
    float b = s.BorderB * unitsPerPixel, t = s.BorderT * unitsPerPixel;
    // Borders of 30 and 10 in a width of 20 get k = 0.5 and become 15 and 5, leaving no centre
    // column. The second test keeps the divisor above zero.
    if (l + rr > r.w && l + rr > 0) {
        float k = r.w / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.h && b + t > 0) {
        float k = r.h / (b + t);
        b *= k;
        t *= k;
    }
    float W = static_cast<float>(std::max(s.Width, 1)), H = static_cast<float>(std::max(s.Height, 1));
    float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
    float ys[4] = {r.y + r.h, r.y + r.h - t, r.y + b, r.y};  // top to bottom
    // Texture cuts use the borders in sprite pixels, not the shrunken ones, so a squeezed corner
    // still shows its whole image.
    float us[4] = {0, s.BorderL / W, 1 - s.BorderR / W, 1};
    float vs[4] = {0, s.BorderT / H, 1 - s.BorderB / H, 1};
    std::vector<Quad> q;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // A missing border, or a centre squeezed to nothing, gives a cell without area, which
            // is left out.
            if (xs[i + 1] - xs[i] <= 0 || ys[j] - ys[j + 1] <= 0) continue;
            q.push_back({xs[i], ys[j + 1], xs[i + 1], ys[j], us[i], vs[j], us[i + 1], vs[j + 1]});
        }
    return q;
}

// Lays whole tiles from the top-left corner and then cuts those that cross the right or bottom
// edge. A width of 25 with tiles of 10 takes 3 columns, the last cut to 5 units and half its
// texture.
std::vector<Quad> TiledQuads(Rect r, Vec2 tile) {
    std::vector<Quad> q;
    if (tile.x <= 0 || tile.y <= 0) return q;
    // The limit of 256 per axis bounds the work for tiny tiles; beyond it the rest of the
    // rectangle stays empty.
    int nx = std::min(256, static_cast<int>(std::ceil(r.w / tile.x)));
    int ny = std::min(256, static_cast<int>(std::ceil(r.h / tile.y)));
    float top = r.y + r.h;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            float x0 = r.x + i * tile.x, y1 = top - j * tile.y;
            q.push_back({x0, y1 - tile.y, x0 + tile.x, y1, 0, 0, 1, 1});
        }
    ClipQuads(q, r.x + r.w, r.y);
    return q;
}

}  // namespace

// How the points of one part of the scene reach the output.
struct SceneRenderer::Space {
    bool Ui = false;
    const Camera* Cam = nullptr;
    Vec2 Reference{1080, 1920};  // canvas size (interface)
    const Letterbox* Box = nullptr;

    // Goes through logical pixels first, then through the letterbox. Canvas points have y up and
    // logical pixels y down, hence the subtraction: with both sizes at 1080 x 1920, (100, 1900)
    // becomes (100, 20).
    Vec2 ToOutput(Vec3 p) const {
        Vec2 logical;
        if (Ui) {
            logical = {p.x * Box->Logical.x / Reference.x, (Reference.y - p.y) * Box->Logical.y / Reference.y};
        } else {
            logical = Cam->WorldToScreen(p);
        }
        return Box->ToOutput(logical);
    }
    // Output pixels per unit of this space (world units or canvas pixels).
    float OutputPerUnit() const {
        // Text size follows this one factor; for the interface it is the vertical ratio, even
        // where the horizontal one differs.
        return Ui ? Box->Scale * Box->Logical.y / Reference.y : Cam->PixelsPerUnit() * Box->Scale;
    }
};

// One world component waiting to be drawn. Layer and order are the sort keys; seq is its place in
// the tree walk, by which Collect finds the items of the current object again. The component is
// borrowed from the scene for the length of one Render.
struct SceneRenderer::Item {
    int layer = 0, order = 0, seq = 0;
    const Component* component = nullptr;
    int clip = -1;  // index into _worldClips, or none
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : _renderer(renderer), _textures(renderer), _texts(renderer) {}

SceneRenderer::~SceneRenderer() = default;

// Walks the tree depth first. An inactive object hides its whole subtree, and a canvas is noted
// without being entered, since DrawUi walks it later. The clip index is passed by value, so a box
// found here reaches this object and its descendants but not its siblings.
void SceneRenderer::Collect(GameObject* obj, std::vector<Item>& world, std::vector<GameObject*>& canvases, int& seq, int clip) {
    if (!obj->ActiveSelf()) return;
    if (obj->GetComponent<Canvas>()) {
        canvases.push_back(obj);
        return;
    }
    for (const auto& c : obj->Components()) {
        if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) {
            world.push_back({SortingLayers::DrawIndex(s->SortingLayerId), s->SortingOrder, seq++, s, clip});
        } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
            world.push_back({SortingLayers::DrawIndex(t->SortingLayerId), t->SortingOrder, seq++, t, clip});
        } else if (auto* p = dynamic_cast<const ParticleBurst*>(c.get())) {
            world.push_back({SortingLayers::DrawIndex(p->SortingLayerId), p->SortingOrder, seq++, p, clip});
        } else if (auto* box = dynamic_cast<const ClipBox*>(c.get()); box && _now < box->Until) {
            // A box inside another clips to both.
            WorldBox b{box->Min, box->Max};
            if (clip >= 0) {
                const WorldBox& outer = _worldClips[clip];
                b.Min = {std::max(b.Min.x, outer.Min.x), std::max(b.Min.y, outer.Min.y)};
                b.Max = {std::min(b.Max.x, outer.Max.x), std::min(b.Max.y, outer.Max.y)};
            }
            _worldClips.push_back(b);
            // From here on the object's later drawers and its children take this new index.
            clip = static_cast<int>(_worldClips.size()) - 1;
            // Drawers met before the box on this object are clipped too.
            for (auto it = world.rbegin(); it != world.rend() && it->seq >= _objectFirstSeq; ++it) it->clip = clip;
        }
    }
    for (GameObject* child : obj->Children()) {
        // Marks where the child's items will begin, so that a clip box on the child can reach back
        // to its own drawers and no further. It is set anew for each child because deeper calls
        // overwrite it.
        _objectFirstSeq = seq;
        Collect(child, world, canvases, seq, clip);
    }
}

// Appends copies of the triangles to the waiting batch, so callers may pass local arrays.
void SceneRenderer::Submit(SDL_Texture* texture, bool blend, const SDL_Vertex* v, int count, const int* idx, int idxCount) {
    // Must come before the two assignments: Flush draws the waiting triangles with the old texture
    // and blend mode, which also keeps the drawing order.
    if (texture != _batchTexture || blend != _batchBlend) Flush();
    _batchTexture = texture;
    _batchBlend = blend;
    // Callers number their vertices from 0. With 8 vertices already waiting, a quad's 0..3 become
    // 8..11.
    const int base = static_cast<int>(_batchVertices.size());
    _batchVertices.insert(_batchVertices.end(), v, v + count);
    for (int k = 0; k < idxCount; ++k) _batchIndices.push_back(base + idx[k]);
}

void SceneRenderer::Flush() {
    // Without waiting triangles there is no call to SDL and none is counted.
    if (_batchIndices.empty()) return;
    SDL_SetTextureBlendMode(_batchTexture, _batchBlend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(_renderer, _batchTexture, _batchVertices.data(), static_cast<int>(_batchVertices.size()),
                       _batchIndices.data(), static_cast<int>(_batchIndices.size()));
    ++_stats.Draws;
    _batchVertices.clear();
    _batchIndices.clear();
}

void SceneRenderer::SetClip(const std::optional<PixelRect>& clip) {
    // Waiting triangles belong to the old clip and must be drawn before it changes. This ends the
    // batch, so needless clip changes cost draw calls.
    Flush();
    if (!clip) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, std::max(clip->w, 0), std::max(clip->h, 0)};
    SDL_RenderSetClipRect(_renderer, &r);
}

void SceneRenderer::Render(Engine& engine) {
    _stats = {};
    _uiTextScale = engine.UiTextScale;
    int w = 0, h = 0;
    // Read each frame, so a resized output gets a new letterbox at once.
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    const Camera& cam = engine.MainCamera();
    _box = Letterbox::Fit(cam.ScreenSize, w, h);

    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    PixelRect canvasRect{static_cast<int>(_box.OffsetX), static_cast<int>(_box.OffsetY),
                         static_cast<int>(std::lround(_box.Width())), static_cast<int>(std::lround(_box.Height()))};
    SDL_Color bg = ToSdl(cam.Background);
    // A clear costs far less than a fill: without bars the whole output is the camera's colour.
    const bool bars = canvasRect.x > 0 || canvasRect.y > 0 || canvasRect.w < w || canvasRect.h < h;
    // With bars, the whole output is cleared to black and the canvas area is then filled with the
    // background.
    if (bars) SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    else SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(_renderer);
    if (bars) {
        SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
        SDL_Rect fill{canvasRect.x, canvasRect.y, canvasRect.w, canvasRect.h};
        SDL_RenderFillRect(_renderer, &fill);
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // Keeps sprites that reach past the canvas out of the bars.
    SetClip(canvasRect);

    std::vector<Item> world;
    std::vector<GameObject*> canvases;
    int seq = 0;
    // Time, clip list and first sequence number must be set before Collect, which uses them to
    // test and record clip boxes.
    _now = engine.Time();
    _worldClips.clear();
    _objectFirstSeq = 0;
    Collect(engine.Root(), world, canvases, seq, -1);
    // Stability matters: items equal in layer and order stay in tree order, so the later one is
    // drawn on top.
    std::stable_sort(world.begin(), world.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });

    Space worldSpace;
    worldSpace.Cam = &cam;
    worldSpace.Box = &_box;
    // Divides the sorted items: layers before this one lie under the ordinary canvases, this one
    // and later ones above them.
    const int overUi = SortingLayers::DrawIndex(SortingLayers::IdOf("over_gui"));
    // Clip rectangles of the world boxes, in output pixels within the canvas.
    std::vector<PixelRect> clips;
    for (const WorldBox& b : _worldClips) {
        // Far edges, infinite ones included, are pulled in before the casts to int below, which
        // are undefined for values an int cannot hold.
        const Vec2 a = worldSpace.ToOutput({std::max(b.Min.x, -1e6f), std::max(b.Min.y, -1e6f), 0});
        const Vec2 c = worldSpace.ToOutput({std::min(b.Max.x, 1e6f), std::min(b.Max.y, 1e6f), 0});
        // The y axis flips on the way to the output, so minimum and maximum are taken afresh.
        // Rounding outwards keeps partly covered pixels: 10.3 to 20.1 becomes 10 to 21.
        const int x0 = std::max(canvasRect.x, static_cast<int>(std::floor(std::min(a.x, c.x))));
        const int y0 = std::max(canvasRect.y, static_cast<int>(std::floor(std::min(a.y, c.y))));
        const int x1 = std::min(canvasRect.x + canvasRect.w, static_cast<int>(std::ceil(std::max(a.x, c.x))));
        const int y1 = std::min(canvasRect.y + canvasRect.h, static_cast<int>(std::ceil(std::max(a.y, c.y))));
        clips.push_back({x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)});
    }
    // Remembers the clip in force, -1 being the canvas, so that runs of items with the same clip
    // can share a batch.
    int current = -1;
    auto draw = [&](const Item& item) {
        if (item.clip != current) {
            current = item.clip;
            SetClip(current >= 0 ? clips[current] : canvasRect);
        }
        DrawItem(item, worldSpace);
    };
    // Draws the canvases of one group in the order in which Collect met them.
    auto drawCanvases = [&](bool overWorld) {
        // The interface is not clipped by the box of the last world object drawn.
        SetClip(canvasRect);
        current = -1;
        for (GameObject* c : canvases) {
            const Canvas* canvas = c->GetComponent<Canvas>();
            if (canvas->OverWorld != overWorld) continue;
            Space ui = worldSpace;
            ui.Ui = true;
            ui.Reference = canvas->ReferenceSize;
            DrawUi(c, ui, canvasRect);
        }
        SetClip(canvasRect);
        current = -1;
    };
    // The index is shared by both world loops: the second goes on where the first stopped, after
    // the ordinary canvases. Canvases marked OverWorld come last, above everything else.
    size_t i = 0;
    for (; i < world.size() && world[i].layer < overUi; ++i) draw(world[i]);
    drawCanvases(false);
    for (; i < world.size(); ++i) draw(world[i]);
    drawCanvases(true);
    // The last batch has no successor to push it out, and it must be drawn while its clip still
    // holds.
    Flush();
    SDL_RenderSetClipRect(_renderer, nullptr);
    // Batches hold raw pointers to label textures, so the text renderer hears of the frame's end
    // only after the last flush.
    _texts.EndFrame();
}

void SceneRenderer::DrawItem(const Item& item, const Space& space) {
    if (auto* s = dynamic_cast<const SpriteRenderer*>(item.component)) DrawSprite(*s, space);
    else if (auto* t = dynamic_cast<const Text*>(item.component)) DrawText(*t, space);
    else if (auto* p = dynamic_cast<const ParticleBurst*>(item.component)) DrawParticles(*p, space);
}

// Draws an object's own components, then its children on top. Inside a canvas, tree order alone
// decides what covers what; sorting layers and orders are not consulted.
void SceneRenderer::DrawUi(GameObject* obj, const Space& space, std::optional<PixelRect> clip) {
    if (!obj->ActiveSelf()) return;
    for (const auto& c : obj->Components()) {
        if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get())) DrawSprite(*s, space);
        else if (auto* t = dynamic_cast<const Text*>(c.get())) DrawText(*t, space);
        else if (auto* p = dynamic_cast<const ParticleBurst*>(c.get())) DrawParticles(*p, space);
    }
    std::optional<PixelRect> childClip = clip;
    bool clipped = false;
    auto* rt = obj->GetComponent<RectTransform>();
    if (rt && rt->ClipChildren) {
        Rect r = rt->WorldRect();
        Vec2 a = space.ToOutput({r.x, r.y + r.h, 0}), b = space.ToOutput({r.x + r.w, r.y, 0});
        int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))), y0 = static_cast<int>(std::floor(std::min(a.y, b.y)));
        int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x))), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y)));
        // The overlap with the outer clip is taken, so a nested clip can narrow the visible area
        // but never widen it.
        if (clip) {
            x0 = std::max(x0, clip->x);
            y0 = std::max(y0, clip->y);
            x1 = std::min(x1, clip->x + clip->w);
            y1 = std::min(y1, clip->y + clip->h);
        }
        // Leaving before SetClip keeps the outer clip in force for the siblings that follow.
        if (x1 <= x0 || y1 <= y0) return;  // nothing of the children can show
        childClip = PixelRect{x0, y0, x1 - x0, y1 - y0};
        SetClip(childClip);
        clipped = true;
    }
    for (GameObject* child : obj->Children()) DrawUi(child, space, childClip);
    // Puts the outer clip back for whatever is drawn after this subtree.
    if (clipped) SetClip(clip);
}

// Works in stages: find the texture, settle the local rectangle, split it into quads for the draw
// mode, cut them for fill and fade, then transform the corners to output pixels and submit them as
// one piece.
void SceneRenderer::DrawSprite(const SpriteRenderer& sr, const Space& space) {
    const Sprite* sprite = sr.SpriteRef;
    if (sr.Tint.a <= 0) return;
    TextureCache::Region tex;
    if (sprite) tex = _textures.Find(*sprite);
    else if (!sr.SpriteName.empty()) tex = _textures.Missing(sr.SpriteName);
    else if (space.Ui) tex = _textures.White();  // an interface image without a sprite is a plain panel
    if (!tex.Texture) return;
    const bool placeholder = tex.Placeholder;
    const GameObject* obj = sr.Owner();
    const RectTransform* rt = space.Ui ? obj->GetComponent<RectTransform>() : nullptr;

    float ppu = sprite && sprite->PixelsPerUnit > 0 ? sprite->PixelsPerUnit : 100;
    // Interface sprites are measured against a canvas of 100 pixels per unit.
    float unitsPerPixel = space.Ui ? 100 / ppu : 1 / ppu;
    Vec2 pivot = sprite ? sprite->Pivot : Vec2{0.5f, 0.5f};
    Rect r;
    bool hasSize = sr.Size.x != 0 || sr.Size.y != 0;
    // Without an explicit size an interface image fills its transform's rectangle. Otherwise the
    // explicit size applies, then the sprite's natural size, then a default square.
    if (rt && !hasSize) {
        r = rt->LocalRect();
    } else {
        Vec2 size = hasSize ? sr.Size
                            : (sprite && sprite->Width > 0 ? Vec2{sprite->Width * unitsPerPixel, sprite->Height * unitsPerPixel}
                                                           : Vec2{space.Ui ? 100.0f : 1.0f, space.Ui ? 100.0f : 1.0f});
        if (rt) pivot = rt->Pivot;
        // Places the pivot at the local origin: a width of 200 with pivot 0.5 runs from -100 to
        // 100.
        r = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    }
    if (r.w <= 0 || r.h <= 0) return;

    std::vector<Quad> quads;
    // A placeholder is never sliced or tiled; it is stretched over the rectangle as one quad.
    bool sliced = sprite && !placeholder && (sprite->BorderL + sprite->BorderR + sprite->BorderB + sprite->BorderT) > 0;
    if (sr.Mode == SpriteRenderer::DrawMode::Sliced && sliced) {
        quads = SlicedQuads(r, *sprite, unitsPerPixel);
    } else if (sr.Mode == SpriteRenderer::DrawMode::Tiled && sprite && sprite->Width > 0 && !placeholder) {
        quads = TiledQuads(r, {sprite->Width * unitsPerPixel, sprite->Height * unitsPerPixel});
    } else {
        quads.push_back({r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1});
    }
    // Fills from the left: 0.25 of a width of 200 keeps the first 50 units. An amount of zero or
    // less removes all quads.
    if (sr.FillAmount < 1) ClipQuads(quads, r.x + r.w * std::max(sr.FillAmount, 0.0f), r.y);
    if (quads.empty()) return;
    // The fade is a ramp of the vertices' alpha: quads are cut where it ends, so it is linear.
    const float fade = std::min(sr.FadeBottom, r.h);
    if (fade > 0) SplitQuads(quads, r.y + fade);
    // With a fade of 40, a point 10 above the bottom edge gets an alpha of 0.25.
    auto alphaAt = [&](float y) { return fade > 0 ? Clamp01((y - r.y) / fade) : 1.0f; };

    SDL_Color col = ToSdl(sr.Tint);
    float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    // Unrotated sprites snap to whole pixels, so the tiles of a board and the slices of a
    // panel meet without a hairline gap between them.
    float turn = std::fmod(std::abs(obj->Rotation()), 90.0f);
    bool snap = turn < 0.01f || turn > 89.99f;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    v.reserve(quads.size() * 4);
    idx.reserve(quads.size() * 6);
    for (const Quad& q : quads) {
        // Corners run clockwise from the top left, in step with the texture coordinates below.
        const float xs[4] = {q.x0, q.x1, q.x1, q.x0}, ys[4] = {q.y1, q.y1, q.y0, q.y0};
        const float us[4] = {q.u0, q.u1, q.u1, q.u0}, vs[4] = {q.v0, q.v0, q.v1, q.v1};
        int base = static_cast<int>(v.size());
        for (int k = 0; k < 4; ++k) {
            // Mirrors the position about the rectangle's centre while the texture coordinate stays
            // with its corner, which turns the image over.
            float x = sr.FlipX ? 2 * cx - xs[k] : xs[k];
            float y = sr.FlipY ? 2 * cy - ys[k] : ys[k];
            Vec2 o = space.ToOutput(obj->TransformPoint({x, y, 0}));
            if (snap) o = {std::round(o.x), std::round(o.y)};
            SDL_Color c = col;
            // Takes the height before flipping, so the fade turns over together with the image.
            c.a = static_cast<Uint8>(std::lround(col.a * alphaAt(ys[k])));
            v.push_back({{o.x, o.y}, c, {tex.U(us[k]), tex.V(vs[k])}});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    // Blending is left out only if the tint is fully opaque, the texture has no transparency and
    // there is no fade; otherwise what lies behind must show through.
    Submit(tex.Texture, !(col.a == 255 && tex.Opaque && fade <= 0), v.data(), static_cast<int>(v.size()), idx.data(),
           static_cast<int>(idx.size()));
    ++_stats.Sprites;
}

std::optional<Vec2> SceneRenderer::MeasureUiText(const Text& text, float boxWidth, float scale) {
    if (scale <= 0) scale = 1;
    const float size = text.Owner() ? text.GetEngine().UiTextScale : 1;
    const TextRenderer::Rendered* r = _texts.Render(text, text.FontSize * size * scale, boxWidth * scale, 0);
    if (!r) return std::nullopt;
    return Vec2{r->Width / scale, r->Height / scale};
}

void SceneRenderer::DrawText(const Text& text, const Space& space) {
    if (text.Value.empty() || text.Tint.a <= 0) return;
    const GameObject* obj = text.Owner();
    Vec3 lossy = obj->LossyScale();
    // A label scaled to almost nothing in either direction is skipped before any text is set.
    if (std::abs(lossy.x) < 1e-4f || std::abs(lossy.y) < 1e-4f) return;
    float perUnit = space.OutputPerUnit();
    // Set at the label's resting size; a scale animation stretches the finished texture.
    float px = (space.Ui ? text.FontSize * _uiTextScale : text.FontSize / 100) * perUnit;
    const RectTransform* rt = obj->GetComponent<RectTransform>();
    Rect r = rt ? rt->LocalRect() : Rect{};
    const TextRenderer::Rendered* out = _texts.Render(text, px, r.w * perUnit, r.h * perUnit);
    if (!out || !out->Texture) return;
    // Back to local units, because the object's transform and the space scale the corners up again
    // below.
    float tw = out->Width / perUnit, th = out->Height / perUnit;
    float x0 = r.x;
    // A label 100 wide centred in a box of 300 starts 100 from the box's left edge.
    if (text.Alignment == Text::Align::Center) x0 = r.x + (r.w - tw) / 2;
    else if (text.Alignment == Text::Align::Right) x0 = r.x + r.w - tw;
    float top = r.y + r.h;
    // For a box of height 100 and a text of 40 the top lies at 70, so the text spans 30 to 70.
    if (text.VerticalAlignment == Text::VAlign::Middle) top = r.y + (r.h + th) / 2;
    else if (text.VerticalAlignment == Text::VAlign::Bottom) top = r.y + th;
    const float xs[4] = {x0, x0 + tw, x0 + tw, x0}, ys[4] = {top, top, top - th, top - th};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    // White leaves the texture's colours unchanged; only the alpha of the tint is applied here, so
    // a fade does not depend on the rendered text's colour.
    SDL_Color col{255, 255, 255, ToSdl(text.Tint).a};
    SDL_Vertex v[4];
    for (int k = 0; k < 4; ++k) {
        Vec2 o = space.ToOutput(obj->TransformPoint({xs[k], ys[k], 0}));
        v[k] = {{o.x, o.y}, col, {us[k], vs[k]}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Submit(out->Texture, true, v, 4, idx, 6);
    ++_stats.Texts;
}

// Builds one quad per particle and submits them together, so a burst adds a single piece to the
// batch.
void SceneRenderer::DrawParticles(const ParticleBurst& burst, const Space& space) {
    const auto& ps = burst.Particles();
    if (ps.empty() || burst.Tint.a <= 0) return;
    const TextureCache::Region tex = burst.SpriteRef ? _textures.Find(*burst.SpriteRef) : _textures.Dot();
    if (!tex.Texture) return;
    // Particle sizes are world units; on the interface a unit is 100 canvas pixels.
    float unit = space.Ui ? 100.0f : 1.0f;
    std::vector<SDL_Vertex> v;
    std::vector<int> idx;
    for (const auto& p : ps) {
        // Runs from 0 at birth to 1 at the end of life. A particle without a lifetime counts as
        // finished and is fully transparent.
        float t = p.life > 0 ? Clamp01(p.age / p.life) : 1;
        // Particles shrink to 60% of their size as they fade: size 0.5 halfway through its life in
        // the interface gives 0.5 * 100 * 0.8 / 2 = 20.
        float half = p.size * unit * (1 - 0.4f * t) / 2;
        SDL_Color col = ToSdl(burst.Tint.WithAlpha(burst.Tint.a * (1 - t)));
        const float cx[4] = {-half, half, half, -half}, cy[4] = {half, half, -half, -half};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        int base = static_cast<int>(v.size());
        for (int k = 0; k < 4; ++k) {
            // Positions go straight into the space without the owner's transform, so moving the
            // owner does not shift them here.
            Vec3 c = p.position + RotateZ({cx[k], cy[k], 0}, p.rotation);
            Vec2 o = space.ToOutput(c);
            v.push_back({{o.x, o.y}, col, {tex.U(us[k]), tex.V(vs[k])}});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    Submit(tex.Texture, true, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
    _stats.Particles += static_cast<int>(ps.size());
}

// Draws text lines on a dark panel in the output's top-left corner, over the finished scene. It
// takes the letterbox of the last Render for its text size. Two passes are needed: the panel must
// lie under the text, yet its size is known only once the lines are set.
void SceneRenderer::DrawOverlay(const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    Flush();
    // Follows the canvas scale but stays readable in small outputs: at 0.3 the scaled size would
    // be 7.8, so 13 is used.
    float px = std::max(13.0f, 26 * _box.Scale);
    std::vector<const TextRenderer::Rendered*> rendered;
    int w = 0, h = 0;
    for (const auto& l : lines) {
        const auto* r = _texts.RenderPlain(l, px, {0.6f, 1, 0.6f, 1});
        rendered.push_back(r);
        if (r) {
            w = std::max(w, r->Width);
            h += r->Height;
        }
    }
    int pad = static_cast<int>(px / 3);
    // The panel belongs to the output and not to the canvas, so it may cover the bars.
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 170);
    SDL_Rect bgRect{0, 0, w + 2 * pad, h + 2 * pad};
    SDL_RenderFillRect(_renderer, &bgRect);
    int y = pad;
    for (const auto* r : rendered) {
        if (!r) continue;
        SDL_Rect dst{pad, y, r->Width, r->Height};
        // Copied directly, past the batch, so the overlay does not add to the counted draws.
        SDL_RenderCopy(_renderer, r->Texture, nullptr, &dst);
        y += r->Height;
    }
}

}  // namespace eng::sdl
