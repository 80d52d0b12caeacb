#include "ui/UiMainMap.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Error.h"
#include "presentation/Loc.h"
#include "ui/UiArt.h"
#include "ui/UiGroupAlpha.h"
#include "ui/UiHierarhy.h"
#include "ui/UiWidgets.h"

namespace m2::ui {
namespace {

constexpr float kNodeSize = 130;
constexpr eng::Vec2 kStorySize{280, 165};
constexpr float kDotAlpha = 0.75f;

// A band of the content, `height` tall from `y` (canvas pixels from the content's bottom).
RectSpec Band(float y, float height) { return {{0, 0}, {1, 0}, {0, y}, {0, height}, {0.5f, 0}}; }

}  // namespace

eng::Vec2 UiMainMap::NodePosition(int level) {
    // A gentle S-curve: the path swings across the screen twice every nine levels.
    const float i = static_cast<float>(level - 1);
    return {540 + 290 * std::sin(i * 0.7f), kBottom + i * kStep};
}

float UiMainMap::Visibility(float y) {
    const float top = std::clamp((kClearTop - y) / kFade, 0.0f, 1.0f);
    const float bottom = std::clamp((y - kClearBottom) / kFade, 0.0f, 1.0f);
    return std::min(top, bottom);
}

float UiMainMap::ContentLength() const {
    // A short map still fills the screen, its first level above the play button.
    const float view = Scroll ? RectOf(Scroll->Owner())->Size().y : 0;
    return std::max(NodePosition(Levels() + 1).y + kTopMargin, view);
}

void UiMainMap::Build() {
    Place(Owner(), RectSpec::Fill());
    Scroll = MakeScrollView(Owner(), "Scroll", RectSpec::Fill());
    _bgs = MakeNode(Scroll->Content, "Bgs");
    _path = MakeNode(Scroll->Content, "Path");
    _nodesRoot = MakeNode(Scroll->Content, "Nodes");
}

void UiMainMap::OnAttach() { GetEngine().AddTicker(this); }
void UiMainMap::OnDestroy() { GetEngine().RemoveTicker(this); }

void UiMainMap::Init(int levels, const std::vector<MapEpisode>& episodes) {
    for (eng::GameObject* root : {_bgs, _path, _nodesRoot})
        for (eng::GameObject* c : std::vector<eng::GameObject*>(root->Children())) c->Destroy();
    for (eng::GameObject* story : _stories) story->Destroy();
    if (_end) _end->Destroy();
    _end = nullptr;
    _nodes.clear();
    _stories.clear();
    _faded.clear();
    if (_marker) _faded.push_back(_marker);
    levels = std::max(levels, 0);
    // Nodes exist before the content is sized, so Levels() counts them for the length.
    for (int level = 1; level <= levels; ++level) {
        auto* b = MakeIconButton(_nodesRoot, "Level" + std::to_string(level),
                                 RectSpec::At(anchor::BottomLeft, NodePosition(level), {kNodeSize, kNodeSize}), "map_node_locked");
        b->ClickSound.clear();
        MakeText(b->Owner(), "Text", RectSpec::Fill(20), std::to_string(level), TextStyle::Bright(style::Body));
        auto* check = MakeImage(b->Owner(), "Done", RectSpec::At(anchor::BottomRight, {-12, 12}, {60, 60}), "check");
        check->Owner()->SetActive(false);
        // After the number: the padlock sits over it.
        auto* lock = MakeImage(b->Owner(), "Lock", RectSpec::At(anchor::TopRight, {-14, -14}, {64, 64}), "lock");
        lock->Owner()->SetActive(false);
        b->OnClick([this, level] { OnNodeClick(level); });
        b->Owner()->AddComponent<UiGroupAlpha>();
        _nodes.push_back(b);
        _faded.push_back(b->Owner());
    }
    const float length = ContentLength();
    Scroll->SetContentLength(length);

    std::vector<MapEpisode> sorted = episodes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const MapEpisode& a, const MapEpisode& b) { return a.StartLevel < b.StartLevel; });
    BuildBackgrounds(sorted, length);
    for (size_t e = 0; e < sorted.size(); ++e) {
        const int last = e + 1 < sorted.size() ? sorted[e + 1].StartLevel - 1 : levels;
        if (sorted[e].StartLevel <= levels) BuildStory(sorted[e], last);
    }
    // Dots between consecutive nodes, the road the player walks.
    for (int level = 1; level < levels; ++level) {
        eng::Vec2 a = NodePosition(level), b = NodePosition(level + 1);
        for (int k = 1; k <= 3; ++k) {
            float t = k / 4.0f;
            auto* dot = MakeImage(_path, "Dot", RectSpec::At(anchor::BottomLeft, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, {26, 26}),
                                  "map_node");
            dot->Tint = {1, 1, 1, kDotAlpha};
        }
    }
    // Beyond the last released level: a lock where the next chapter will come.
    _end = MakeImage(Scroll->Content, "ComingSoonMark", RectSpec::At(anchor::BottomLeft, NodePosition(levels + 1), {150, 150}), "lock")->Owner();
    _end->AddComponent<UiGroupAlpha>();
    _faded.push_back(_end);
    _fadedAt = -1;
}

