/*
 * Writes the events of two analytics services as JSON lines into one shared, rotating file. The
 * event service holds its events back until its dependency check has answered, then writes or
 * refuses them. The economy service needs Initialize and then StartTracking before it sends
 * anything. Both end in AnalyticsLog::Write, which raises an error when the file cannot be
 * written.
 */
#include "services/local/LocalAnalytics.h"

#include <fstream>

#include "engine/Clock.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "services/local/LocalHost.h"

namespace m2 {

namespace fs = std::filesystem;

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

// Generation 0 is the file being written; higher numbers are older, so 2 gives
// "analytics.2.jsonl".
fs::path AnalyticsLog::File(int generation) const {
    if (generation == 0) return _options.Folder / kFile;
    return _options.Folder / ("analytics." + std::to_string(generation) + ".jsonl");
}

bool AnalyticsLog::CanWrite() const {
    // A log that is switched off has nothing to write, so it does not fail the dependency check.
    if (!_options.Enabled) return true;
    // Opening for append tests the real file without harming its content, and creates it when
    // missing.
    std::ofstream out(File(), std::ios::binary | std::ios::app);
    return static_cast<bool>(out);
}

// With KeptFiles 3, file 3 is deleted, 2 becomes 3, 1 becomes 2 and the current file becomes 1.
// Going from the oldest down keeps a rename from landing on a file not yet moved. File errors go
// into ec and are not raised.
void AnalyticsLog::Rotate() {
    std::error_code ec;
    // With nothing to keep, the full file is simply dropped.
    if (_options.KeptFiles <= 0) {
        fs::remove(File(), ec);
        return;
    }
    fs::remove(File(_options.KeptFiles), ec);
    for (int g = _options.KeptFiles - 1; g >= 1; --g)
        if (fs::exists(File(g), ec)) fs::rename(File(g), File(g + 1), ec);
    fs::rename(File(), File(1), ec);
}

void AnalyticsLog::Write(const std::string& service, const std::string& event, const Json& parameters) {
    if (!_options.Enabled) return;
    Json line;
    line["time"] = _options.Clock ? eng::UtcClock::ToIso(_options.Clock->Now()) : std::string();
    line["service"] = service;
    line["event"] = event;
    line["parameters"] = parameters.is_null() ? Json::object() : parameters;
    const std::string text = line.dump() + "\n";
    std::error_code ec;
    const auto size = fs::file_size(File(), ec);
    // With MaxBytes 1024 and 1000 bytes on file, a line of 24 still fits and one of 25 rotates
    // first. A missing file sets ec and skips this. An empty file is not rotated, so a line longer
    // than the limit is still written whole.
    if (!ec && size > 0 && size + text.size() > static_cast<uintmax_t>(_options.MaxBytes)) Rotate();
    std::ofstream out(File(), std::ios::binary | std::ios::app);
    out << text;
    // Flushed before the check, so a failure to hand over buffered text is noticed here and not
    // lost when the stream closes.
    out.flush();
    if (!out) throw eng::Error(File().string() + ": cannot be written");
}

void LocalEventAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    // The answer comes a frame later, so done does not run inside the caller's own call.
    _host.NextFrame([this, done] {
        _checked = true;
        _status = _log.CanWrite() ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
        std::vector<Pending> waiting = std::move(_waiting);
        _waiting.clear();
        // The held events are written before done runs, so they precede whatever it logs. After a
        // failed check they are dropped.
        if (_status == DependencyStatus::Available)
            for (const Pending& p : waiting) _log.Write(kService, p.Name, p.Parameters);
        if (done) done(_status);
    });
}

void LocalEventAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // Events sent while collection is off are lost, not held for later.
    if (!_collecting) return;
    Json params = Json::object();
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { params[p.Name] = v; }, p.Value);
    if (!_checked) {
        _waiting.push_back({name, std::move(params)});
        return;
    }
    if (_status != DependencyStatus::Available) throw eng::Error(std::string("events not taken: ") + ToString(_status));
    _log.Write(kService, name, params);
}

void LocalEconomyAnalytics::Initialize(const std::string& appKey, const std::string& secretKey) {
    // Only the presence of both keys is checked here; neither is stored or written.
    if (appKey.empty() || secretKey.empty()) throw eng::Error("services.json: AppKey and SecretKey must both be set");
    _initialized = true;
}

void LocalEconomyAnalytics::StartTracking() {
    if (!_initialized) throw eng::Error("tracking started before the service was initialised");
    // Set before the first event, because Send refuses everything until tracking is on.
    _tracking = true;
    Send("session_start", Json::object());
}

void LocalEconomyAnalytics::Send(const std::string& event, const Json& parameters) {
    // Sending too early raises an error; unlike the event service, nothing is queued.
    if (!_tracking) throw eng::Error(event + " sent before tracking started");
    _log.Write(kService, event, parameters);
}

void LocalEconomyAnalytics::LevelUp(int level) { Send("level_up", {{"level", level}}); }

void LocalEconomyAnalytics::CurrencyAccrual(double amount, const std::string& name, CurrencyType type) {
    Send("currency_accrual", {{"amount", amount}, {"name", name}, {"type", type == CurrencyType::Earned ? "earned" : "spent"}});
}

void LocalEconomyAnalytics::InAppPurchase(const std::string& purchaseId, const std::string& purchaseType, int amount,
                                          const std::map<std::string, int>& resources) {
    // Resources are nested as an object from id to count, {} when there are none.
    Json map = Json::object();
    for (const auto& [id, count] : resources) map[id] = count;
    Send("in_app_purchase", {{"purchase_id", purchaseId}, {"purchase_type", purchaseType}, {"amount", amount}, {"resources", map}});
}

}  // namespace m2
