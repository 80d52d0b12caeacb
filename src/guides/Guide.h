#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Json.h"

namespace m2 {

// A cell or a position of a guide step, in whole units (positions are canvas pixels from the
// screen's centre, y up; cells are the board's column and row).
struct V2 {
    int x = 0;
    int y = 0;
    bool operator==(const V2&) const = default;
};
// A V2 with a rotation about the view axis, in degrees.
struct V3 {
    int x = 0;
    int y = 0;
    int z = 0;
    bool operator==(const V3&) const = default;
};
void to_json(Json& j, const V2& v);
void from_json(const Json& j, V2& v);
void to_json(Json& j, const V3& v);
void from_json(const Json& j, V3& v);

// Which dialog a step shows.
enum class DlgType { None = 0, Dlg = 1, Btn = 2, Baloon = 3 };
enum class GuideMode { Disabled = 0, Edit = 1, Play = 2 };

// One step of a guide, as its file holds it.
struct Guide {
    // Paths of names from below the canvas down to each highlighted interface element.
    std::vector<std::vector<NullableString>> AddedUi;
    std::vector<V2> AddedChips;
    std::optional<V2> Head;
    // Both null when the step shows no dialog.
    std::optional<V2> DlgPos;
    std::optional<V2> DlgSize;
    // Never written; a file that has one only switches the editor's arrow toggle on.
    std::optional<V3> Arrow;
    std::vector<V3> Arrows;
    std::optional<V2> Finger;
    ::m2::DlgType DlgType = ::m2::DlgType::None;
    float ActivationDelay = 0;
    std::optional<std::vector<V2>> ActivationByTap;
    std::optional<std::string> ActivationByTarget;
};
void to_json(Json& j, const Guide& g);
void from_json(const Json& j, Guide& g);

// The longest a step may wait before it shows, in seconds.
constexpr float kMaxGuideDelay = 600;

// Positions, sizes and angles are kept as whole numbers, cut toward zero.
int TruncateToInt(float v);

// Step names: the level number in four digits ("0001"), then "_2", "_3"... for the later steps.
std::string GuideLevelName(int levelIndex);
std::string GuideStepName(const std::string& levelName, int step);

// What is wrong with a step on a board of width x height cells: the field and the reason
// ("AddedChips[2]: the cell (12, 3) is outside the 7 x 9 board"), or nothing.
std::optional<std::string> GuideFileError(const Guide& guide, int width, int height);
// Throws eng::Error "<file>: <field>: <reason>" when the step cannot be shown on such a board.
void CheckGuideStep(const Guide& guide, const std::string& file, int width, int height);
// A step file's text, read and checked: what the game does with a shipped step file. Throws
// eng::Error naming the file and the key (or the byte where the text stops being JSON).
Guide ParseGuideStep(std::string_view text, const std::string& file, int width, int height);

}  // namespace m2
