#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/Json.h"
#include "core/SaveLoad.h"

namespace m2 {

// One locale file ("Locale/en.json" in the configuration folder).
struct LocData {
    std::map<std::string, NullableString> Guide;// guide texts
    std::map<std::string, NullableString> Text; // every other text
};
void to_json(Json& j, const LocData& d);
void from_json(const Json& j, LocData& d);

// The texts of the current language. Lives on the thread of its game; Reset clears it.
class Loc {
public:
    // The locale a start chooses: a forced (designer-set) locale unchanged, else "ru" for a
    // Russian, Ukrainian or Belarusian system language, else "en".
    static std::string StartLocale(const std::string& forcedLocale, const std::string& systemLanguage);

    // Chooses the start locale from the system language (unless forced) and loads it. The
    // configuration files are read through `files`, which must outlive the game.
    static void Init(const SaveLoad& files, const std::string& forcedLocale = {});
    // Loads "Locale/<locale>.json" of the configuration folder, then runs the change callbacks.
    // A missing file raises "LoadJson: File not found: <path>"; the loaded language then stays.
    static void ChangeLanguage(const std::string& locale);

    // Nothing before the first load; a missing key gives "<key>" and logs a warning.
    static std::optional<std::string> Get(const std::string& id);
    static std::optional<std::string> GetGuide(const std::string& id);
    // Get, with nothing as an empty text (for texts set by code).
    static std::string Text(const std::string& id) { return Get(id).value_or(std::string{}); }

    static const std::optional<LocData>& Data();
    static const std::string& Locale();  // empty before the first load

    // Callbacks run after each load; the id removes one (a listener must go before it dies).
    static int AddOnLangChanged(std::function<void()> callback);
    static void RemoveOnLangChanged(int id);

    static void Reset();
};

}  // namespace m2
