/*
 * Holds the designer's timing values for the game on the current thread and converts them to and
 * from JSON. TuningFile::Load finds the text, and Apply parses it, lets the from_json functions
 * fill copies and assigns the copies back once everything has passed. Unknown keys, negative
 * numbers and malformed curves end in a JsonValueError. The checks prepend the key they were
 * looking at, so an error gathers its path from the inside outwards before Apply adds the file
 * name.
 */
#include "match/TestTool.h"

#include <initializer_list>

#include "core/SaveLoad.h"
#include "engine/Error.h"
#include "engine/ThreadInstance.h"

namespace m2 {
namespace {

using ToolThread = eng::ThreadInstance<TestTool>;
using VarsThread = eng::ThreadInstance<TestVars>;

// A designer's typo must not pass silently as a default.
void RefuseUnknownKeys(const Json& j, std::initializer_list<const char*> known) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        // Compares the text of the keys. Only extra keys are refused; a known key that is absent
        // passes.
        for (const char* k : known) found = found || it.key() == k;
        if (!found) {
            JsonValueError e("unknown key");
            e.Prepend(it.key());
            throw e;
        }
    }
}

// Zero is allowed. The integer counts are cast to float to share this check.
void NotNegative(float value, const char* key) {
    if (value < 0) {
        JsonValueError e("must not be negative, found " + std::to_string(value));
        e.Prepend(key);
        throw e;
    }
}

void ReadEase(const Json& j, const char* key, eng::Ease& out) {
    auto it = j.find(key);
    // An absent key leaves out as it was.
    if (it == j.end()) return;
    // The type test runs first, so a number or null is reported under its key and never reaches
    // the string conversion.
    if (!it->is_string() || !eng::EaseFromName(it->get<std::string>(), out)) {
        JsonValueError e("expected an ease name such as \"Linear\" or \"InBack\", found " + it->dump());
        e.Prepend(key);
        throw e;
    }
}

