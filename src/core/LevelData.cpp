/*
 * Runs the counters and random draws of one level in play. Piece ids and colours are drawn from
 * lists filled before play, using the generator handed to the constructor. A collected piece goes
 * through two stages: its target is lowered when the piece is counted, and completion is tested
 * later, when the landing is reported with the pointer from the first stage. Targets belong to
 * this play alone, while edits to Field also reach the level record that shares it.
 */
#include "core/LevelData.h"

#include <algorithm>

#include "core/ChipMeta.h"
#include "engine/Error.h"
#include "engine/Random.h"

namespace m2 {

// AvalableColors must be filled first, since an "any" cell with no colour in play throws. A second
// call finds no "any" left and draws nothing.
void LevelData::ReplaceAny() {
    if (!Field) return;
    Field->ForEach([this](std::optional<std::string>& value, int, int) {
        if (value && *value == "any") value = RandomColor();
    });
}

const std::string& LevelData::RandomColor() {
    if (AvalableColors.empty()) throw std::out_of_range("RandomColor: the generation list holds no colour");
    // Passing the size itself relies on Range leaving out its upper bound.
    return AvalableColors[_random->Range(0, static_cast<int>(AvalableColors.size()))];
}

int LevelData::NextColor(int curIndex) const {
    int next = curIndex + 1;
    // With three colours the index runs 0, 1, 2, 0; passing -1 starts at 0. An empty list also
    // gives 0, which is then no valid index.
    return next >= 0 && next < static_cast<int>(AvalableColors.size()) ? next : 0;
}

int LevelData::UpdateTarget(const ChipMeta& meta, TargetPlayData*& target) {
    target = nullptr;
    for (size_t i = 0; i < Targets.size(); ++i) {
        auto& t = Targets[i];
        if (!t.ByType.empty() && t.ByType != meta.Type) continue;
        if (!t.BySubtype.empty() && t.BySubtype != meta.Subtype) continue;
        if (t.Count <= 0) return -1;
        --t.Count;
        // Points into Targets, so the vector must not grow or shrink until the landing has been
        // reported.
        target = &t;
        return static_cast<int>(i);
    }
    return -1;
}

void LevelData::OnUpdateTargetApply(TargetPlayData& target) {
    // The count fell when the piece was matched, not now. If the last two pieces are both in
    // flight, each landing sees 0 and fires the callback.
    if (target.Count == 0 && cbOnTargetDoneApply) cbOnTargetDoneApply(target);
}

SpecialTargetPlayData* LevelData::UpdateSpecialTargets(const ChipMeta& meta) {
    if (!meta.IsChip() || !SpecialTargetsList) return nullptr;
    for (const auto& s : *SpecialTargetsList)
        if (s->SubType == meta.Subtype) return s.get();
    return nullptr;
}

void LevelData::RemoveSpecialTarget(const SpecialTargetPlayData* entry) {
    if (!SpecialTargetsList) return;
    auto& list = *SpecialTargetsList;
    auto it = std::find_if(list.begin(), list.end(), [entry](const auto& s) { return s.get() == entry; });
    // Matched by address, so a second entry of the same colour stays. Erasing drops the list's
    // ownership, and an entry already removed is ignored.
    if (it != list.end()) list.erase(it);
}

const std::string& LevelData::RandomIdFromGenerateList() {
    static const std::vector<GenerateChance> none;
    return GenerateChance::Pick(GenerateList ? *GenerateList : none, _random->Value());
}

void LevelData::UpdateJellyCount(int n) {
    for (auto& t : Targets)
        if (t.ByType == "jelly") t.Count = n;
}

void LevelData::UpdateJellyCnt() {
    if (!HasJelly) return;
    int n = 0;
    if (Field)
        Field->ForEach([&n](const std::optional<std::string>& value, int, int) {
            if (value && *value == "jelly") ++n;
        });
    UpdateJellyCount(n);
}

// An index outside the array, negative ones included, throws std::out_of_range.
void LevelData::UseBooster(int index) { UsedBoosters.at(index) += 1; }

void LevelData::SetSelectedBoosters(const std::vector<bool>& flags) {
    // Checked before any write, so a wrong length leaves the earlier selection intact.
    if (flags.size() != UsedPreBoosters.size()) throw eng::Error("Not equal array length in SetSelectedBoosters");
    for (size_t i = 0; i < flags.size(); ++i) UsedPreBoosters[i] = flags[i] ? 1 : 0;
}

namespace {
bool IsBoard(const std::optional<std::string>& value) { return !value || *value != "hole"; }

// right: one past the last used column from 1 up (1 when none, W when W <= 1); left: the first
// used column (W when none). Their sum is twice the centre of the used columns.
template <class Used>
int RealExtent(int size, Used used) {
    int right = 1;
    if (size <= 1) right = size;
    else
        for (int i = size - 1; i >= 1; --i)
            if (used(i)) {
                right = i + 1;
                break;
            }
    int left = size;
    for (int i = 0; i < size; ++i)
        if (used(i)) {
            left = i;
            break;
        }
    // With columns 2 to 6 used out of 9, left is 2 and right is 7, giving 9, twice the centre 4.5.
    int extent = left + right;
    // Reached for a size of 0. Nine columns of holes give 9 + 1 = 10 and do not throw.
    if (extent <= 0) throw eng::Error("WTF : field is empty");
    return extent;
}
}  // namespace

// Reads Field without a null check; GetRealWidth tests it before calling.
bool LevelData::HasBgInCol(int height, int x) const {
    for (int y = 0; y < height; ++y)
        if (IsBoard(Field->GetItem(x, y))) return true;
    return false;
}

bool LevelData::HasBgInRow(int width, int y) const {
    for (int x = 0; x < width; ++x)
        if (IsBoard(Field->GetItem(x, y))) return true;
    return false;
}

int LevelData::GetRealWidth() const {
    if (!Field) throw eng::Error("WTF : field is empty");
    return RealExtent(Field->W, [this](int x) { return HasBgInCol(Field->H, x); });
}

int LevelData::GetRealHeight() const {
    if (!Field) throw eng::Error("WTF : field is empty");
    return RealExtent(Field->H, [this](int y) { return HasBgInRow(Field->W, y); });
}

}  // namespace m2
