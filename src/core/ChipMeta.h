#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Json.h"

namespace m2 {

enum class ChipType { Other = 0, Chip = 1, Hole = 2, Bomb = 3, OtherLayer = 4 };
enum class BombType { None = 0, Bomb = 1, Rocket = 2, Disco = 3 };
enum class ChipItemLinkType { Self = 0, NewSprite = 1, ChildItemByCount = 2 };
enum class AnimationNameType { ByCount = 0, ByColor = 1, ByName = 2 };

// A reference to another catalogue entry: by id, or by type and subtype (see Config::GetChipMetaByLink).
struct ChipLink {
    NullableString Id;
    NullableString Type;
    NullableString Subtype;
};

// A piece covering w x h cells from its top-left anchor.
struct MegaChipMeta {
    NullableString prefab;
    int w = 0;
    int h = 0;
};

struct AnimateInfo {
    AnimationNameType Type = AnimationNameType::ByCount;
    NullableString Name;

    // The default per-hit effect: by remaining count, no name.
    static const AnimateInfo& ByCount();
};

// What flies to the target counter when the piece counts for a target.
struct FlyItemInfo {
    ChipItemLinkType Type = ChipItemLinkType::Self;
    NullableString Name;
    std::optional<AnimateInfo> AddFx;
};

struct HideChildInfo {
    std::optional<AnimateInfo> AddFx;
};

// One kind of piece. Behaviour hangs off these flags, not off a class per kind; the field names
// are the keys of the catalogue file.
class ChipMeta {
public:
    NullableString Id;
    NullableString Type;
    NullableString Subtype;
    std::optional<std::vector<NullableString>> MultyColor;
    bool ChangeColor = false;
    bool Unmovable = false;
    bool MustMatchType = false;
    bool MustMatchSubType = false;
    bool DropDirectly = false;
    bool DropByNeighbour = false;
    bool DropByExplosion = false;
    bool Immortal = false;
    bool Multyvisit = false;
    NullableString SubImage;
    std::optional<ChipLink> OnDropTurnInto;
    std::optional<std::vector<NullableString>> OnDropAdd;
    int OnDropAddCount = 0;
    NullableString OnNonVisit;
    NullableString OnFrame;
    bool OnVisitDrop = false;
    NullableString Prefab;
    std::optional<MegaChipMeta> Mega;
    bool Linked = false;
    bool BubbleLayer = false;
    bool BubbleLocker = false;
    bool Cloud = false;
    bool BubbleMoveLocker = false;
    bool BubbleByChipDestroy = false;
    bool Disabled = false;
    bool FlyAnimation = false;
    NullableString UpdateImageBy;
    bool BlockRocket = false;
    bool UpdateImageByList = false;
    int NeedMatchCount = 0;
    NullableList<NullableString> ImageNameList;
    m2::ChipType ChipType = m2::ChipType::Other;  // derived by Init; a value in the file is overwritten
    std::optional<FlyItemInfo> FlyToTarget;
    std::optional<AnimateInfo> OnVisitTriggerSelf;
    std::optional<AnimateInfo> OnVisitFxSelf;
    std::optional<HideChildInfo> OnVisitHideChild;
    bool NoVfxOnFly = false;
    bool DestroyByAnimation = false;
    float DestroyByDelay = 0;
    NullableString OnDestroyFx;
    NullableString CustomTween;
    bool AnimateOnNoTarget = false;
    int SortingLayerId = 0;     // derived by Init
    int SortingLayerOrder = 0;  // derived by Init
    // Type and Subtype as small numbers, equal exactly when the names are equal, so that the
    // board's rules compare two entries without comparing their names. Set by Init; 0 before,
    // and a comparison with an entry that has none compares the names. Init again after
    // renaming an entry.
    uint32_t TypeKey = 0;
    uint32_t SubtypeKey = 0;

