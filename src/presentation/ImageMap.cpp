#include "presentation/ImageMap.h"

#include "engine/Error.h"
#include "presentation/DictExtensions.h"

namespace m2 {
namespace {
struct State {
    eng::Handle<ImageMap> instance;
    std::map<std::string, const eng::Sprite*> map;
};
thread_local State tState;
}  // namespace

void ImageMap::Init() {
    tState = State{};
    tState.instance = this;
    for (const auto& [name, sprite] : kv) AddUnique(tState.map, name, sprite);
}

ImageMap* ImageMap::Instance() { return tState.instance.Get(); }
void ImageMap::Reset() { tState = State{}; }

const eng::Sprite* ImageMap::GetImage(const std::string& id) {
    auto it = tState.map.find(id);
    if (it == tState.map.end()) throw eng::Error(eng::Format("ImageMap : sprite name not found {0}", {id}));
    return it->second;
}

const eng::Sprite* ImageMap::Find(const std::string& id) { return SafeGet(tState.map, id, nullptr); }

}  // namespace m2
