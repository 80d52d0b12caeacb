// The designer-set piece views of ChipsMap, the border pieces and the event icons, as data.
// A view's body shows the sprite of its own name; child items hide or fly one by one.
#include "presentation/TemplateBuilders.h"

namespace m2::templates {
namespace {

std::vector<PieceDef> MakePieces() {
    using V = eng::Vec3;
    const std::vector<std::string> none;
    return {
        // The plain view: the game sets its sprite from the catalogue.
        {"Chip", "", 1, 1, none, {}},
        // A tray of cans; each hit hides one.
        {"cans", "cans", 1, 1, {"cans_item"}, {V{-0.2f, -0.12f}, V{0.2f, -0.12f}, V{0, 0.18f}}},
        // A crate of bottles; each hit sends one flying to the target.
        {"bottles", "bottles", 1, 1, {"bottles_item"}, {V{-0.25f, 0}, V{0, 0.05f}, V{0.25f, 0}}},
        // Baskets of small pieces that fly out one by one.
        {"basket2", "basket2", 1, 1, {"fx_shard_red", "fx_shard_blue"}, {V{-0.15f, 0.12f}, V{0.15f, 0.12f}}, 0.4f},
        {"basket3", "basket3", 1, 1, {"fx_shard_red", "fx_shard_yellow", "fx_shard_blue"},
         {V{-0.22f, 0.1f}, V{0, 0.18f}, V{0.22f, 0.1f}}, 0.38f},
        {"basket5", "basket5", 1, 1, {"fx_shard_red", "fx_shard_orange", "fx_shard_yellow", "fx_shard_green", "fx_shard_blue"},
         {V{-0.26f, 0.06f}, V{-0.13f, 0.2f}, V{0, 0.1f}, V{0.13f, 0.2f}, V{0.26f, 0.06f}}, 0.32f},
        // A shell whose pearl flies to the target.
        {"pearl", "pearl", 1, 1, {"pearl_item"}, {V{0, 0.02f}}, 0.4f},
        {"watermelon", "watermelon", 2, 2, none, {}},
        {"duck", "duck", 1, 1, none, {}},
        {"lamp", "lamp", 1, 1, none, {}, 0.45f, "light_lamp"},
        // A 2 x 2 pinyata that drops a sweet on every hit.
        {"big_pinyata", "big_pinyata", 2, 2, {"fx_shard_violet", "fx_shard_yellow", "fx_shard_green", "fx_shard_orange"},
         {V{-0.4f, 0.35f}, V{0.4f, 0.35f}, V{-0.4f, -0.35f}, V{0.4f, -0.35f}}, 0.4f},
    };
}

}  // namespace

const std::vector<PieceDef>& PieceDefs() {
    static const std::vector<PieceDef> defs = MakePieces();
    return defs;
}

const std::vector<std::string>& BorderNames() {
    // The cell tile "0", the enclosed gap "5", edges "1_x", outer corners "2_x", dead ends "3_x"
    // and inner corners "4_x".
    static const std::vector<std::string> names = {"0",   "5",   "1_1", "1_2", "1_3", "1_4", "2_1", "2_2", "2_3",
                                                   "2_4", "3_1", "3_2", "3_3", "3_4", "4_1", "4_2", "4_3", "4_4"};
    return names;
}

const std::vector<std::string>& EventIconIds() {
    static const std::vector<std::string> ids = {"levelUp", "challenge", "firstOffer", "specialOffer"};
    return ids;
}

}  // namespace m2::templates
