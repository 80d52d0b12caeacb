/*
 * Loads sprites from resource folders into name maps, one set per thread. The static calls forward
 * to a thread's ImagesBase object, whose Init empties the map and lets the derived class's Load
 * refill it. Lookups find nothing until Init has run.
 */
#include "presentation/Images.h"

#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/ThreadInstance.h"

namespace m2 {
namespace {

class FolderImages : public ImagesBase {
protected:
    void Load(eng::Resources& res) override {
        // The mode is read at load time, so a later change of mode takes effect only with another
        // Init.
        for (const auto& folder : Images::Folders(GameMode::Current())) LoadFolder(res, folder);
    }
};

class EmptyImages : public ImagesBase {
protected:
    void Load(eng::Resources&) override {}
};

using FolderSet = eng::ThreadState<FolderImages>;
using EmptySet = eng::ThreadState<EmptyImages>;

}  // namespace

void ImagesBase::Init(eng::Resources& res) {
    // Without this, names from an earlier load that the new folders lack would still be found.
    _sprites.clear();
    Load(res);
}

const eng::Sprite* ImagesBase::Get(const std::string& name) const {
    auto it = _sprites.find(name);
    if (it == _sprites.end()) throw eng::Error(eng::Format("Images : image name not found {0}", {name}));
    return it->second;
}

const eng::Sprite* ImagesBase::Find(const std::string& name) const {
    auto it = _sprites.find(name);
    return it == _sprites.end() ? nullptr : it->second;
}

void ImagesBase::LoadFolder(eng::Resources& res, const std::string& folder) {
    eng::Log::Info("Images:load : " + folder);
    auto sprites = res.LoadSprites(folder);
    // Raised before this folder stores anything, but sprites from folders loaded earlier stay in
    // the map.
    if (sprites.empty()) throw eng::Error("no images by path : " + folder);
    // Plain assignment lets the last folder win: a name in both "Art/chips" and "V2/Art/chips2"
    // ends up with the sprite from the second.
    for (const eng::Sprite* s : sprites) _sprites[s->Name] = s;
}

std::vector<std::string> Images::Folders(UiMode mode) {
    if (mode != UiMode::Tests) return {"Art/chips", "V/Art/chips_grid_256x256"};
    return {"Art/chips",           "V2/Art/chips2",           "V2/Art/chips_112x112",
            "V2/Art/chips_112x112_02", "V2/Art/chips_112x112_03", "V2/Art/chips_112x112_04"};
}

void Images::Init(eng::Resources& res) { FolderSet::Get().Init(res); }
const eng::Sprite* Images::Get(const std::string& name) { return FolderSet::Get().Get(name); }
const eng::Sprite* Images::Find(const std::string& name) { return FolderSet::Get().Find(name); }
ImagesBase& Images::Base() { return FolderSet::Get(); }
void Images::Reset() { FolderSet::Reset(); }

void Images2::Init(eng::Resources& res) { EmptySet::Get().Init(res); }
// Raises for every name, since EmptyImages stores no sprites.
const eng::Sprite* Images2::Get(const std::string& name) { return EmptySet::Get().Get(name); }
ImagesBase& Images2::Base() { return EmptySet::Get(); }
void Images2::Reset() { EmptySet::Reset(); }

}  // namespace m2
