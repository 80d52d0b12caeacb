/*
 * Turns guide steps into JSON and back, and checks them against a board. Fields names each key of
 * a step once and hands it to a reader or a writer, so both directions share the same keys and
 * order. ParseGuideStep reads the text and passes the result to CheckGuideStep, which throws
 * whatever GuideFileError reports with the file's name in front.
 */
#include "guides/Guide.h"

#include <cmath>
#include <cstdio>

#include "engine/Error.h"

namespace m2 {

void to_json(Json& j, const V2& v) {
    json::Write(j, "x", v.x);
    json::Write(j, "y", v.y);
}
void from_json(const Json& j, V2& v) {
    json::Read(j, "x", v.x);
    json::Read(j, "y", v.y);
}
void to_json(Json& j, const V3& v) {
    json::Write(j, "x", v.x);
    json::Write(j, "y", v.y);
    json::Write(j, "z", v.z);
}
void from_json(const Json& j, V3& v) {
    json::Read(j, "x", v.x);
    json::Read(j, "y", v.y);
    json::Read(j, "z", v.z);
}

namespace {
// The one list of the file's fields, in file order, for reading and writing alike.
template <class G, class F>
void Fields(G& g, F&& f) {
    // G is deduced as const Guide when writing and as Guide when reading, so one body serves both.
    // A field left out here would be neither saved nor loaded.
    f("AddedUi", g.AddedUi);
    f("AddedChips", g.AddedChips);
    f("Head", g.Head);
    f("DlgPos", g.DlgPos);
    f("DlgSize", g.DlgSize);
    f("Arrow", g.Arrow);
    f("Arrows", g.Arrows);
    f("Finger", g.Finger);
    f("DlgType", g.DlgType);
    f("ActivationDelay", g.ActivationDelay);
    f("ActivationByTap", g.ActivationByTap);
    f("ActivationByTarget", g.ActivationByTarget);
}

constexpr int kMaxDialogSide = 4096;

std::string CellText(const V2& c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

std::optional<std::string> CellsError(const char* field, const std::vector<V2>& cells, int width, int height) {
    for (size_t i = 0; i < cells.size(); ++i) {
        const V2& c = cells[i];
        // Cells count from zero, so on a board 7 wide x runs from 0 to 6 and 7 is already outside.
        if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height)
            return std::string(field) + "[" + std::to_string(i) + "]: the cell " + CellText(c) + " is outside the " +
                   std::to_string(width) + " x " + std::to_string(height) + " board";
    }
    return std::nullopt;
}
}  // namespace

void to_json(Json& j, const Guide& g) { Fields(g, json::Writer{j}); }
void from_json(const Json& j, Guide& g) { Fields(g, json::Reader{j}); }

int TruncateToInt(float v) {
    // NaN and the infinities have no whole number, and casting them to int is undefined, as it is
    // for values beyond the int range caught below.
    if (!std::isfinite(v)) return 0;
    // A double holds both int limits exactly; a float would round 2147483647 up to 2147483648.
    const double t = std::trunc(static_cast<double>(v));
    if (t > 2147483647.0) return 2147483647;
    if (t < -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(t);
}

std::string GuideLevelName(int levelIndex) {
    char buf[16];
    // Four digits are a minimum, not a limit: index 0 gives "0001" and index 9999 gives "10000".
    std::snprintf(buf, sizeof buf, "%04d", levelIndex + 1);
    return buf;
}

std::string GuideStepName(const std::string& levelName, int step) {
    return step > 1 ? levelName + "_" + std::to_string(step) : levelName;
}

std::optional<std::string> GuideFileError(const Guide& guide, int width, int height) {
    // The checks stop at the first fault, so a step with several reports one at a time.
    if (auto e = CellsError("AddedChips", guide.AddedChips, width, height)) return e;
    if (guide.ActivationByTap)
        if (auto e = CellsError("ActivationByTap", *guide.ActivationByTap, width, height)) return e;
    // An enum object can hold a number that has no enumerator, so the range is tested on the plain
    // int.
    const int kind = static_cast<int>(guide.DlgType);
    if (kind < 0 || kind > 3) return "DlgType: " + std::to_string(kind) + " is not a dialog kind (0 none, 1 dialog, 2 with a button, 3 balloon)";
    if (guide.DlgSize) {
        const V2& s = *guide.DlgSize;
        if (s.x <= 0 || s.y <= 0 || s.x > kMaxDialogSide || s.y > kMaxDialogSide)
            return "DlgSize: " + CellText(s) + " is not a dialog size (1 to " + std::to_string(kMaxDialogSide) + " pixels a side)";
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(guide.ActivationDelay >= 0 && guide.ActivationDelay <= kMaxGuideDelay))
        return "ActivationDelay: " + std::to_string(guide.ActivationDelay) + " is not 0 to " + std::to_string(static_cast<int>(kMaxGuideDelay)) +
               " seconds";
    for (size_t i = 0; i < guide.AddedUi.size(); ++i)
        if (guide.AddedUi[i].empty()) return "AddedUi[" + std::to_string(i) + "]: the path is empty";
    return std::nullopt;
}

void CheckGuideStep(const Guide& guide, const std::string& file, int width, int height) {
    if (auto error = GuideFileError(guide, width, height)) throw eng::Error(file + ": " + *error);
}

Guide ParseGuideStep(std::string_view text, const std::string& file, int width, int height) {
    Guide guide = ParseJson<Guide>(text, file);
    CheckGuideStep(guide, file, width, height);
    return guide;
}

}  // namespace m2
