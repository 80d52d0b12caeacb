// The designer-set piece views of ChipsMap, the border pieces and the event icons, as data.
#include "presentation/TemplateBuilders.h"

namespace m2::templates {
namespace {

std::vector<PieceDef> MakePieces() {
    using V = eng::Vec3;
    return {
        // The plain view: the game sets its sprite from the catalogue.
        {"Chip", "", 1, 1, "", {}},
        // A tray of cans; each hit hides one.
        {"cans", "view_cans", 1, 1, "view_can", {V{-0.2f, -0.12f}, V{0.2f, -0.12f}, V{0, 0.18f}}},
        // A crate of bottles; each hit sends one flying to the target.
        {"bottles", "view_bottles", 1, 1, "view_bottle", {V{-0.25f, 0}, V{0, 0.05f}, V{0.25f, 0}}},
        // Baskets of fruit that fly out one by one.
        {"basket2", "view_basket", 1, 1, "view_fruit", {V{-0.15f, 0.12f}, V{0.15f, 0.12f}}, 0.4f},
        {"basket3", "view_basket", 1, 1, "view_fruit", {V{-0.22f, 0.1f}, V{0, 0.18f}, V{0.22f, 0.1f}}, 0.38f},
        {"basket5", "view_basket", 1, 1, "view_fruit",
         {V{-0.26f, 0.06f}, V{-0.13f, 0.2f}, V{0, 0.1f}, V{0.13f, 0.2f}, V{0.26f, 0.06f}}, 0.32f},
        // A shell whose pearl flies to the target.
        {"pearl", "view_pearl_shell", 1, 1, "view_pearl", {V{0, 0.02f}}, 0.4f},
        {"watermelon", "view_watermelon", 2, 2, "", {}},
        {"duck", "view_duck", 1, 1, "", {}},
        {"lamp", "view_lamp", 1, 1, "", {}, 0.45f, "view_lamp_light"},
        // A 2 x 2 pinyata that drops a candy on every hit.
        {"big_pinyata", "view_pinyata", 2, 2, "view_candy",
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
