#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/UiMode.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"

namespace m2 {

// Sprites by name, loaded from resource folders. A later folder overrides an earlier one name by
// name, so a presentation's own sheet replaces the shared one.
class ImagesBase {
public:
    virtual ~ImagesBase() = default;

    void Init(eng::Resources& res);
    // Raises "Images : image name not found <name>".
    const eng::Sprite* Get(const std::string& name) const;
    // Null when missing.
    const eng::Sprite* Find(const std::string& name) const;
    size_t Count() const { return _sprites.size(); }
    void Clear() { _sprites.clear(); }

protected:
    virtual void Load(eng::Resources& res) = 0;
    // Logs the folder; a folder without sprites raises "no images by path : <folder>".
    void LoadFolder(eng::Resources& res, const std::string& folder);

private:
    std::map<std::string, const eng::Sprite*> _sprites;
};

// The piece and effect sprites of the running game (one per game thread).
class Images {
public:
    // The folders Init loads, in order, for a presentation mode.
    static std::vector<std::string> Folders(UiMode mode);
    // Loads the folders of the current mode from the engine's resources.
    static void Init(eng::Resources& res);
    static const eng::Sprite* Get(const std::string& name);
    static const eng::Sprite* Find(const std::string& name);
    static ImagesBase& Base();
    static void Reset();
};

// A second sprite map whose loader loads nothing: it stays empty.
class Images2 {
public:
    static void Init(eng::Resources& res);
    static const eng::Sprite* Get(const std::string& name);
    static ImagesBase& Base();
    static void Reset();
};

}  // namespace m2
