/*
 * Reads the services' settings from the packaged JSON and checks their ranges before anyone uses
 * them. One field list drives both reading and writing, so the two directions cannot drift apart.
 */
#include "services/Settings.h"

#include <algorithm>

#include "engine/Error.h"
#include "engine/Resources.h"

namespace m2 {

// R is Settings when reading and const Settings when writing; V is the matching JSON visitor. A
// new field needs a line here to be read or written at all.
template <class R, class V>
static void SettingsFields(R& v, V&& field) {
    field("AppKey", v.AppKey);
    field("SecretKey", v.SecretKey);
    field("AdsGameId", v.AdsGameId);
    field("PushTopic", v.PushTopic);
    field("PingAddress", v.PingAddress);
    field("AnalyticsFile", v.AnalyticsFile);
    field("AnalyticsMaxBytes", v.AnalyticsMaxBytes);
    field("AnalyticsKeptFiles", v.AnalyticsKeptFiles);
    field("AdsReadySeconds", v.AdsReadySeconds);
    field("AdsShowSeconds", v.AdsShowSeconds);
    field("StoreAnswerSeconds", v.StoreAnswerSeconds);
    field("CrashReportsKept", v.CrashReportsKept);
}

void to_json(Json& j, const Settings& v) { SettingsFields(v, json::Writer{j}); }
void from_json(const Json& j, Settings& v) { SettingsFields(v, json::Reader{j}); }

namespace {
void Require(bool ok, const char* key, const std::string& what) {
    // The message names file, key and rule, as in "services.json: AnalyticsKeptFiles: must be 0 to
    // 100".
    if (!ok) throw eng::Error(std::string(Settings::kFileName) + ": " + key + ": " + what);
}
}  // namespace

Settings Settings::Load(const eng::Resources& resources) {
    auto text = resources.LoadText(kResource);
    // No file is not an error: the defaults of the struct apply, without the checks below.
    if (!text) return {};
    Settings s = ParseJson<Settings>(*text, kFileName);
    // "4613027" passes; "461302" fails on its length and "46130x7" on its letter.
    Require(s.AdsGameId.size() == 7 && std::all_of(s.AdsGameId.begin(), s.AdsGameId.end(), [](char c) { return c >= '0' && c <= '9'; }),
            "AdsGameId", "must be seven decimal digits");
    Require(s.AnalyticsMaxBytes >= 1024, "AnalyticsMaxBytes", "must be at least 1024");
    Require(s.AnalyticsKeptFiles >= 0 && s.AnalyticsKeptFiles <= 100, "AnalyticsKeptFiles", "must be 0 to 100");
    Require(s.AdsReadySeconds >= 0 && s.AdsReadySeconds <= 600, "AdsReadySeconds", "must be 0 to 600");
    // Unlike the two waiting times around it, a showing may not last 0 seconds.
    Require(s.AdsShowSeconds > 0 && s.AdsShowSeconds <= 120, "AdsShowSeconds", "must be above 0 and at most 120");
    Require(s.StoreAnswerSeconds >= 0 && s.StoreAnswerSeconds <= 30, "StoreAnswerSeconds", "must be 0 to 30");
    Require(s.CrashReportsKept >= 1 && s.CrashReportsKept <= 1000, "CrashReportsKept", "must be 1 to 1000");
    return s;
}

}  // namespace m2
