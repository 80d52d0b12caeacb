/*
 * Builds, updates and opens a block of neighbouring pieces that share one entry and one counter.
 * Init2 on a single piece makes the counter, walks the block to list its members and moves their
 * views under the counter. AnimateTarget then changes the number, and AnimateDestroy removes
 * everything once WaitComplete is false. Only the piece that ran Init2 holds BlockContainer and
 * LinkedList, so on the other members UnInit does nothing and CounterPosition falls back to their
 * own centre.
 */
#include "match/LinkedChip.h"

#include "engine/Engine.h"
#include "engine/Error.h"
#include "presentation/ChipsMap.h"

namespace m2 {

void LinkedChipPrefab::OnAttach() {
    LinkedChips = Owner()->Find("LinkedChips");
    // Without a dedicated node the counter object itself takes the members' views, so LinkedChips
    // is set from here on.
    if (!LinkedChips) LinkedChips = Owner();
    if (eng::GameObject* label = Owner()->FindDeep("Text")) Text = label->GetComponent<eng::Text>();
    if (!Text) Text = Owner()->GetComponentInChildren<eng::Text>(true);
}

void LinkedChip::Init(const ChipMeta& meta, ChipCell* cell, eng::GameObject* chipsContainer, LevelData* levelData) {
    Chip::Init(meta, cell, chipsContainer, levelData);
    WaitComplete = false;
    // ForEachImpl skips marked pieces, so a piece that is set up again must lose its old mark
    // before it can join a block.
    AlreadyInited = false;
    LinkedList.reset();
}

void LinkedChip::Init2(int newCount) {
    eng::GameObject* view = Transform();
    eng::GameObject* parent = view ? view->Parent() : nullptr;
    eng::GameObject* counter = ChipsMap::Create(ChipsMap::BlockView(), parent);
    counter->SetPosition(view ? view->Position() : GetCenter());
    auto* prefab = counter->AddComponent<LinkedChipPrefab>();
    BlockContainer = prefab;
    if (prefab->Text) prefab->Text->Value = std::to_string(newCount);
    LinkedList.emplace();
    // The walk starts at this piece's own cell, which puts it first in the list. It also marks
    // each piece it takes, so Init2 is meant to run on one piece per block.
    ForSameMeta([&](LinkedChip& member) {
        LinkedList->push_back(std::static_pointer_cast<LinkedChip>(member.shared_from_this()));
        if (eng::GameObject* v = member.Transform()) v->SetParent(prefab->LinkedChips, true);
    });
}

// Flood fill by recursion to the top, left and bottom and by the loop to the right. Entries are
// compared by address, so two blocks that touch stay apart unless they use the same entry object.
void LinkedChip::ForEachImpl(ChipCell* cell, const ChipMeta* meta, const std::function<void(LinkedChip&)>& callback) {
    while (cell) {
        Chip* piece = cell->Value;
        if (!piece || piece->Meta != meta) return;
        auto* linked = dynamic_cast<LinkedChip*>(piece);
        if (!linked)
            throw eng::Error("Chip is not Linked Chip : " + std::to_string(Cell ? Cell->x : 0) + " " +
                             std::to_string(Cell ? Cell->y : 0));
        if (linked->AlreadyInited) return;
        // Marked before the callback and the recursion; otherwise two neighbours would visit each
        // other without end.
        linked->AlreadyInited = true;
        callback(*linked);
        ForEachImpl(cell->Top, meta, callback);
        ForEachImpl(cell->Left, meta, callback);
        ForEachImpl(cell->Bottom, meta, callback);
        cell = cell->Right;
    }
}

void LinkedChip::AnimateTarget(int newCount) {
    LinkedChipPrefab* prefab = BlockContainer.Get();
    if (!prefab) {
        // With no counter there is no pulse to clear the flag, and AnimateDestroy would wait on it
        // forever.
        WaitComplete = false;
        return;
    }
    if (prefab->Text) prefab->Text->Value = std::to_string(newCount);
    eng::GameObject* counter = prefab->Owner();
    std::weak_ptr<Chip> weak = weak_from_this();
    eng::ObjRef ref = counter->Ref();
    counter->GetEngine()
        .Tweens()
        .Scale(counter, counter->LocalScale * 0.6f, 0.2f)
        .SetLoops(2, eng::LoopType::Yoyo)
        .OnComplete([weak, ref] {
            if (auto self = std::static_pointer_cast<LinkedChip>(weak.lock())) self->WaitComplete = false;
            // A pulse begun during another starts from a reduced scale, for example 0.8 shrinking
            // to 0.48, and returns only to 0.8. Setting the full size here removes that drift.
            if (eng::GameObject* c = ref.Get()) c->LocalScale = eng::Vec3::One();
        });
}

eng::Task LinkedChip::AnimateDestroy(std::function<void()> callback) {
    // Destroying the members includes this piece, so the coroutine holds a reference to itself
    // until its last line.
    auto keep = shared_from_this();
    if (WaitComplete) co_await eng::Until([this] { return !WaitComplete; });
    if (LinkedChipPrefab* prefab = BlockContainer.Get()) {
        eng::GameObject* counter = prefab->Owner();
        counter->GetEngine().Tweens().Scale(counter, 0.0f, 0.6f).SetEase(eng::Ease::InBack);
    }
    // Shorter than the 0.6 shrink, so the members and the counter go before that tween has run
    // out.
    co_await eng::Wait(0.4);
    if (LinkedList) {
        // The loop runs over a copy, so it does not depend on LinkedList while this piece and the
        // others are being destroyed.
        auto members = *LinkedList;
        for (auto& weak : members)
            if (auto member = weak.lock()) member->Destroy();
    }
    if (LinkedChipPrefab* prefab = BlockContainer.Get()) prefab->Owner()->Destroy();
    BlockContainer = {};
    if (callback) callback();
}

void LinkedChip::UnInit() {
    LinkedChipPrefab* prefab = BlockContainer.Get();
    if (!prefab) return;
    eng::GameObject* counter = prefab->Owner();
    if (prefab->LinkedChips && prefab->LinkedChips != counter)
        for (eng::GameObject* v : std::vector<eng::GameObject*>(prefab->LinkedChips->Children())) v->SetParent(counter->Parent(), true);
    counter->Destroy();
    BlockContainer = {};
}

void LinkedChip::Destroy() {
    UnInit();
    Chip::Destroy();
}

eng::Vec3 LinkedChip::CounterPosition() const {
    if (const LinkedChipPrefab* prefab = BlockContainer.Get()) return prefab->Owner()->Position();
    return GetCenter();
}

}  // namespace m2