    // Derives ChipType, the name keys and the sorting values; called once per entry right after
    // loading.
    void Init();
    // Sorting values for every view of this entry; 0 tells the view to keep its own setting.
    void ApplySortingRules();

    bool IsChip() const { return ChipType == m2::ChipType::Chip; }
    bool IsBomb() const { return ChipType == m2::ChipType::Bomb; }
    bool IsHole() const { return ChipType == m2::ChipType::Hole; }
    bool IsBig() const { return Mega.has_value(); }

    bool SameType(const ChipMeta& other) const {
        return TypeKey && other.TypeKey ? TypeKey == other.TypeKey : Type == other.Type;
    }
    bool SameSubtype(const ChipMeta& other) const {
        return SubtypeKey && other.SubtypeKey ? SubtypeKey == other.SubtypeKey : Subtype == other.Subtype;
    }

    // A bomb's Subtype is "<subtype>_<kind>" ("red_disco", "v_rocket"). Both parts are split
    // once and cached. A Subtype without an underscore has no kind: GetBombType raises an
    // out-of-range error, and the catalogue refuses such an entry at load.
    BombType GetBombType() const;
    // Why the Subtype names no bomb kind; empty when it does.
    std::string BombKindProblem() const;
    const std::string& GetBombSubtype() const;

    // The sprite of a fresh piece: ImageNameList[NeedMatchCount - 1].
    const std::string& GetImageByMatchCount() const;

private:
    void SplitBombSubtype() const;

    mutable bool _bombSplit = false;
    mutable std::string _bombSubtype;
    mutable std::optional<std::string> _bombKind;
    mutable std::optional<BombType> _bombType;
};

// The key of a piece name: the same name always gets the same key, in every catalogue and
// thread of the process; never 0.
uint32_t ChipNameKey(const std::string& name);

void to_json(Json& j, const ChipLink& v);
void from_json(const Json& j, ChipLink& v);
void to_json(Json& j, const MegaChipMeta& v);
void from_json(const Json& j, MegaChipMeta& v);
void to_json(Json& j, const AnimateInfo& v);
void from_json(const Json& j, AnimateInfo& v);
void to_json(Json& j, const FlyItemInfo& v);
void from_json(const Json& j, FlyItemInfo& v);
void to_json(Json& j, const HideChildInfo& v);
void from_json(const Json& j, HideChildInfo& v);
void to_json(Json& j, const ChipMeta& v);
void from_json(const Json& j, ChipMeta& v);

namespace json {
template <>
struct EnumNames<ChipType> {
    static constexpr std::array<std::pair<ChipType, const char*>, 5> Values{{{ChipType::Other, "Other"},
                                                                             {ChipType::Chip, "Chip"},
                                                                             {ChipType::Hole, "Hole"},
                                                                             {ChipType::Bomb, "Bomb"},
                                                                             {ChipType::OtherLayer, "OtherLayer"}}};
};
template <>
struct EnumNames<ChipItemLinkType> {
    static constexpr std::array<std::pair<ChipItemLinkType, const char*>, 3> Values{
        {{ChipItemLinkType::Self, "Self"}, {ChipItemLinkType::NewSprite, "NewSprite"}, {ChipItemLinkType::ChildItemByCount, "ChildItemByCount"}}};
};
template <>
struct EnumNames<AnimationNameType> {
    static constexpr std::array<std::pair<AnimationNameType, const char*>, 3> Values{
        {{AnimationNameType::ByCount, "ByCount"}, {AnimationNameType::ByColor, "ByColor"}, {AnimationNameType::ByName, "ByName"}}};
};
template <>
struct EnumNames<BombType> {
    static constexpr std::array<std::pair<BombType, const char*>, 4> Values{
        {{BombType::None, "None"}, {BombType::Bomb, "Bomb"}, {BombType::Rocket, "Rocket"}, {BombType::Disco, "Disco"}}};
};
}  // namespace json

}  // namespace m2
