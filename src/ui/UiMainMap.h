#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Components.h"

namespace m2::ui {

class UiScrollView;
class UiButton;

// One chapter of the map: its levels from StartLevel (1-based) on, drawn over its background,
// with its story picture beside its first levels.
struct MapEpisode {
    int StartLevel = 1;
    std::string Bg;
    std::string Story;
};

// The scrolling level map: a winding path of level nodes from level 1 at the bottom upwards,
// over the chapters' backgrounds (each fading into the next), with the next level to play
// marked and each chapter's story picture beside its first levels. Nodes are named "Level<N>"
// under "Scroll/Content/Nodes"; a locked one wears a padlock over its number and, tapped, says
// which level opens it. What scrolls fades out before it reaches the top bar or the play button.
class UiMainMap : public eng::Component {
public:
    static constexpr float kStep = 150;       // canvas pixels between two levels, upwards
    static constexpr float kBottom = 560;     // level 1 above the bottom bar and the play button
    static constexpr float kTopMargin = 520;  // room above the last level for the top bar
    static constexpr float kBlend = 480;      // height over which a chapter's picture fades into the next
    // Canvas heights where the map fades out under the interface: the bottom of the top bar and the
    // top of the play button, each with the room a node needs.
    static constexpr float kClearTop = 1740, kClearBottom = 400, kFade = 90;

    UiScrollView* Scroll = nullptr;
    // A click on an open node (passed or next), with its 1-based level number.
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
    // How much of something scrolled to canvas height `y` shows: 1 in the open part of the
    // screen, 0 under the bars.
    static float Visibility(float y);

    void OnAttach() override;
    void OnDestroy() override;
    void Tick(float dt, float unscaledDt) override;

private:
    float ContentLength() const;
    void BuildBackgrounds(const std::vector<MapEpisode>& chapters, float length);
    void BuildStory(const MapEpisode& chapter, int lastLevel);
    void OnNodeClick(int level);
    // Fades what scrolls by its height on the screen.
    void FadeUnderBars();
    std::vector<UiButton*> _nodes;
    std::vector<eng::GameObject*> _faded;    // nodes, stories and marks
    std::vector<eng::GameObject*> _stories;
    eng::GameObject* _bgs = nullptr;
    eng::GameObject* _path = nullptr;
    eng::GameObject* _nodesRoot = nullptr;
    eng::GameObject* _end = nullptr;
    eng::GameObject* _marker = nullptr;
    int _levelIndex = 0;
    float _fadedAt = -1;  // the scroll offset the fade was worked out for
};

}  // namespace m2::ui
