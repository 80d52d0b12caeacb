#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Components.h"
#include "engine/Task.h"
#include "match/Chip.h"

namespace m2 {

// The counter view over a linked block: members' views go under LinkedChips.
class LinkedChipPrefab : public eng::Component {
public:
    eng::GameObject* LinkedChips = nullptr;
    eng::Handle<eng::Text> Text;

    // Finds the parts of a counter view ("LinkedChips", a "Text" label anywhere below).
    void OnAttach() override;
};

// A block of cells locked behind a counter fed with pieces of one colour. The piece at the
// counter's cell carries the counter and the list of members; the block opens at the end of the
// turn in which the counter reached 0.
class LinkedChip : public Chip {
public:
    // Members, this piece first; only on the piece that carries the counter.
    std::optional<std::vector<std::weak_ptr<LinkedChip>>> LinkedList;
    bool WaitComplete = false;  // a collected piece is on its way to the counter
    bool AlreadyInited = false;
    eng::Handle<LinkedChipPrefab> BlockContainer;

    void Init(const ChipMeta& meta, ChipCell* cell, eng::GameObject* chipsContainer, LevelData* levelData) override;
    // Builds the block from this piece's cell with the counter showing newCount.
    void Init2(int newCount);
    // Every piece of the very same entry reachable from the cell, each taken once.
    void ForEachImpl(ChipCell* cell, const ChipMeta* meta, const std::function<void(LinkedChip&)>& callback);
    void ForSameMeta(const std::function<void(LinkedChip&)>& callback) { ForEachImpl(Cell, Meta, callback); }
    // A collected piece arrived: the counter shows newCount and pulses.
    void AnimateTarget(int newCount);
    // Opens the block: waits for pieces still flying to it, shrinks the counter, removes the members.
    eng::Task AnimateDestroy(std::function<void()> callback);
    void UnInit();
    void Destroy() override;

    // Where collected pieces fly to.
    eng::Vec3 CounterPosition() const;
};

}  // namespace m2
