#pragma once
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Sprite.h"
#include "engine/StringHash.h"

namespace eng {

// Read-only packaged content, addressed by path without extension ("v2/Configs/chips_meta").
// Several roots overlay each other: a name is taken from the first root that has it, so a
// designer's folder placed first overrides any file by name.
class Resources {
public:
    struct Entry {
        std::string Name;                // without extension
        std::filesystem::path File;      // full path
        std::string Extension;           // ".json", ".png", ...
    };

    explicit Resources(std::vector<std::filesystem::path> roots);

    // The text of a resource (".json", ".txt" or ".bytes" file), or nothing when absent.
    std::optional<std::string> LoadText(const std::string& name) const;
    bool Exists(const std::string& name) const;
    std::optional<std::filesystem::path> Resolve(const std::string& name, const std::vector<std::string>& extensions) const;
    // Files directly in a folder, merged over the roots, sorted by name.
    std::vector<Entry> List(const std::string& folder) const;
    // The sprites (PNG files) of a folder; loaded once and kept for the engine's lifetime.
    std::vector<const Sprite*> LoadSprites(const std::string& folder);
    // One sprite of a folder by name (the folder is loaded once); null when absent.
    const Sprite* FindSprite(const std::string& folder, const std::string& name);

    const std::vector<std::filesystem::path>& Roots() const { return _roots; }

    // MATCH2_CONTENT (roots separated by ':'), else the build's generated and committed content.
    static std::vector<std::filesystem::path> DefaultRoots();
    // Width and height from a PNG header; false when the file is not a PNG.
    static bool ReadPngSize(const std::filesystem::path& file, int& w, int& h);

private:
    std::vector<std::filesystem::path> _roots;
    std::deque<Sprite> _sprites;
    std::map<std::string, std::vector<const Sprite*>> _spriteFolders;
    // Hashed: pieces and effects look their sprites up by name as they are made.
    using SpriteIndex = std::unordered_map<std::string, const Sprite*, StringHash, std::equal_to<>>;
    std::unordered_map<std::string, SpriteIndex, StringHash, std::equal_to<>> _spriteIndex;
    struct RecentFolder {
        std::string Folder;
        SpriteIndex* Index = nullptr;
    };
    // Points into this object's own index: a copy starts without it.
    struct RecentFolders {
        RecentFolder Items[3];
        RecentFolders() = default;
        RecentFolders(const RecentFolders&) {}
        RecentFolders& operator=(const RecentFolders&) {
            for (auto& i : Items) i = {};
            return *this;
        }
    };
    RecentFolders _recentFolders;
};

}  // namespace eng
