/*
 * Finds content files over an ordered list of roots and turns PNG files into sprites. Resolve
 * looks up one name for the text and existence checks, going to disk each time; List merges a
 * whole folder. FindSprite goes from the recent folders to a hashed index, which it fills through
 * LoadSprites, itself cached by folder. Both caches hold plain pointers into this object's own
 * sprites.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Storage.h"

namespace eng {
namespace fs = std::filesystem;

Resources::Resources(std::vector<fs::path> roots) : _roots(std::move(roots)) {}

std::vector<fs::path> Resources::DefaultRoots() {
    std::vector<fs::path> roots;
    if (const char* env = std::getenv("MATCH2_CONTENT"); env && *env) {
        std::string s = env;
        size_t start = 0;
        while (start <= s.size()) {
            size_t colon = s.find(':', start);
            std::string part = s.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!part.empty()) roots.emplace_back(part);
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        // Empty parts were dropped, so "a::b" gives a and b, while a value of only colons gives no
        // roots, not the defaults.
        return roots;
    }
    roots.emplace_back(MATCH2_GENERATED_CONTENT_DIR);
    roots.emplace_back(MATCH2_CONTENT_DIR);
    return roots;
}

std::optional<fs::path> Resources::Resolve(const std::string& name, const std::vector<std::string>& extensions) const {
    // Refuses ".." anywhere in the name, so "a..b" is not found either.
    if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
    // Roots are the outer loop: a .txt file in the first root is found before a .json file in the
    // second.
    for (const auto& root : _roots) {
        for (const auto& ext : extensions) {
            fs::path p = root / (name + ext);
            std::error_code ec;
            if (fs::is_regular_file(p, ec)) return p;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    auto file = Resolve(name, {".json", ".txt", ".bytes"});
    if (!file) return std::nullopt;
    return Storage::ReadText(*file);
}

bool Resources::Exists(const std::string& name) const { return Resolve(name, {".json", ".txt", ".bytes", ".png"}).has_value(); }

std::vector<Resources::Entry> Resources::List(const std::string& folder) const {
    std::map<std::string, Entry> byName;
    if (folder.find("..") != std::string::npos) return {};
    for (const auto& root : _roots) {
        fs::path dir = root / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            if (!e.is_regular_file()) continue;
            Entry entry{e.path().stem().string(), e.path(), e.path().extension().string()};
            // The extension is part of the key, so a.json and a.png both stay. The map also gives
            // the sorted order, which directory iteration does not promise.
            byName.emplace(entry.Name + entry.Extension, entry);  // the first root wins
        }
    }
    std::vector<Entry> out;
    for (auto& [k, v] : byName) out.push_back(v);
    return out;
}

bool Resources::ReadPngSize(const fs::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char buf[24];
    if (!in.read(reinterpret_cast<char*>(buf), sizeof buf)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!std::equal(sig, sig + 8, buf)) return false;
    // PNG stores its numbers high byte first: bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640.
    auto be32 = [&](int at) { return (buf[at] << 24) | (buf[at + 1] << 16) | (buf[at + 2] << 8) | buf[at + 3]; };
    w = be32(16);
    h = be32(20);
    return w > 0 && h > 0;
}

std::vector<const Sprite*> Resources::LoadSprites(const std::string& folder) {
    // An empty result is remembered too, so files put in the folder later are not seen.
    if (auto it = _spriteFolders.find(folder); it != _spriteFolders.end()) return it->second;
    std::vector<const Sprite*> out;
    for (const auto& e : List(folder)) {
        if (e.Extension != ".png") continue;
        Sprite s;
        s.Name = e.Name;
        s.Path = e.File.string();
        if (!ReadPngSize(e.File, s.Width, s.Height)) continue;
        // Optional slicing, pivot and scale beside the image, in a text file "name.sprite".
        if (auto meta = Storage::ReadText(e.File.parent_path() / (e.Name + ".sprite"))) {
            std::istringstream is(*meta);
            std::string key;
            // An unknown key is skipped as one word and what follows it is read as the next key; a
            // value that does not parse ends the loop.
            while (is >> key) {
                if (key == "ppu") is >> s.PixelsPerUnit;
                else if (key == "border") is >> s.BorderL >> s.BorderB >> s.BorderR >> s.BorderT;
                else if (key == "pivot") is >> s.Pivot.x >> s.Pivot.y;
            }
        }
        // A deque leaves its elements in place when it grows at the end, so pointers already
        // handed out stay valid.
        _sprites.push_back(std::move(s));
        out.push_back(&_sprites.back());
    }
    _spriteFolders[folder] = out;
    return out;
}

}  // namespace eng

namespace eng {

const Sprite* Resources::FindSprite(const std::string& folder, const std::string& name) {
    // Views look in the same two or three folders over and over: the folders last asked for are
    // compared before the folder's name is hashed.
    SpriteIndex* index = nullptr;
    RecentFolder* recent = _recentFolders.Items;
    for (int i = 0; i < 3; ++i)
        if (recent[i].Index && recent[i].Folder == folder) {
            index = recent[i].Index;
            break;
        }
    if (!index) {
        auto it = _spriteIndex.find(folder);
        if (it == _spriteIndex.end()) {
            auto& fresh = _spriteIndex[folder];
            for (const Sprite* s : LoadSprites(folder)) fresh.emplace(s->Name, s);
            it = _spriteIndex.find(folder);
        }
        index = &it->second;
        // The map's nodes stay where they are, so the index may be kept.
        std::move_backward(recent, recent + 2, recent + 3);
        // The new folder goes in front and the last entry drops out: asking for A, B, C, D leaves
        // D, C, B. A hit above does not change the order.
        recent[0] = {folder, index};
    }
    auto found = index->find(name);
    return found == index->end() ? nullptr : found->second;
}

}  // namespace eng
