/*
 * Holds the texts of the current language per thread and looks them up by id. Init stores the file
 * source and picks a locale, then ChangeLanguage loads that locale's JSON and calls the listeners,
 * so listeners added before Init hear of the first load too.
 */
#include "presentation/Loc.h"

#include <vector>

#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/SystemLanguage.h"
#include "engine/ThreadInstance.h"

namespace m2 {

void to_json(Json& j, const LocData& d) {
    json::Write(j, "Guide", d.Guide);
    json::Write(j, "Text", d.Text);
}

void from_json(const Json& j, LocData& d) {
    json::Read(j, "Guide", d.Guide);
    json::Read(j, "Text", d.Text);
}

namespace {

struct State {
    // Not owned: the object given to Init must live as long as ChangeLanguage may be called.
    const SaveLoad* files = nullptr;
    std::optional<LocData> data;
    std::string locale;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextId = 1;
};
using Thread = eng::ThreadState<State>;
State& ThisThread() { return Thread::Get(); }

// Returns nullopt while no data is loaded. An id missing from the table is logged and comes back
// in angle brackets, "play" as "<play>", so the gap shows on screen.
std::optional<std::string> Lookup(const std::map<std::string, NullableString> LocData::*table, const std::string& id) {
    if (!ThisThread().data) return std::nullopt;
    const auto& map = (*ThisThread().data).*table;
    if (auto it = map.find(id); it != map.end()) return it->second;
    eng::Log::Warning("Loc  : !<" + id + ">");
    return "<" + id + ">";
}

}  // namespace

std::string Loc::StartLocale(const std::string& forcedLocale, const std::string& systemLanguage) {
    if (!forcedLocale.empty()) return forcedLocale;
    if (systemLanguage == "ru" || systemLanguage == "uk" || systemLanguage == "be") return "ru";
    return "en";
}

void Loc::Init(const SaveLoad& files, const std::string& forcedLocale) {
    ThisThread().files = &files;
    ChangeLanguage(StartLocale(forcedLocale, eng::SystemLanguage()));
}

void Loc::ChangeLanguage(const std::string& locale) {
    if (!ThisThread().files) throw eng::Error("Loc : ChangeLanguage before Init");
    // The load comes first, so if it raises, the old data and locale both stay.
    ThisThread().data = ThisThread().files->MetaLoadFromFile<LocData>("Locale/" + locale + ".json");
    ThisThread().locale = locale;
    // A callback may add or remove listeners: call those present now and still registered.
    std::vector<int> ids;
    for (const auto& [id, cb] : ThisThread().listeners) ids.push_back(id);
    // Each id is searched for afresh. With listeners 1, 2 and 3, if the first removes 2 and adds
    // 4, only 1 and 3 are called.
    for (int id : ids) {
        for (const auto& [lid, cb] : ThisThread().listeners) {
            if (lid != id) continue;
            // Called through a copy, because a callback that removes itself would destroy the
            // stored function while it runs.
            auto call = cb;
            if (call) call();
            // The callback may have changed the list, so this inner loop must not go on.
            break;
        }
    }
}

std::optional<std::string> Loc::Get(const std::string& id) { return Lookup(&LocData::Text, id); }
std::optional<std::string> Loc::GetGuide(const std::string& id) { return Lookup(&LocData::Guide, id); }
const std::optional<LocData>& Loc::Data() { return ThisThread().data; }
const std::string& Loc::Locale() { return ThisThread().locale; }

int Loc::AddOnLangChanged(std::function<void()> callback) {
    // Ids count up and are not reused after a removal, so an old id can't remove a newer listener.
    int id = ThisThread().nextId++;
    ThisThread().listeners.emplace_back(id, std::move(callback));
    return id;
}

void Loc::RemoveOnLangChanged(int id) {
    std::erase_if(ThisThread().listeners, [id](const auto& l) { return l.first == id; });
}

void Loc::Reset() { Thread::Reset(); }

}  // namespace m2
