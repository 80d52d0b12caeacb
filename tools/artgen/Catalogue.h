#pragma once
// Which sprites the game needs: the fixed sets its code names and every sprite the content
// catalogues name.
#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct Wanted {
    std::string Folder;  // resource folder, e.g. "Art/chips"
    std::string Name;    // sprite name without extension
    std::string Source;  // who asks for it (for error messages)
    bool SecondGeneration = false;
};

std::vector<Wanted> FixedSprites();
// Every sprite name of content/*/Configs/chips_meta.json (ImageNameList, SubImage,
// FlyToTarget.Name) and targets_meta.json (Image). Throws std::runtime_error naming a file
// that cannot be read.
std::vector<Wanted> ContentSprites(const std::filesystem::path& contentDir);

}  // namespace artgen
