/*
 * Copies the designer's colour list into a map for the current thread and answers lookups from it,
 * so later changes to Kv have no effect.
 */
#include "presentation/ColorsMap.h"

#include <map>

#include "engine/ThreadInstance.h"
#include "presentation/DictExtensions.h"

namespace m2 {
namespace {
struct State {
    std::map<std::string, eng::Color> map;
};
using Thread = eng::ThreadInstance<ColorsMap, State>;
State& ThisThread() { return Thread::Get(); }
}  // namespace

void ColorsMap::Init() {
    // Opens the state that the loop fills.
    Thread::Begin(this);
    for (const auto& info : Kv) AddUnique(ThisThread().map, info.Name, info.Color);
}

ColorsMap* ColorsMap::Instance() { return Thread::Instance(); }
void ColorsMap::Reset() { Thread::Reset(); }
eng::Color ColorsMap::RGB_From(const std::string& name) { return SafeGet(ThisThread().map, name, eng::Color::Clear()); }

}  // namespace m2
