/*
 * Copies the designer's easings into a map for the current thread, keyed by their names, and looks
 * them up there.
 */
#include "presentation/EasingsMap.h"

#include <map>

#include "engine/ThreadInstance.h"
#include "presentation/DictExtensions.h"

namespace m2 {
namespace {
struct State {
    std::map<std::string, Easing> map;
};
using Thread = eng::ThreadInstance<EasingsMap, State>;
State& ThisThread() { return Thread::Get(); }
}  // namespace

void EasingsMap::Init() {
    Thread::Begin(this);
    for (const auto& e : Kv) AddUnique(ThisThread().map, e.Name, e);
}

EasingsMap* EasingsMap::Instance() { return Thread::Instance(); }
void EasingsMap::Reset() { Thread::Reset(); }

// The pointer leads into the map itself, so it must not be kept past Reset.
const Easing* EasingsMap::Get(const std::string& name) {
    auto it = ThisThread().map.find(name);
    return it == ThisThread().map.end() ? nullptr : &it->second;
}

}  // namespace m2
