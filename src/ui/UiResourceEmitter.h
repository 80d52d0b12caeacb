#pragma once
#include <string>

#include "engine/Components.h"

namespace m2::ui {

// Rewards flying to their counter: a handful of icons leave a point, spread a little and fly to
// the target object, where they vanish.
class UiResourceEmitter : public eng::Component {
public:
    static constexpr int kMaxIcons = 8;

    // `fromCanvas` in canvas pixels; nothing flies when the target is gone.
    void Emit(const std::string& sprite, int count, eng::Vec2 fromCanvas, const eng::GameObject* target);
    int Flying() const;
};

}  // namespace m2::ui
