// Bomb assembly: the bomb a group leaves, bombs placed from outside the board, the bulk
// replacement of pieces by bombs and the search for touching bombs.
#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "match/BombTypeUtil.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "presentation/FxMap.h"

namespace m2 {

// Gives false when the tapped piece is itself a bomb or the group earns none; true means a bomb
// now stands at (x, y).
bool GameplayFieldController::AddBomb(int directChipsCount, const ChipMeta& selectedMeta, int x, int y) {
    if (selectedMeta.Type == "bomb") return false;
    // The tapped piece's Subtype is its colour.
    return AddBombImpl(directChipsCount, selectedMeta.Subtype, x, y);
}

bool GameplayFieldController::AddBombImpl(int directChipsCount, const std::string& color, int x, int y) {
    std::string id;
    // The count alone picks the kind; the colour matters only to a disco, so "red" gives
    // "red_disco". A rocket's direction is an even draw from the level's random source.
    switch (BombTypeUtil::ChipsCountToBombType(directChipsCount)) {
        case BombType::Disco: id = color + "_disco"; break;
        case BombType::Bomb: id = "bomb"; break;
        case BombType::Rocket: id = LevelData->Rand().Value() < 0.5f ? "hrocket" : "vrocket"; break;
        case BombType::None: return false;
    }
    ChipCell* cell = Field->CreateChip(Config->GetChipMeta(id), x, y);
    Chip* bomb = cell ? cell->Value : nullptr;
    if (!bomb) return false;
    // The effect is optional: without a view or an effects map the bomb still counts as added.
    if (eng::GameObject* view = bomb->Transform())
        if (const FxMap* map = FxMap::Instance()) FxMap::CreateSilent(map->rocketCompilation, view->Position(), view);
    return true;
}

bool GameplayFieldController::AddBomb(const std::string& bombId) {
    // The name becomes a group size so that AddBombImpl can choose the kind as it does after a
    // tap. These sizes must stay in step with ChipsCountToBombType, or "rocket", sent as 5, would
    // give another kind.
    const int count = bombId == "rocket" ? 5 : bombId == "disco" ? 9 : bombId == "bomb" ? 7 : 0;
    const std::vector<ChipCell*> cells = Field->FindAllChips();
    if (cells.empty()) return false;
    ChipCell* cell = cells[LevelData->Rand().Range(0, static_cast<int>(cells.size()))];
    // A disco placed this way takes a random level colour, not the colour of the piece it replaces.
    const std::string color = LevelData->RandomColor();
    return AddBombImpl(count, color, cell->x, cell->y);
}

std::vector<std::string> GameplayFieldController::GenerateBombIds(const std::vector<std::string>& bombIds,
                                                                  const std::vector<ChipCell*>& cells) {
    std::vector<std::string> ids;
    ids.reserve(cells.size());
    // Each cell draws on its own, so ids may repeat; ids[i] belongs to cells[i]. bombIds must not
    // be empty.
    for (size_t i = 0; i < cells.size(); ++i)
        ids.push_back(bombIds[LevelData->Rand().Range(0, static_cast<int>(bombIds.size()))]);
    return ids;
}

eng::Task GameplayFieldController::ReplaceOneByBomb(ChipCell* cell, std::string id, std::shared_ptr<std::vector<ChipPtr>> bombsList,
                                                    std::shared_ptr<int> pending) {
    co_await eng::Wait(0);
    Field->CreateChip(Config->GetChipMeta(id), cell->x, cell->y);
    // The list shares ownership of the new bomb, so the caller can still use it later.
    if (cell->Value) bombsList->push_back(cell->Value->shared_from_this());
    // Every path has to reach this, or ReplaceChipsByBomb waits forever.
    --*pending;
}

eng::Task GameplayFieldController::ReplaceChipsByBomb(std::vector<ChipCell*> cells, std::vector<std::string> ids, ChipCell*,
                                                      std::shared_ptr<std::vector<ChipPtr>> bombsList) {
    auto pending = std::make_shared<int>(0);
    // The shorter list sets the end: with 5 cells and 3 ids, the last 2 cells keep their pieces.
    for (size_t i = 0; i < cells.size() && i < ids.size(); ++i) {
        // Counted before the task starts, so its decrement can't come first.
        ++*pending;
        CbAssemblyEvent(BombTypeUtil::FromString(ids[i]), cells[i]->Position);
        StartTask(ReplaceOneByBomb(cells[i], ids[i], bombsList, pending));
    }
    co_await eng::Until([&pending] { return *pending == 0; });
    co_await eng::Wait(0.4);
}

// Appends to the list without clearing it. The Visited marks stay set afterwards, so a repeated
// call adds nothing until they are cleared.
void GameplayFieldController::AddConnectedBombs(std::vector<ChipCell*>& list, ChipCell* cell) {
    PieceMarks marks;
    GatherBombs(list, cell, marks);
}

}  // namespace m2
