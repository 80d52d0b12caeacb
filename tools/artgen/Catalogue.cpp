/*
 * Builds the list of sprites to draw from two sources: names written out in code and names read
 * from the content's JSON catalogues. FixedSprites crosses the piece colours with suffixes and
 * folders and then adds literal name lists, while ContentSprites walks two config folders and
 * passes candidate values through AddName. Both return entries that carry a folder, a name and a
 * text saying who asked. Neither removes duplicates, so the caller has to merge repeated folder
 * and name pairs. Nothing here checks whether a name can be drawn.
 */
#include "Catalogue.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "Art.h"

namespace artgen {
namespace fs = std::filesystem;
namespace {

// An unopenable file and malformed JSON both end as std::runtime_error with the path in front,
// because the parser's own message knows only a position in the text and not which file it came
// from.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str());
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

// Accepts any JSON value and silently drops numbers, nulls and empty strings, so callers need not
// check optional fields first. The last member is left out of the braces, so content names keep
// SecondGeneration false.
void AddName(std::vector<Wanted>& out, const nlohmann::json& v, const std::string& source) {
    if (v.is_string() && !v.get<std::string>().empty()) out.push_back({"Art/chips", v.get<std::string>(), source});
}

}  // namespace

std::vector<Wanted> FixedSprites() {
    std::vector<Wanted> w;
    // The gen2 flag travels with the entry and later selects the drawing function. The V2 folders
    // pass true; "V/Art/chips_grid_256x256" leaves it false and so gets the same drawing as the
    // plain piece in Art/chips.
    auto add = [&](const std::string& folder, const std::string& name, bool gen2 = false) {
        w.push_back({folder, name, "the game's fixed sprite set", gen2});
    };
    const std::string chips = "Art/chips";
    // Each colour yields 15 entries: 3 for the plain piece, 6 for the three suffixes ending in C
    // in two folders, 2 for _disco, and 4 that exist in Art/chips alone.
    for (const auto& c : PieceColours()) {
        add(chips, c);
        add("V/Art/chips_grid_256x256", c);
        add("V2/Art/chips2", c, true);
        for (const char* kind : {"_rocketC", "_bombC", "_discoC"}) {
            add(chips, c + kind);
            add("V2/Art/chips_112x112", c + kind, true);
        }
        add(chips, c + "_disco");
        add("V2/Art/chips_112x112_03", c + "_disco", true);
        add(chips, c + "_balloon");
        add(chips, c + "_egg");
        add(chips, "linked_" + c);
        add(chips, c + "_box");
    }
    for (const char* b : {"hrocket", "vrocket", "bomb"}) {
        add(chips, b);
        add("V2/Art/chips_112x112_02", b, true);
    }
    add(chips, "disco");
    // The name "any" is also in the Art/chips list below. Both entries survive merging because
    // requests are told apart by folder and name together.
    add("V2/Art/chips_112x112_04", "any", true);
    for (const char* n : {"any", "hole", "monkey", "duck", "jelly", "jelly_2", "chest", "chest_2", "chest_3", "chest_open", "linked_counter", "linked",
                          "box", "box_2", "box_3", "box2", "metal_box", "balloon", "egg", "egg_2", "bubble", "bubble_2", "cloud",
                          "cell", "cell_2", "hat", "pinyata", "big_pinyata", "pearl", "opened_pearl", "watermelon",
                          "opened_watermelon", "lamp", "light_lamp", "cans", "bottles", "basket2", "basket3", "basket5",
                          "lianI", "lian_", "lianL", "lian_I", "lian_lb", "lian_br", "block_counter", "bottles_item",
                          "cans_item", "pearl_item"})
        add(chips, n);

    const std::string fx = "Art/fx";
    for (const auto& c : PieceColours()) {
        add(fx, "fx_" + c);
        add(fx, "fx_shard_" + c);
        for (const char* b : {"_box", "_balloon", "_egg"}) add(fx, "fx_" + c + b);
    }
    for (const char* n : {"box", "box2", "metal_box", "balloon", "egg", "duck", "cell", "bubble", "hat", "jelly", "pinyata",
                          "opened_pearl", "watermelon", "light_lamp", "rocket", "rocketStart", "rocketEnd", "bomb", "bomb7x7",
                          "disco", "discoRay", "discoStrike", "discoHit", "underChip", "booster1", "booster2Fx", "booster3Fx", "booster4Fx",
                          "boosterHighlightFx", "rocketCompilation", "uiOnTargetFlyIn", "uiOnTarget", "uiOnStar",
                          "ChipExplosion", "trail", "spark", "star", "on_win_trail", "on_win_trail_start",
                          "on_win_trail_end"})
        add(fx, std::string("fx_") + n);
    // The std::string wrapper is needed because a literal and a const char* cannot be added with
    // +.
    for (const char* n : {"0", "5", "1_1", "1_2", "1_3", "1_4", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "4_1",
                          "4_2", "4_3", "4_4"})
        add(fx, std::string("border_") + n);

    const std::string ui = "Art/ui";
    for (const char* c : {"green", "blue", "orange", "red", "violet", "yellow", "grey"}) {
        add(ui, std::string("button_") + c);
        add(ui, std::string("button_") + c + "_pressed");
    }
    for (const char* n : {"panel", "panel_dark", "panel_light", "panel_popup", "panel_header", "bar_bg", "bar_fill",
                          "bar_fill_gold", "coin", "heart", "star", "star_empty", "settings", "sound", "sound_off", "music",
                          "music_off", "shop", "home", "close", "lock", "play", "plus", "check", "booster_single",
                          "booster_vertical", "booster_horizontal", "booster_randomize", "prelevel_bomb", "prelevel_rocket",
                          "prelevel_disco", "chest_stars", "chest_stars_open", "chest_glow", "map_node", "map_node_locked", "map_node_current", "episode_bg_1",
                          "episode_bg_2", "episode_bg_3", "episode_bg_4", "episode_story_1", "episode_story_2", "episode_story_3", "episode_story_4", "event_levelUp", "event_challenge",
                          "event_firstOffer", "event_specialOffer", "icon_coins", "icon_hearts", "icon_infinite_heart",
                          "icon_booster_single", "icon_booster_vertical", "icon_booster_horizontal",
                          "icon_booster_randomize", "icon_prelevel_bomb", "icon_prelevel_rocket", "icon_prelevel_disco",
                          "challenge_rocket", "challenge_bomb", "challenge_disco", "guide_head", "guide_finger", "guide_arrow",
                          "guide_balloon", "guide_balloon_tail", "guide_handle", "guide_rotate", "guide_frame"})
        add(ui, n);
    return w;
}

// A catalogue that does not exist is skipped, while one that exists but cannot be read or parsed
// throws from ReadJson. A directory holding neither catalogue therefore gives an empty list and no
// error.
std::vector<Wanted> ContentSprites(const fs::path& contentDir) {
    std::vector<Wanted> out;
    for (const char* config : {"v/Configs", "v2/Configs"}) {
        fs::path chips = contentDir / config / "chips_meta.json";
        if (fs::exists(chips)) {
            nlohmann::json j = ReadJson(chips);
            std::string src = chips.string();
            for (auto& [id, meta] : j.items()) {
                if (!meta.is_object()) continue;
                // The list counts only when it is an array; a bare string here is ignored, unlike
                // SubImage, which is read as one value. The source text names the entry and field,
                // so a message about an unknown sprite points to the exact place in the catalogue.
                if (auto it = meta.find("ImageNameList"); it != meta.end() && it->is_array())
                    for (const auto& n : *it) AddName(out, n, src + " (" + id + ".ImageNameList)");
                if (auto it = meta.find("SubImage"); it != meta.end()) AddName(out, *it, src + " (" + id + ".SubImage)");
                // The name sits one level deeper, so both the object and its Name field must be
                // present before anything is added.
                if (auto it = meta.find("FlyToTarget"); it != meta.end() && it->is_object())
                    if (auto n = it->find("Name"); n != it->end()) AddName(out, *n, src + " (" + id + ".FlyToTarget.Name)");
            }
        }
        fs::path targets = contentDir / config / "targets_meta.json";
        if (fs::exists(targets)) {
            nlohmann::json j = ReadJson(targets);
            for (auto& [id, meta] : j.items())
                if (meta.is_object())
                    if (auto it = meta.find("Image"); it != meta.end()) AddName(out, *it, targets.string() + " (" + id + ".Image)");
        }
    }
    return out;
}

}  // namespace artgen
