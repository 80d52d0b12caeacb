#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Components.h"

namespace m2::ui {

class UiScrollView;
class UiButton;

// One chapter of the map: its levels from StartLevel (1-based) on, drawn over its background.
struct MapEpisode {
    int StartLevel = 1;
    std::string Bg;
};

// The scrolling level map: a winding path of level nodes from level 1 at the bottom upwards,
// over the chapters' backgrounds, with the next level to play marked. Nodes are named
// "Level<N>" under "Scroll/Content/Nodes".
class UiMainMap : public eng::Component {
public:
    static constexpr float kStep = 150;       // canvas pixels between two levels, upwards
    static constexpr float kBottom = 560;     // level 1 above the bottom bar and the play button
    static constexpr float kTopMargin = 520;  // room above the last level for the top bar

    UiScrollView* Scroll = nullptr;
    // A click on a node, with its 1-based level number.
    std::function<void(int level)> CbNodeClick;

    void Build();
    // Lays out `levels` nodes over the chapters (ordered by start level).
    void Init(int levels, const std::vector<MapEpisode>& episodes);
    // Marks passed, current and locked levels; `levelIndex` is the 0-based next level.
    void Redraw(int levelIndex);
    void ScrollToLevel(int level);

    int Levels() const { return static_cast<int>(_nodes.size()); }
    eng::GameObject* Node(int level) const;
    // The node's centre from the content's bottom, in canvas pixels.
    static eng::Vec2 NodePosition(int level);

private:
    float ContentLength() const;
    std::vector<UiButton*> _nodes;
    eng::GameObject* _bgs = nullptr;
    eng::GameObject* _path = nullptr;
    eng::GameObject* _nodesRoot = nullptr;
    eng::GameObject* _end = nullptr;
    eng::GameObject* _marker = nullptr;
};

}  // namespace m2::ui
