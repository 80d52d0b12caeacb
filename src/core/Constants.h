/*
 * Resolves the scene's layer names to numeric sorting-layer ids during compilation, so drawing
 * code compares plain integers. The assertions below stop the build when an id breaks the rule
 * that 0 means the default layer.
 */
#pragma once
#include "engine/SortingLayers.h"

namespace m2 {

// The board's sorting-layer ids, by the scene's layer names.
struct Constants {
    static constexpr int DefaultLayer = eng::SortingLayers::IdOf("Default");
    static constexpr int DiscoLayer = eng::SortingLayers::IdOf("disco");
    static constexpr int BgLayer = eng::SortingLayers::IdOf("bg");
    static constexpr int LianLayer = eng::SortingLayers::IdOf("lian");
    static constexpr int BubbleLayer = eng::SortingLayers::IdOf("bubbles");
    static constexpr int GuiFrontLayer = eng::SortingLayers::IdOf("gui_front");
    static constexpr int OverGuiLayer = eng::SortingLayers::IdOf("over_gui");
};

static_assert(Constants::DefaultLayer == 0, "pieces read a layer id of 0 as: keep the view's own layer");
// A board layer with id 0 would be taken for "keep the view's own layer", and its pieces would
// silently stay where they were.
static_assert(Constants::BgLayer > 0 && Constants::LianLayer > 0 && Constants::BubbleLayer > 0 && Constants::DiscoLayer > 0 &&
              Constants::GuiFrontLayer > 0 && Constants::OverGuiLayer > 0);

}  // namespace m2
