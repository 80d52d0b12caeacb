#pragma once
#include <string>
#include <vector>

namespace eng {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in [0, 1]; every curve maps 0 to 0 and 1 to 1.
float Evaluate(Ease ease, float t);
// "OutBack" -> Ease::OutBack; false when the name is unknown.
bool EaseFromName(const std::string& name, Ease& out);
const char* EaseName(Ease ease);

struct Keyframe {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

// A keyframed curve evaluated with cubic Hermite segments (the tangents are slopes).
// Before the first key and after the last the end values hold.
class AnimationCurve {
public:
    std::vector<Keyframe> Keys;

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys) : Keys(std::move(keys)) {}
    float Evaluate(float time) const;
    bool Empty() const { return Keys.empty(); }
    float Duration() const { return Keys.empty() ? 0 : Keys.back().time - Keys.front().time; }

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace eng
