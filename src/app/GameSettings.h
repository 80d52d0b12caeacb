#pragma once
#include <optional>
#include <string>

#include "core/Json.h"
#include "core/UiMode.h"

namespace eng {
class Resources;
}

namespace m2 {

// The designer's switches of the application controller, from "settings.json" at the top of the
// packaged content (read before the presentation, which it chooses, is known). A designer may
// point the game at a file of their own instead.
struct GameSettings {
    static constexpr const char* kResource = "settings";  // settings.json
    static constexpr const char* kFileName = "settings.json";

    NullableString Mode = "tests";  // "tests", "dev" or "prod"
    int LevelsLimit = 0;          // above 0: at most this many released levels
    int MaxChestStars = 10;
    bool CheatsEnabled = false;
    bool EditorEnabled = false;
    bool GuideEditorEnabled = false;
    bool Guides = true;           // the scene carries the tutorial guides
    NullableString Locale;        // empty: follow the system language

    // The shipped file, or the defaults when there is none; a file that cannot be read raises
    // an error naming it.
    static GameSettings Load(const eng::Resources& resources);
    static GameSettings LoadFile(const std::string& path);

    // "tests", "dev", "prod" (any case); nothing for another text.
    static std::optional<UiMode> ParseMode(const std::string& text);
    UiMode GetMode() const;
};

void to_json(Json& j, const GameSettings& v);
void from_json(const Json& j, GameSettings& v);

}  // namespace m2