void UiMainMap::BuildBackgrounds(const std::vector<MapEpisode>& chapters, float length) {
    // Each chapter's picture runs from half a step below its first level to half a step below the
    // next chapter's, and fades in over the one below across kBlend around that line.
    auto seam = [&](size_t e) { return NodePosition(chapters[e].StartLevel).y - kStep / 2; };
    for (size_t e = 0; e < chapters.size(); ++e) {
        const float lower = e == 0 ? 0 : seam(e);
        const float upper = e + 1 < chapters.size() ? seam(e + 1) : length;
        if (upper <= lower) continue;
        const float from = e == 0 ? 0 : lower - kBlend / 2;
        const float to = e + 1 < chapters.size() ? upper + kBlend / 2 : length;
        auto* picture = MakeImage(_bgs, "Episode" + std::to_string(chapters[e].StartLevel), Band(from, to - from), chapters[e].Bg);
        if (e > 0) picture->FadeBottom = kBlend;
    }
}

void UiMainMap::BuildStory(const MapEpisode& chapter, int lastLevel) {
    if (chapter.Story.empty() || !UiArt::Has(GetEngine(), chapter.Story)) return;
    // Beside the chapter's first levels, on the side the path leaves free: the spot among its
    // first levels (and halfway between them) farthest from every node near it.
    const int first = chapter.StartLevel, last = std::min(lastLevel, first + 5);
    float bestClearance = -1;
    eng::Vec2 best = NodePosition(first);
    for (int level = first; level <= last; ++level)
        for (float half : {0.0f, 0.5f})
            for (float x : {340.0f, 740.0f}) {
                const eng::Vec2 at{x, NodePosition(level).y + half * kStep};
                float clearance = 1e9f;
                for (int other = std::max(1, first - 3); other <= std::min(Levels(), last + 4); ++other) {
                    const eng::Vec2 n = NodePosition(other);
                    const float dx = std::max(std::abs(n.x - at.x) - kStorySize.x / 2, 0.0f);
                    const float dy = std::max(std::abs(n.y - at.y) - kStorySize.y / 2, 0.0f);
                    clearance = std::min(clearance, std::hypot(dx, dy));
                }
                if (clearance > bestClearance) {
                    bestClearance = clearance;
                    best = at;
                }
            }
    auto* card = MakeImage(Scroll->Content, "Story" + std::to_string(first), RectSpec::At(anchor::BottomLeft, best, kStorySize), "panel_light", true);
    MakeImage(card->Owner(), "Picture", RectSpec::Fill(10), chapter.Story);
    card->Owner()->AddComponent<UiGroupAlpha>();
    // Under the nodes and the marker, over the path.
    card->Owner()->SetSiblingIndex(_path->SiblingIndex() + 1);
    _stories.push_back(card->Owner());
    _faded.push_back(card->Owner());
}

