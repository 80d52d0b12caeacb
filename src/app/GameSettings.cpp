/*
 * Reads the application's settings from JSON and refuses values the game cannot use. Load and
 * LoadFile both parse the text and pass it through Checked, so an unknown mode or a chest size of
 * 0 stops with an error naming the file. They differ when the file is missing: Load gives the
 * defaults, LoadFile throws.
 */
#include "app/GameSettings.h"

#include <algorithm>
#include <cctype>

#include "engine/Error.h"
#include "engine/Resources.h"
#include "engine/Storage.h"

namespace m2 {

// One field list serves both directions: R is const when writing and mutable when reading, so a
// key added here is saved and loaded alike.
template <class R, class V>
static void GameSettingsFields(R& v, V&& field) {
    field("Mode", v.Mode);
    field("LevelsLimit", v.LevelsLimit);
    field("MaxChestStars", v.MaxChestStars);
    field("CheatsEnabled", v.CheatsEnabled);
    field("EditorEnabled", v.EditorEnabled);
    field("GuideEditorEnabled", v.GuideEditorEnabled);
    field("Guides", v.Guides);
    field("Locale", v.Locale);
}

void to_json(Json& j, const GameSettings& v) { GameSettingsFields(v, json::Writer{j}); }
void from_json(const Json& j, GameSettings& v) { GameSettingsFields(v, json::Reader{j}); }

namespace {
GameSettings Checked(GameSettings s, const std::string& file) {
    if (!GameSettings::ParseMode(s.Mode)) throw eng::Error(file + ": Mode: \"" + s.Mode + "\" is not tests, dev or prod");
    if (s.MaxChestStars <= 0) throw eng::Error(file + ": MaxChestStars: must be above 0");
    return s;
}
}  // namespace

GameSettings GameSettings::Load(const eng::Resources& resources) {
    auto text = resources.LoadText(kResource);
    if (!text) return {};
    return Checked(ParseJson<GameSettings>(*text, kFileName), kFileName);
}

GameSettings GameSettings::LoadFile(const std::string& path) {
    auto text = eng::Storage::ReadText(path);
    if (!text) throw eng::Error(path + ": settings file not found");
    return Checked(ParseJson<GameSettings>(*text, path), path);
}

std::optional<UiMode> GameSettings::ParseMode(const std::string& text) {
    std::string t = text;
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "tests") return UiMode::Tests;
    if (t == "dev") return UiMode::Dev;
    if (t == "prod") return UiMode::Prod;
    return std::nullopt;
}

UiMode GameSettings::GetMode() const { return ParseMode(Mode).value_or(UiMode::Tests); }

}  // namespace m2
