#include "presentation/EasingsMap.h"

#include <map>

#include "presentation/DictExtensions.h"

namespace m2 {
namespace {
struct State {
    eng::Handle<EasingsMap> instance;
    std::map<std::string, Easing> map;
};
thread_local State tState;
}  // namespace

void EasingsMap::Init() {
    tState = State{};
    tState.instance = this;
    for (const auto& e : Kv) AddUnique(tState.map, e.Name, e);
}

EasingsMap* EasingsMap::Instance() { return tState.instance.Get(); }
void EasingsMap::Reset() { tState = State{}; }

const Easing* EasingsMap::Get(const std::string& name) {
    auto it = tState.map.find(name);
    return it == tState.map.end() ? nullptr : &it->second;
}

}  // namespace m2