eng::GameObject* UiMainMap::Node(int level) const {
    return level >= 1 && level <= Levels() ? _nodes[level - 1]->Owner() : nullptr;
}

void UiMainMap::OnNodeClick(int level) {
    if (level <= _levelIndex + 1) {
        if (CbNodeClick) CbNodeClick(level);
        return;
    }
    // A locked level says which win opens it, over the node, and its padlock shakes.
    eng::GameObject* node = Node(level);
    if (!node) return;
    if (UiHierarhy* root = UiHierarhy::Instance())
        root->ShowHintSync(eng::Format(Loc::Text("map.locked"), {std::to_string(level - 1), std::to_string(level)}), CanvasCenter(node).y + 150);
    Wiggle(node->Find("Lock"), 14, 2, 0.06f);
}

void UiMainMap::Redraw(int levelIndex) {
    _levelIndex = levelIndex;
    for (int i = 0; i < Levels(); ++i) {
        UiButton* b = _nodes[i];
        const int level = i + 1;
        const bool passed = level <= levelIndex, current = level == levelIndex + 1;
        b->Sprite = current ? "map_node_current" : passed ? "map_node" : "map_node_locked";
        SetImage(b->Face, b->Sprite);
        b->Owner()->Find("Done")->SetActive(passed);
        b->Owner()->Find("Lock")->SetActive(!passed && !current);
    }
    auto& tw = GetEngine().Tweens();
    if (_marker) tw.KillAll(_marker);
    eng::GameObject* node = Node(levelIndex + 1);
    if (!node) {
        if (_marker) _marker->SetActive(false);
        return;
    }
    if (!_marker) {
        _marker = MakeImage(Scroll->Content, "Current", RectSpec::At(anchor::BottomLeft, {0, 0}, {76, 76}), "star")->Owner();
        _marker->AddComponent<UiGroupAlpha>();
        _faded.push_back(_marker);
    }
    // A star bobbing over the next level to play.
    const eng::Vec2 p = NodePosition(levelIndex + 1);
    RectOf(_marker)->SetAnchoredPosition({p.x, p.y + 96});
    _marker->SetActive(true);
    _marker->SetAsLastSibling();
    tw.LocalMoveY(_marker, _marker->LocalPosition.y + 22, 0.55f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    _fadedAt = -1;
}

void UiMainMap::ScrollToLevel(int level) {
    if (!Scroll) return;
    level = std::clamp(level, 1, std::max(1, Levels()));
    // The offset counts from the content's top; nodes are placed from its bottom.
    Scroll->CenterOn(ContentLength() - NodePosition(level).y + 120);
}

void UiMainMap::Tick(float, float) {
    if (!Owner()->ActiveInHierarchy() || !Scroll) return;
    FadeUnderBars();
}

void UiMainMap::FadeUnderBars() {
    for (eng::GameObject* o : _faded) {
        if (o == _marker && !_marker->ActiveSelf()) continue;
        // The marker bobs: it is measured at its resting place.
        const eng::GameObject* at = o == _marker ? Node(_levelIndex + 1) : o;
        if (!at) continue;
        const float v = Visibility(CanvasCenter(at).y + (o == _marker ? 96.0f : 0.0f));
        // Out of sight it takes no press either.
        if (o != _marker) o->SetActive(v > 0.02f);
        // A press tints a node's face for a moment: a part-faded one is faded again every frame.
        if (auto* alpha = o->GetComponent<UiGroupAlpha>(); alpha && (alpha->Alpha() != v || v < 1)) alpha->SetAlpha(v);
    }
    if (_fadedAt == Scroll->Offset()) return;
    _fadedAt = Scroll->Offset();
    for (eng::GameObject* dot : _path->Children())
        if (auto* r = dot->GetComponent<eng::SpriteRenderer>()) r->Tint.a = kDotAlpha * Visibility(CanvasCenter(dot).y);
}

}  // namespace m2::ui
