/*
 * Copies the designer's name and sprite pairs into a map kept per thread, which the static lookups
 * read. Init has to run before them.
 */
#include "presentation/ImageMap.h"

#include "engine/Error.h"
#include "engine/ThreadInstance.h"
#include "presentation/DictExtensions.h"

namespace m2 {
namespace {
struct State {
    // Holds bare pointers and frees nothing, so the sprites must outlive the map.
    std::map<std::string, const eng::Sprite*> map;
};
using Thread = eng::ThreadInstance<ImageMap, State>;
State& ThisThread() { return Thread::Get(); }
}  // namespace

void ImageMap::Init() {
    Thread::Begin(this);
    for (const auto& [name, sprite] : kv) AddUnique(ThisThread().map, name, sprite);
}

ImageMap* ImageMap::Instance() { return Thread::Instance(); }
void ImageMap::Reset() { Thread::Reset(); }

const eng::Sprite* ImageMap::GetImage(const std::string& id) {
    auto it = ThisThread().map.find(id);
    // Only a missing name raises: a name listed with a null sprite returns null.
    if (it == ThisThread().map.end()) throw eng::Error(eng::Format("ImageMap : sprite name not found {0}", {id}));
    return it->second;
}

const eng::Sprite* ImageMap::Find(const std::string& id) { return SafeGet(ThisThread().map, id, nullptr); }

}  // namespace m2
