/*
 * Derives the values a catalogue entry needs beyond its file fields and converts the entry types
 * to and from JSON. After loading, Init turns the Type and Subtype names into integer keys, picks
 * ChipType and then sets the sorting values, which depend on that type. A bomb's Subtype is split
 * at the first need and cached, and the sorting rules, bomb type and problem text all read that
 * one split. The name keys live in one table for the whole process.
 */
#include "core/ChipMeta.h"

#include <mutex>
#include <unordered_map>

#include "core/Constants.h"
#include "engine/Error.h"

namespace m2 {

// The static object is built on the first call and lives until the program ends, so callers may
// keep the reference.
const AnimateInfo& AnimateInfo::ByCount() {
    static const AnimateInfo info{};
    return info;
}

uint32_t ChipNameKey(const std::string& name) {
    // Names are keyed as catalogues load, which several simulator threads may do at once.
    static std::mutex lock;
    static std::unordered_map<std::string, uint32_t> keys;
    const std::lock_guard<std::mutex> guard(lock);
    // The argument is computed before the insertion, so the first name gets 1 and the next new one
    // 2, which keeps 0 free for "no key yet". For a known name try_emplace changes nothing and the
    // old key is returned.
    return keys.try_emplace(name, static_cast<uint32_t>(keys.size() + 1)).first->second;
}

void ChipMeta::Init() {
    TypeKey = ChipNameKey(Type);
    SubtypeKey = ChipNameKey(Subtype);
    // These three Type texts must match exactly. BubbleLayer decides only between the remaining
    // two kinds, so a "chip" with BubbleLayer set is still Chip.
    if (Type == "chip") ChipType = m2::ChipType::Chip;
    else if (Type == "hole") ChipType = m2::ChipType::Hole;
    else if (Type == "bomb") ChipType = m2::ChipType::Bomb;
    else ChipType = BubbleLayer ? m2::ChipType::OtherLayer : m2::ChipType::Other;
    ApplySortingRules();
}

void ChipMeta::ApplySortingRules() {
    // Cleared first, so that the early return and the cases that assign nothing leave 0 even on a
    // repeated call.
    SortingLayerId = 0;
    SortingLayerOrder = 0;
    if (!Prefab.empty()) return;  // a dedicated view keeps its own sorting
    switch (ChipType) {
        case m2::ChipType::Hole:
            if (Id == "hole") SortingLayerId = Constants::BgLayer;
            else if (Id == "monkey") SortingLayerId = Constants::LianLayer;
            break;
        case m2::ChipType::Bomb: {
            // Disco bombs draw above bombs, bombs above rockets, all on the view's own layer.
            SplitBombSubtype();
            // A missing kind becomes an empty text, which ends in neither word and leaves the
            // order at 0, as "rocket" does. "red_disco" has the kind "disco" and gets 3.
            const std::string kind = _bombKind.value_or("");
            auto endsWith = [&](const std::string& tail) {
                return kind.size() >= tail.size() && kind.compare(kind.size() - tail.size(), tail.size(), tail) == 0;
            };
            if (endsWith("disco")) SortingLayerOrder = 3;
            else if (endsWith("bomb")) SortingLayerOrder = 2;
            break;
        }
        default:
            SortingLayerId = BubbleLayer ? Constants::BubbleLayer : Constants::DefaultLayer;
            break;
    }
}

void ChipMeta::SplitBombSubtype() const {
    if (_bombSplit) return;
    _bombSplit = true;
    auto first = Subtype.find('_');
    // Without an underscore `first` is npos and the whole text is the subtype. "red_disco" splits
    // into "red" and "disco"; in "a_b_c" the kind stops at the second underscore, giving "b".
    _bombSubtype = Subtype.substr(0, first);
    if (first == std::string::npos) return;
    auto second = Subtype.find('_', first + 1);
    _bombKind = Subtype.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

BombType ChipMeta::GetBombType() const {
    if (_bombType) return *_bombType;
    SplitBombSubtype();
    // A missing kind throws before anything is stored in _bombType, whereas an unknown kind such
    // as "mine" is accepted and cached as None.
    if (!_bombKind) throw std::out_of_range("ChipMeta " + Id + ": " + BombKindProblem());
    BombType t = BombType::None;
    if (*_bombKind == "bomb") t = BombType::Bomb;
    else if (*_bombKind == "rocket") t = BombType::Rocket;
    else if (*_bombKind == "disco") t = BombType::Disco;
    _bombType = t;
    return t;
}

std::string ChipMeta::BombKindProblem() const {
    SplitBombSubtype();
    if (_bombKind) return {};
    return "bomb Subtype \"" + Subtype + "\" has no kind after an underscore";
}

const std::string& ChipMeta::GetBombSubtype() const {
    SplitBombSubtype();
    return _bombSubtype;
}

const std::string& ChipMeta::GetImageByMatchCount() const {
    // NeedMatchCount is 1-based: with 3 images, 3 picks index 2, while 0 (the default) and 4
    // throw. The cast keeps the comparison signed.
    if (NeedMatchCount < 1 || NeedMatchCount > static_cast<int>(ImageNameList.size()))
        throw std::out_of_range("ChipMeta " + Id + ": no image for NeedMatchCount " + std::to_string(NeedMatchCount) + " in " +
                                std::to_string(ImageNameList.size()) + " images");
    return ImageNameList[NeedMatchCount - 1];
}

void to_json(Json& j, const ChipLink& v) {
    json::Write(j, "Id", v.Id);
    json::Write(j, "Type", v.Type);
    json::Write(j, "Subtype", v.Subtype);
}
void from_json(const Json& j, ChipLink& v) {
    json::Read(j, "Id", v.Id);
    json::Read(j, "Type", v.Type);
    json::Read(j, "Subtype", v.Subtype);
}

void to_json(Json& j, const MegaChipMeta& v) {
    json::Write(j, "prefab", v.prefab);
    json::Write(j, "w", v.w);
    json::Write(j, "h", v.h);
}
void from_json(const Json& j, MegaChipMeta& v) {
    json::Read(j, "prefab", v.prefab);
    json::Read(j, "w", v.w);
    json::Read(j, "h", v.h);
}

void to_json(Json& j, const AnimateInfo& v) {
    json::Write(j, "Type", v.Type);
    json::Write(j, "Name", v.Name);
}
void from_json(const Json& j, AnimateInfo& v) {
    json::Read(j, "Type", v.Type);
    json::Read(j, "Name", v.Name);
}

void to_json(Json& j, const FlyItemInfo& v) {
    json::Write(j, "Type", v.Type);
    json::Write(j, "Name", v.Name);
    json::Write(j, "AddFx", v.AddFx);
}
void from_json(const Json& j, FlyItemInfo& v) {
    json::Read(j, "Type", v.Type);
    json::Read(j, "Name", v.Name);
    json::Read(j, "AddFx", v.AddFx);
}

void to_json(Json& j, const HideChildInfo& v) { json::Write(j, "AddFx", v.AddFx); }
void from_json(const Json& j, HideChildInfo& v) { json::Read(j, "AddFx", v.AddFx); }

// One list of the fields, used in both directions, so reading and writing cannot drift apart.
template <class R, class V>
static void ChipMetaFields(R& v, V&& field) {
    // R is const ChipMeta when writing and ChipMeta when reading. A new field must be listed here
    // to reach the file. TypeKey and SubtypeKey stay out because their numbers depend on the order
    // in which this process first saw the names.
    field("Id", v.Id);
    field("Type", v.Type);
    field("Subtype", v.Subtype);
    field("MultyColor", v.MultyColor);
    field("ChangeColor", v.ChangeColor);
    field("Unmovable", v.Unmovable);
    field("MustMatchType", v.MustMatchType);
    field("MustMatchSubType", v.MustMatchSubType);
    field("DropDirectly", v.DropDirectly);
    field("DropByNeighbour", v.DropByNeighbour);
    field("DropByExplosion", v.DropByExplosion);
    field("Immortal", v.Immortal);
    field("Multyvisit", v.Multyvisit);
    field("SubImage", v.SubImage);
    field("OnDropTurnInto", v.OnDropTurnInto);
    field("OnDropAdd", v.OnDropAdd);
    field("OnDropAddCount", v.OnDropAddCount);
    field("OnNonVisit", v.OnNonVisit);
    field("OnFrame", v.OnFrame);
    field("OnVisitDrop", v.OnVisitDrop);
    field("Prefab", v.Prefab);
    field("Mega", v.Mega);
    field("Linked", v.Linked);
    field("BubbleLayer", v.BubbleLayer);
    field("BubbleLocker", v.BubbleLocker);
    field("Cloud", v.Cloud);
    field("BubbleMoveLocker", v.BubbleMoveLocker);
    field("BubbleByChipDestroy", v.BubbleByChipDestroy);
    field("Disabled", v.Disabled);
    field("FlyAnimation", v.FlyAnimation);
    field("UpdateImageBy", v.UpdateImageBy);
    field("BlockRocket", v.BlockRocket);
    field("UpdateImageByList", v.UpdateImageByList);
    field("NeedMatchCount", v.NeedMatchCount);
    field("ImageNameList", v.ImageNameList);
    field("ChipType", v.ChipType);
    field("FlyToTarget", v.FlyToTarget);
    field("OnVisitTriggerSelf", v.OnVisitTriggerSelf);
    field("OnVisitFxSelf", v.OnVisitFxSelf);
    field("OnVisitHideChild", v.OnVisitHideChild);
    field("NoVfxOnFly", v.NoVfxOnFly);
    field("DestroyByAnimation", v.DestroyByAnimation);
    field("DestroyByDelay", v.DestroyByDelay);
    field("OnDestroyFx", v.OnDestroyFx);
    field("CustomTween", v.CustomTween);
    field("AnimateOnNoTarget", v.AnimateOnNoTarget);
    field("SortingLayerId", v.SortingLayerId);
    field("SortingLayerOrder", v.SortingLayerOrder);
}

void to_json(Json& j, const ChipMeta& v) { ChipMetaFields(v, json::Writer{j}); }
// Reading does not call Init, so a newly read entry has name keys of 0 until its loader does.
void from_json(const Json& j, ChipMeta& v) { ChipMetaFields(v, json::Reader{j}); }

}  // namespace m2
