#include "presentation/ColorsMap.h"

#include <map>

#include "presentation/DictExtensions.h"

namespace m2 {
namespace {
struct State {
    eng::Handle<ColorsMap> instance;
    std::map<std::string, eng::Color> map;
};
thread_local State tState;
}  // namespace

void ColorsMap::Init() {
    tState = State{};
    tState.instance = this;
    for (const auto& info : Kv) AddUnique(tState.map, info.Name, info.Color);
}

ColorsMap* ColorsMap::Instance() { return tState.instance.Get(); }
void ColorsMap::Reset() { tState = State{}; }
eng::Color ColorsMap::RGB_From(const std::string& name) { return SafeGet(tState.map, name, eng::Color::Clear()); }

}  // namespace m2
