#pragma once
#include <string>

#include "core/Json.h"

namespace eng {
class Resources;
}

namespace m2 {

// The build's settings of the outside services ("services.json" at the top of the packaged
// content, like "settings.json"; a designer's content folder put first overrides it). The keys
// are given to their service and never written to the log or to any file of the game.
struct Settings {
    static constexpr const char* kResource = "services";
    static constexpr const char* kFileName = "services.json";

    // The second analytics service's application key and secret key.
    NullableString AppKey;
    NullableString SecretKey;
    // The advertisement service's game id (seven decimal digits).
    NullableString AdsGameId = "4613027";
    NullableString PushTopic = "match2_news";
    // "host:port" probed before a purchase; empty probes the local store's own address, so
    // purchases work without any network here.
    NullableString PingAddress;

    // The local services of this build.
    bool AnalyticsFile = true;           // write the events to "analytics.jsonl" in the storage folder
    int AnalyticsMaxBytes = 1 << 20;     // the file is rotated once it would grow past this
    int AnalyticsKeptFiles = 3;          // rotated files kept beside it
    float AdsReadySeconds = 3;           // an advertisement is ready this long after start and after each showing
    float AdsShowSeconds = 5;            // the length of one advertisement
    float StoreAnswerSeconds = 0.6f;     // the store's time to answer a confirmed payment
    int CrashReportsKept = 20;           // the newest crash reports kept in the crash folder

    // The shipped file, or the defaults when there is none; a file that cannot be read or holds
    // a value out of range raises an error naming it and the key.
    static Settings Load(const eng::Resources& resources);
};

void to_json(Json& j, const Settings& v);
void from_json(const Json& j, Settings& v);

}  // namespace m2