// Uses the same four key names that DecodeCurve accepts; a name changed here has to change there
// too.
Json EncodeCurve(const eng::AnimationCurve& c) {
    Json a = Json::array();
    for (const auto& k : c.Keys)
        a.push_back(Json{{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
    return a;
}

// The fall's ease: progress from 0 at time 0 to 1 at time 1, times rising.
std::shared_ptr<const eng::AnimationCurve> DecodeCurve(const Json& j) {
    if (!j.is_array()) json::TypeError("an array of keys", j);
    auto curve = std::make_shared<eng::AnimationCurve>();
    for (size_t i = 0; i < j.size(); ++i) {
        // Each key has its own try so that its index joins the error path: a fault in the third
        // key is reported under [2].
        try {
            const Json& k = j[i];
            if (!k.is_object()) json::TypeError("an object", k);
            RefuseUnknownKeys(k, {"time", "value", "inTangent", "outTangent"});
            eng::Keyframe key;
            json::Read(k, "time", key.time);
            json::Read(k, "value", key.value);
            json::Read(k, "inTangent", key.inTangent);
            json::Read(k, "outTangent", key.outTangent);
            // Equal times are refused too, so no segment has zero length: times 0, 0.5, 0.5 fail
            // at index 2. The first key has nothing to be compared with.
            if (!curve->Keys.empty() && key.time <= curve->Keys.back().time)
                throw JsonValueError("times must rise from key to key");
            curve->Keys.push_back(key);
        } catch (JsonValueError& e) {
            // The exception is caught by reference and rethrown as the same object, which keeps
            // the prepended index.
            e.Prepend("[" + std::to_string(i) + "]");
            throw;
        }
    }
    // Has to come before front() and back(), which are undefined on an empty vector; an empty
    // array ends here.
    if (curve->Keys.size() < 2) throw JsonValueError("needs at least two keys");
    const auto& first = curve->Keys.front();
    const auto& last = curve->Keys.back();
    // The ends are compared exactly, so a last time of 0.999 is refused. Values in between may
    // leave the range 0 to 1, as the default curve does with its 1.035.
    if (first.time != 0 || first.value != 0 || last.time != 1 || last.value != 1)
        throw JsonValueError("must start at time 0 with value 0 and end at time 1 with value 1");
    return curve;
}

}  // namespace

void TestTool::Start() { ToolThread::Begin(this); }
TestTool* TestTool::Instance() { return ToolThread::Instance(); }
void TestTool::Reset() { ToolThread::Reset(); }

const TestTool& TestTool::Current() {
    if (TestTool* t = Instance()) return *t;
    // One object per thread, built at the first call that finds no instance and kept until the
    // thread ends, so the returned reference stays valid on that thread. Values loaded into
    // another TestTool do not show up in it.
    static thread_local TestTool defaults;
    return defaults;
}

// The built-in curve keeps the rules DecodeCurve sets for one from a file: it runs from 0 at time
// 0 to 1 at time 1, and its times rise (0, 0.78, 0.89, 1).
std::shared_ptr<const eng::AnimationCurve> TestToolValues::DefaultJumpCurve() {
    // Speeds up like a dropped piece, passes its cell by a hair and settles back.
    static const eng::AnimationCurve curve(std::vector<eng::Keyframe>{
        {0.0f, 0.0f, 0.0f, 0.2f},
        {0.78f, 1.0f, 2.6f, 1.2f},
        {0.89f, 1.035f, 0.0f, 0.0f},
        {1.0f, 1.0f, -0.6f, 0.0f},
    });
    // A copy of its own for every set of values: each fall holds the curve it eases by, and the
    // boards of several threads sharing one would all count their holds on the same count.
    return std::make_shared<const eng::AnimationCurve>(curve);
}

void TestVars::Start() { VarsThread::Begin(this); }
TestVars* TestVars::Instance() { return VarsThread::Instance(); }
void TestVars::Reset() { VarsThread::Reset(); }

const TestVars& TestVars::Current() {
    if (TestVars* t = Instance()) return *t;
    // As in TestTool::Current, each thread falls back to defaults of its own.
    static thread_local TestVars defaults;
    return defaults;
}

void to_json(Json& j, const TestToolValues& v) {
    json::Write(j, "Duration", v.Duration);
    json::Write(j, "DestroyDelay", v.DestroyDelay);
    json::Write(j, "FlyDuration", v.FlyDuration);
    json::Write(j, "LinearFlyCount", v.LinearFlyCount);
    // The test keeps a null pointer from being dereferenced; a set without a curve is written as
    // null.
    j["JumpCurve"] = v.JumpCurve ? EncodeCurve(*v.JumpCurve) : Json(nullptr);
    json::Write(j, "BombExplotionDuration", v.BombExplotionDuration);
    json::Write(j, "BombExplosionCascadDelay", v.BombExplosionCascadDelay);
    j["StartEase"] = eng::EaseName(v.StartEase);
    j["MoveEase"] = eng::EaseName(v.MoveEase);
}

void from_json(const Json& j, TestToolValues& v) {
    // A new field needs its name in this list as well as a read below, otherwise a file that uses
    // it is refused.
    RefuseUnknownKeys(j, {"Duration", "DestroyDelay", "FlyDuration", "LinearFlyCount", "JumpCurve", "BombExplotionDuration",
                          "BombExplosionCascadDelay", "StartEase", "MoveEase"});
    json::Read(j, "Duration", v.Duration);
    json::Read(j, "DestroyDelay", v.DestroyDelay);
    json::Read(j, "FlyDuration", v.FlyDuration);
    json::Read(j, "LinearFlyCount", v.LinearFlyCount);
    json::Read(j, "BombExplotionDuration", v.BombExplotionDuration);
    json::Read(j, "BombExplosionCascadDelay", v.BombExplosionCascadDelay);
    // The ranges are checked after the reads, on v itself, so v may already hold the bad value
    // when this throws. Callers that must keep their old values pass a copy, as TuningFile::Apply
    // does.
    for (auto [key, value] : {std::pair{"Duration", v.Duration}, {"DestroyDelay", v.DestroyDelay}, {"FlyDuration", v.FlyDuration},
                              {"BombExplotionDuration", v.BombExplotionDuration},
                              {"BombExplosionCascadDelay", v.BombExplosionCascadDelay}})
        NotNegative(value, key);
    NotNegative(static_cast<float>(v.LinearFlyCount), "LinearFlyCount");
    if (auto it = j.find("JumpCurve"); it != j.end()) {
        try {
            // The pointer is replaced only when decoding succeeds. The old curve lives on for as
            // long as someone else still holds it.
            v.JumpCurve = DecodeCurve(*it);
        } catch (JsonValueError& e) {
            e.Prepend("JumpCurve");
            throw;
        }
    }
    ReadEase(j, "StartEase", v.StartEase);
    ReadEase(j, "MoveEase", v.MoveEase);
}

void to_json(Json& j, const TestVarsValues& v) {
    json::Write(j, "BobmsExplosionOnEndInitialDelay", v.BobmsExplosionOnEndInitialDelay);
    json::Write(j, "BobmsExplosionOnEndDelay", v.BobmsExplosionOnEndDelay);
    json::Write(j, "BobmsExplosionTotal", v.BobmsExplosionTotal);
    json::Write(j, "ConstantTime", v.ConstantTime);
    json::Write(j, "ConstantTimeValue", v.ConstantTimeValue);
    json::Write(j, "bombsCount", v.bombsCount);
}

void from_json(const Json& j, TestVarsValues& v) {
    // The same rule as for TestToolValues: a field missing from this list cannot be set from a
    // file.
    RefuseUnknownKeys(j, {"BobmsExplosionOnEndInitialDelay", "BobmsExplosionOnEndDelay", "BobmsExplosionTotal", "ConstantTime",
                          "ConstantTimeValue", "bombsCount"});
    json::Read(j, "BobmsExplosionOnEndInitialDelay", v.BobmsExplosionOnEndInitialDelay);
    json::Read(j, "BobmsExplosionOnEndDelay", v.BobmsExplosionOnEndDelay);
    json::Read(j, "BobmsExplosionTotal", v.BobmsExplosionTotal);
    json::Read(j, "ConstantTime", v.ConstantTime);
    json::Read(j, "ConstantTimeValue", v.ConstantTimeValue);
    json::Read(j, "bombsCount", v.bombsCount);
    // ConstantTime is a flag and has no range to check; the count follows separately because it is
    // an integer.
    for (auto [key, value] : {std::pair{"BobmsExplosionOnEndInitialDelay", v.BobmsExplosionOnEndInitialDelay},
                              {"BobmsExplosionOnEndDelay", v.BobmsExplosionOnEndDelay},
                              {"BobmsExplosionTotal", v.BobmsExplosionTotal}, {"ConstantTimeValue", v.ConstantTimeValue}})
        NotNegative(value, key);
    NotNegative(static_cast<float>(v.bombsCount), "bombsCount");
}

void TuningFile::Load(const SaveLoad& files, TestTool& tool, TestVars& vars) {
    const std::string path = SaveLoad::ConfigFolder() + kName;
    // Cuts the five characters of ".json", so the loader is asked for a path ending in "tuning". A
    // kName with an extension of another length needs another number here.
    auto text = files.Resources().LoadText(path.substr(0, path.size() - 5));
    if (text) Apply(*text, path, tool, vars);
}

void TuningFile::Apply(const std::string& text, const std::string& fileName, TestTool& tool, TestVars& vars) {
    Json j = ParseJsonText(text, fileName);
    // Read into copies so that a bad file leaves the running values as they were.
    TestToolValues t = tool;
    TestVarsValues v = vars;
    try {
        if (!j.is_object()) json::TypeError("an object", j);
        RefuseUnknownKeys(j, {"TestTool", "TestVars"});
        json::Read(j, "TestTool", t);
        json::Read(j, "TestVars", v);
    } catch (...) {
        RethrowAsFileError(fileName);
    }
    // The casts assign just the value part and leave the component part, and vars.Gameplay, alone.
    // Both assignments stand after the last check, so an error under "TestVars" also keeps the new
    // "TestTool" values out.
    static_cast<TestToolValues&>(tool) = t;
    static_cast<TestVarsValues&>(vars) = v;
}

}  // namespace m2
