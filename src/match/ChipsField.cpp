#include "match/ChipsField.h"

#include <algorithm>
#include <limits>

#include "core/Config.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "engine/ClipBox.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/SmallBlocks.h"
#include "match/GameplayComponent.h"
#include "match/LinkedChip.h"
#include "match/MegaChip.h"
#include "match/MonkeyPath.h"

namespace m2 {
namespace {

// A piece and its shared count in one block of the thread's small blocks: a turn makes and frees
// pieces by the dozen, and a refill makes one for every emptied cell.
template <class T>
struct PieceAllocator {
    using value_type = T;
    PieceAllocator() = default;
    template <class U>
    PieceAllocator(const PieceAllocator<U>&) {}  // NOLINT: rebound by allocate_shared
    T* allocate(std::size_t n) { return static_cast<T*>(eng::SmallBlocks::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { eng::SmallBlocks::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PieceAllocator<U>&) const {
        return true;
    }
};

template <class T>
ChipPtr MakePiece() {
    return std::allocate_shared<T>(PieceAllocator<T>{});
}

// A matrix of the given size with every cell as a new one has it: the one kept from the last
// board when it has that size, else a new one.
std::unique_ptr<ChipMatrix> TakeMatrix(std::unique_ptr<ChipMatrix>& kept, int w, int h) {
    std::unique_ptr<ChipMatrix> m = std::move(kept);
    if (!m || m->w != w || m->h != h) return std::make_unique<ChipMatrix>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            ChipCell& cell = m->List[y].List[x];
            cell = ChipCell{};
            m->InitNeighbours(cell, x, y);
        }
    return m;
}

}  // namespace

// Frees destroyed pieces once per frame, after every frame task and tween of the frame ran: a
// piece destroyed in the middle of a step stays valid until that step is over.
class ChipGraveyard : public eng::Component {
public:
    ChipsField* Field = nullptr;
    void Tick(float, float) override {
        if (Field) Field->PurgeDestroyed();
        GetEngine().RemoveTicker(this);
    }
};

ChipsField::~ChipsField() {
    if (ChipGraveyard* g = _graveyard.Get()) g->Field = nullptr;
    // Pieces may still be held by frame tasks; they must not reach back into a board that is gone.
    for (auto& chip : _live) {
        chip->_field = nullptr;
        chip->Cell = nullptr;
    }
    for (auto& chip : _dead) {
        chip->_field = nullptr;
        chip->Cell = nullptr;
    }
}

void ChipsField::Init(GameplayComponent& container, m2::Config& config) {
    Config = &config;
    _bgContainer = container.Bg ? container.Bg->Ref() : eng::ObjRef{};
    _chipsContainer = container.Chips ? container.Chips->Ref() : eng::ObjRef{};
    _lianContainer = container.Lian ? container.Lian->Ref() : eng::ObjRef{};
    _fxContainer = container.Fx ? container.Fx->Ref() : eng::ObjRef{};
    FxContainer = container.Fx;
    _bg = Bg(container.Bg);
    if (container.Chips) {
        auto* g = container.Chips->AddComponent<ChipGraveyard>();
        g->Field = this;
        _graveyard = g;
    }
}

void ChipsField::FillByData(std::shared_ptr<m2::LevelData> levelData) {
    // The border stays when the new board has the layout of the last (see Bg::RefillBg).
    DestroyPieces();
    LevelData = std::move(levelData);
    const LayerMatrix& field = *LevelData->Field;
    _viewDataMatrix = TakeMatrix(_keptChipMatrix, field.W, field.H);
    field.ForEach([this](const std::optional<std::string>& id, int x, int y) {
        if (id) CreateChip(Config->GetChipMeta(*id), x, y);
    });
    _bubbleMatrix = TakeMatrix(_keptBubbleMatrix, field.W, field.H);
    if (const LayerMatrix* bubbles = LevelData->Bubbles.get())
        // Walked over the chip layer's size: a smaller bubble matrix is an error of the level.
        for (int y = 0; y < field.H; ++y)
            for (int x = 0; x < field.W; ++x)
                if (const auto& id = bubbles->GetItem(x, y)) CreateBubbleChip(Config->GetChipMeta(*id), x, y);
    const eng::Vec3 origin = ChipsContainer() ? ChipsContainer()->Position() : eng::Vec3{};
    for (int y = 0; y < field.H; ++y)
        for (int x = 0; x < field.W; ++x) {
            ChipCell& chip = _viewDataMatrix->GetItem(x, y);
            ChipCell& bubble = _bubbleMatrix->GetItem(x, y);
            const eng::Vec3 pos = eng::Vec3{static_cast<float>(x), static_cast<float>(-y), 0} + origin;
            chip.Init(&chip, &bubble, pos);
            bubble.Init(&chip, &bubble, pos);
        }
    if (LevelData->SpecialTargetsList)
        for (const auto& target : *LevelData->SpecialTargetsList) {
            ChipCell* cell = GetCell(target->x, target->y);
            auto* linked = cell && cell->Value ? dynamic_cast<LinkedChip*>(cell->Value) : nullptr;
            if (!linked)
                throw eng::Error("SpecialTargets: the piece at " + std::to_string(target->x) + " " + std::to_string(target->y) +
                                 " is not a linked block");
            linked->Init2(target->Count);
        }
    if (LevelData->MonkeyPaths && LevelData->Meta && LevelData->Meta->MonkeyPaths)
        MonkeyPath::Refill(*LevelData->Meta->MonkeyPaths, LianContainer());
    _bg.RefillBg(field);
    ClipToBoard(field);
}

void ChipsField::ClipToBoard(const LayerMatrix& field) {
    eng::GameObject* chips = ChipsContainer();
    if (!chips) return;
    int minX = field.W, minY = field.H, maxX = -1, maxY = -1;
    field.ForEach([&](const std::optional<std::string>& id, int x, int y) {
        if (id && *id == "hole") return;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    });
    auto* clip = chips->GetComponent<eng::ClipBox>();
    if (!clip) clip = chips->AddComponent<eng::ClipBox>();
    if (maxX < 0) {
        // Nothing but holes: nothing to keep in.
        clip->Min = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
        clip->Max = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        return;
    }
    // Cell (x, y) is centred at the container's (x, -y).
    const eng::Vec3 o = chips->Position();
    clip->Min = {o.x + minX - 0.5f - kClipMargin, o.y - maxY - 0.5f - kClipMargin};
    clip->Max = {o.x + maxX + 0.5f + kClipMargin, o.y - minY + 0.5f + kClipMargin};
}

void ChipsField::FillByDataEditor(LevelMeta& levelMeta, const m2::Config& config) { FillByData(levelMeta.CreateUserData(config)); }

ChipCell* ChipsField::CreateChip(const std::string& chipId, int x, int y) { return CreateChip(Config->GetChipMeta(chipId), x, y); }

ChipCell* ChipsField::CreateChip(const ChipMeta& meta, int x, int y) {
    if (!_viewDataMatrix) throw eng::Error("CreateChip: the board has no chip layer");
    return CreateChipImpl(meta, &_viewDataMatrix->GetItem(x, y), false);
}

ChipCell* ChipsField::CreateBubbleChip(const ChipMeta& meta, int x, int y) {
    if (!_bubbleMatrix) throw eng::Error("CreateBubbleChip: the board has no bubble layer");
    return CreateChipImpl(meta, &_bubbleMatrix->GetItem(x, y), true);
}

ChipCell* ChipsField::SetNewChip(ChipCell* cell, const ChipMeta& meta) { return CreateChipImpl(meta, cell, cell->IsBubbleCell()); }

ChipCell* ChipsField::CreateChipImpl(const ChipMeta& meta, ChipCell* cell, bool) {
    ChipPtr chip;
    if (meta.Mega) chip = MakePiece<MegaChip>();
    else if (meta.Linked) chip = MakePiece<LinkedChip>();
    else chip = MakePiece<Chip>();
    chip->_field = this;
    chip->_liveIndex = _live.size();
    _live.push_back(chip);
    if (meta.Mega) static_cast<MegaChip&>(*chip).Init(meta, cell, ChipsContainer(), *this, LevelData.get());
    else chip->Init(meta, cell, ChipsContainer(), LevelData.get());
    return cell;
}

void ChipsField::OnChipDestroyed(Chip& chip) {
    const size_t i = chip._liveIndex;
    if (i >= _live.size() || _live[i].get() != &chip) return;
    _dead.push_back(std::move(_live[i]));
    if (i + 1 != _live.size()) {
        _live[i] = std::move(_live.back());
        _live[i]->_liveIndex = i;
    }
    _live.pop_back();
    if (ChipGraveyard* g = _graveyard.Get()) g->GetEngine().AddTicker(g);
}

void ChipsField::PurgeDestroyed() {
    // A piece's destructor may free another (a block's list); swap out first. The two lists
    // trade places so that neither goes back to the heap between frames.
    std::vector<ChipPtr> dead;
    dead.swap(_deadSpare);
    dead.swap(_dead);
    dead.clear();
    _deadSpare.swap(dead);
}

ChipCell* ChipsField::GetCell(int x, int y) const { return _viewDataMatrix ? _viewDataMatrix->GetItemSilent(x, y) : nullptr; }
ChipCell* ChipsField::GetBubble(int x, int y) const { return _bubbleMatrix ? _bubbleMatrix->GetItemSilent(x, y) : nullptr; }
int ChipsField::Width() const { return _viewDataMatrix ? _viewDataMatrix->w : 0; }
int ChipsField::Height() const { return _viewDataMatrix ? _viewDataMatrix->h : 0; }
bool ChipsField::IsInBounds(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }

bool ChipsField::HasChip(int x, int y) const {
    if (!_viewDataMatrix) throw eng::Error("HasChip: the board has no chip layer");
    return _viewDataMatrix->GetItem(x, y).Value != nullptr;
}

bool ChipsField::HasBubble(int x, int y) const {
    if (!_bubbleMatrix) throw eng::Error("HasBubble: the board has no bubble layer");
    return _bubbleMatrix->GetItem(x, y).Value != nullptr;
}

std::vector<ChipCell*> ChipsField::FindAllChips() const {
    std::vector<ChipCell*> out;
    if (!_viewDataMatrix) return out;
    _viewDataMatrix->ForEach([&](ChipCell& c, int, int) {
        if (c.IsChip()) out.push_back(&c);
    });
    return out;
}

bool ChipsField::GetEmptyWrappers(std::vector<ChipCell*>& out) const {
    out.clear();
    if (!_viewDataMatrix) return false;
    _viewDataMatrix->ForEach([&](ChipCell& c, int, int) {
        if (c.IsEmpty()) out.push_back(&c);
    });
    return true;
}

std::shared_ptr<LayerMatrix> ChipsField::Generate(const ChipMatrix* matrix) const {
    if (!matrix) return nullptr;
    auto out = std::make_shared<LayerMatrix>(matrix->w, matrix->h);
    for (int y = 0; y < matrix->h; ++y)
        for (int x = 0; x < matrix->w; ++x) {
            const ChipCell& c = matrix->GetItem(x, y);
            // A piece covering several cells is written at the cell it names, its anchor.
            if (c.Value && c.Value->Cell == &c) out->List[y][x] = c.Value->Meta->Id;
        }
    return out;
}

std::shared_ptr<LayerMatrix> ChipsField::GenerateChipsData() const { return Generate(_viewDataMatrix.get()); }

std::shared_ptr<LayerMatrix> ChipsField::GenerateBubbleData() const {
    if (!_bubbleMatrix) return nullptr;
    bool any = false;
    for (const auto& row : _bubbleMatrix->List)
        for (const auto& c : row.List) any = any || c.Value;
    return any ? Generate(_bubbleMatrix.get()) : nullptr;
}

void ChipsField::DestroyChips() {
    if (!_viewDataMatrix) return;
    DestroyPieces();
    _bg.Clear();
}

void ChipsField::DestroyPieces() {
    if (!_viewDataMatrix) return;
    _viewDataMatrix->ForEach([](ChipCell& c, int, int) {
        if (c.Value) c.Value->Destroy();
    });
    if (_bubbleMatrix)
        _bubbleMatrix->ForEach([](ChipCell& c, int, int) {
            if (c.Value) c.Value->Destroy();
        });
    // Pieces set aside (what the monkey stands on) are on no cell.
    while (!_live.empty()) {
        ChipPtr last = _live.back();
        last->Destroy();
        if (!_live.empty() && _live.back() == last) _live.pop_back();
    }
    for (auto& chip : _dead) chip->Cell = nullptr;
    // The board has no layers until the next fill; that fill takes the matrices back when its
    // board has their size.
    _keptChipMatrix = std::move(_viewDataMatrix);
    _keptBubbleMatrix = std::move(_bubbleMatrix);
    for (eng::GameObject* container : {LianContainer(), _fxContainer.Get()})
        if (container)
            for (eng::GameObject* child : std::vector<eng::GameObject*>(container->Children())) child->Destroy();
}

void ChipsField::DestroyGem(ChipCell* cell) {
    if (cell && cell->Value) cell->Value->Destroy();
}

void ChipsField::RefillMonkeyPath(const LevelMeta& levelMeta) {
    static const std::vector<LevelMonkeyPathMeta> none;
    MonkeyPath::Refill(levelMeta.MonkeyPaths ? *levelMeta.MonkeyPaths : none, LianContainer());
}

}  // namespace m2
