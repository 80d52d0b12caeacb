#pragma once
#include <vector>

#include "engine/Components.h"
#include "engine/Tween.h"

namespace m2::ui {

// Fades an object and everything below it as one: each image's and text's own alpha is kept
// and multiplied by the group's.
class UiGroupAlpha : public eng::Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    eng::TweenRef FadeTo(float alpha, float duration);

private:
    struct Entry {
        eng::ObjRef obj;
        eng::Color* tint;
        float base;
    };
    float& BaseOf(eng::GameObject* obj, eng::Color* tint);
    void Walk(eng::GameObject* obj, bool apply);
    std::vector<Entry> _entries;
    float _alpha = 1;
};

}  // namespace m2::ui
