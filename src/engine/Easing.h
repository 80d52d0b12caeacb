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

// Every easing but the linear one (see Evaluate).
float EvaluateEased(Ease ease, float t);
// Eased progress for t in [0, 1]; every curve maps 0 to 0 and 1 to 1. Inline for the linear
// one, which the short falls of pieces ask for on every frame.
inline float Evaluate(Ease ease, float t) {
    if (ease == Ease::Linear) return t <= 0 ? 0.0f : (t >= 1 ? 1.0f : t);
    return EvaluateEased(ease, t);
}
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
    // Inline: falling pieces ask it on every frame.
    float Evaluate(float time) const {
        if (Keys.empty()) return 0;
        if (time <= Keys.front().time) return Keys.front().value;
        if (time >= Keys.back().time) return Keys.back().value;
        size_t i = 1;
        while (i < Keys.size() && Keys[i].time < time) ++i;
        const Keyframe& a = Keys[i - 1];
        const Keyframe& b = Keys[i];
        float dt = b.time - a.time;
        if (dt <= 0) return b.value;
        float t = (time - a.time) / dt;
        float t2 = t * t, t3 = t2 * t;
        float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
        return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
    }
    bool Empty() const { return Keys.empty(); }
    float Duration() const { return Keys.empty() ? 0 : Keys.back().time - Keys.front().time; }

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace eng
