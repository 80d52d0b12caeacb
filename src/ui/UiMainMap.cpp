#include "ui/UiMainMap.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

eng::Vec2 UiMainMap::NodePosition(int level) {
    // A gentle S-curve: the path swings across the screen twice every nine levels.
    const float i = static_cast<float>(level - 1);
    return {540 + 290 * std::sin(i * 0.7f), kBottom + i * kStep};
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

void UiMainMap::Init(int levels, const std::vector<MapEpisode>& episodes) {
    for (eng::GameObject* root : {_bgs, _path, _nodesRoot})
        for (eng::GameObject* c : std::vector<eng::GameObject*>(root->Children())) c->Destroy();
    if (_end) _end->Destroy();
    _nodes.clear();
    levels = std::max(levels, 0);
    // Nodes exist before the content is sized, so Levels() counts them for the length.
    for (int level = 1; level <= levels; ++level) {
        auto* b = MakeIconButton(_nodesRoot, "Level" + std::to_string(level), RectSpec::At(anchor::BottomLeft, NodePosition(level), {130, 130}),
                                 "map_node_locked");
        b->ClickSound.clear();
        MakeText(b->Owner(), "Text", RectSpec::Fill(20), std::to_string(level), TextStyle::Bright(style::Body));
        auto* check = MakeImage(b->Owner(), "Done", RectSpec::At(anchor::BottomRight, {-12, 12}, {60, 60}), "check");
        check->Owner()->SetActive(false);
        b->OnClick([this, level] {
            if (CbNodeClick) CbNodeClick(level);
        });
        _nodes.push_back(b);
    }
    const float length = ContentLength();
    Scroll->SetContentLength(length);

    // Each chapter's background runs from half a step below its first level to half a step below
    // the next chapter's; the last one reaches the top of the map.
    std::vector<MapEpisode> sorted = episodes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const MapEpisode& a, const MapEpisode& b) { return a.StartLevel < b.StartLevel; });
    for (size_t e = 0; e < sorted.size(); ++e) {
        float y0 = e == 0 ? 0 : NodePosition(sorted[e].StartLevel).y - kStep / 2;
        float y1 = e + 1 < sorted.size() ? NodePosition(sorted[e + 1].StartLevel).y - kStep / 2 : length;
        if (y1 <= y0) continue;
        MakeImage(_bgs, "Episode" + std::to_string(sorted[e].StartLevel), RectSpec{{0, 0}, {1, 0}, {0, y0}, {0, y1 - y0}, {0.5f, 0}},
                  sorted[e].Bg);
    }
    // Dots between consecutive nodes, the road the player walks.
    for (int level = 1; level < levels; ++level) {
        eng::Vec2 a = NodePosition(level), b = NodePosition(level + 1);
        for (int k = 1; k <= 3; ++k) {
            float t = k / 4.0f;
            auto* dot = MakeImage(_path, "Dot", RectSpec::At(anchor::BottomLeft, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, {26, 26}),
                                  "map_node");
            dot->Tint = {1, 1, 1, 0.75f};
        }
    }
    // Beyond the last released level: a lock where the next chapter will come.
    _end = MakeImage(Scroll->Content, "ComingSoonMark", RectSpec::At(anchor::BottomLeft, NodePosition(levels + 1), {150, 150}), "lock")->Owner();
}

eng::GameObject* UiMainMap::Node(int level) const {
    return level >= 1 && level <= Levels() ? _nodes[level - 1]->Owner() : nullptr;
}

void UiMainMap::Redraw(int levelIndex) {
    for (int i = 0; i < Levels(); ++i) {
        UiButton* b = _nodes[i];
        const int level = i + 1;
        const bool passed = level <= levelIndex, current = level == levelIndex + 1;
        b->Sprite = current ? "map_node_current" : passed ? "map_node" : "map_node_locked";
        SetImage(b->Face, b->Sprite);
        b->Owner()->Find("Done")->SetActive(passed);
    }
    auto& tw = GetEngine().Tweens();
    if (_marker) tw.KillAll(_marker);
    eng::GameObject* node = Node(levelIndex + 1);
    if (!node) {
        if (_marker) _marker->SetActive(false);
        return;
    }
    if (!_marker) _marker = MakeImage(Scroll->Content, "Current", RectSpec::At(anchor::BottomLeft, {0, 0}, {76, 76}), "star")->Owner();
    // A star bobbing over the next level to play.
    const eng::Vec2 p = NodePosition(levelIndex + 1);
    RectOf(_marker)->SetAnchoredPosition({p.x, p.y + 96});
    _marker->SetActive(true);
    _marker->SetAsLastSibling();
    tw.LocalMoveY(_marker, _marker->LocalPosition.y + 22, 0.55f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
}

void UiMainMap::ScrollToLevel(int level) {
    if (!Scroll) return;
    level = std::clamp(level, 1, std::max(1, Levels()));
    // The offset counts from the content's top; nodes are placed from its bottom.
    Scroll->CenterOn(ContentLength() - NodePosition(level).y + 120);
}

}  // namespace m2::ui
