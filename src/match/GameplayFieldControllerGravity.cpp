// Falls and refill: pieces drop straight down into the cells emptied below them, passing through
// holes, and new pieces drop in from above the board.
#include <algorithm>

#include "core/Config.h"
#include "core/LevelData.h"
#include "core/UiMode.h"
#include "engine/ClipBox.h"
#include "engine/Engine.h"
#include "match/ChipPrefab.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "match/TestTool.h"

namespace m2 {
namespace {
// New pieces of a column start at least this high above the top row, and this far apart.
constexpr float kMinStartHeight = 3.0f;
constexpr float kStartGap = 1.1f;
}  // namespace

eng::Task GameplayFieldController::MoveDown(float delay) {
    co_await ProcessMonkey();
    // Its first step (every fall) runs now; the falls are not waited for.
    StartTask(MoveDownExistanceChips());
    co_await ProcessMonkey();
    const float t = GenerateNewChipsAndMoveDown();
    if (t + delay > 0) co_await eng::Wait(t + delay);
}

eng::Task GameplayFieldController::MoveDownExistanceChips() {
    ClearFlagVisited();
    ChipMatrix* m = Field->GetMatrix();
    const float duration = TestTool::Current().Duration;
    if (m) {
        // Scanning upward, each piece lands on the lowest reachable cell, so a column collapses
        // in one pass: lower pieces first, the ones above on top of them.
        for (int x = m->w - 1; x >= 0; --x) {
            for (int y = m->h - 2; y >= 0; --y) {
                ChipCell* cell = m->GetItemSilent(x, y);
                Chip* chip = cell->Value;
                if (!chip || chip->Visited || !chip->CanMove()) continue;
                ChipCell* to = FindFirstBottomEmptyCell(cell);
                if (!to) continue;
                const eng::GameObject* view = chip->Transform();
                // A piece still falling from an earlier refill counts from where it is drawn.
                const float height = view ? view->LocalPosition.y : static_cast<float>(-y);
                const float distance = height + static_cast<float>(to->y);
                to->Value = chip;
                cell->Value = nullptr;
                chip->Cell = to;
                chip->TweenMoveDown(distance, duration);
            }
        }
    }
    co_await eng::NextFrame();
}

ChipCell* GameplayFieldController::LastBottomHole(ChipCell* hole) {
    ChipCell* c = hole;
    while (c->Bottom && c->Bottom->Value && c->Bottom->Value->Meta->IsHole()) c = c->Bottom;
    return c;
}

ChipCell* GameplayFieldController::FindFirstBottomEmptyCell(ChipCell* from) {
    ChipCell* result = nullptr;
    ChipCell* c = from->Bottom;
    while (c) {
        if (!c->Value) {
            result = c;
            c = c->Bottom;
            continue;
        }
        if (!c->Value->Meta->IsHole()) break;
        // Holes are passed over, never stopped in.
        ChipCell* below = LastBottomHole(c)->Bottom;
        if (!below || below->Value) break;
        result = below;
        c = below->Bottom;
    }
    return result;
}

ChipCell* GameplayFieldController::FindFirstUpperCellWithChip(ChipCell* cell) {
    for (ChipCell* c = cell->Top; c; c = c->Top)
        if (c->Value && !c->Value->Meta->IsHole()) return c;
    return nullptr;
}

void GameplayFieldController::TweenMoveDown(ChipCell* to, float distance, float duration) {
    if (to && to->Value) to->Value->TweenMoveDown(distance, duration);
}

void GameplayFieldController::GenerateChip(ChipCell* cell) {
    const std::string& id = LevelData->RandomIdFromGenerateList();
    Field->SetNewChip(cell, Config->GetChipMeta(id));
    Chip* chip = cell->Value;
    if (eng::GameObject* view = chip->Transform()) view->LocalScale = eng::Vec3::One();
    if (eng::SpriteRenderer* r = chip->Renderer.Get()) {
        // A new piece fades in. In a world nobody sees it is there at once, as the fade, which
        // only changes the looks, would jump to its end at its first update.
        if (!r->GetEngine().ShowsLooks()) {
            r->Tint = eng::Color::White();
            return;
        }
        r->Tint = eng::Color::White().WithAlpha(0);
        r->GetEngine().Tweens().Color(r, eng::Color::White(), 0.6f);
    }
}

float GameplayFieldController::GenerateNewChipsAndMoveDown() {
    ChipMatrix* m = Field->GetMatrix();
    if (!m) return 0;
    const float duration = TestTool::Current().Duration;
    _columnStart.assign(m->w, kMinStartHeight);
    for (int x = 0; x < m->w; ++x) {
        float top = kStartGap;
        for (int y = 0; y < m->h; ++y) {
            const Chip* chip = m->GetItemSilent(x, y)->Value;
            if (!chip) continue;
            const eng::GameObject* view = chip->Transform();
            top = (view ? view->LocalPosition.y : static_cast<float>(-y)) + kStartGap;
            break;
        }
        // Above the top row, and above any piece of the column still falling from an earlier refill.
        _columnStart[x] = std::max(top, kMinStartHeight);
    }
    float longest = 0;
    // The board's container, for the clip box that hides a new piece until it is in: a world
    // nobody sees goes without the box.
    eng::GameObject* chips = Field->ChipsContainer();
    if (chips && !chips->GetEngine().ShowsLooks()) chips = nullptr;
    for (int x = m->w - 1; x >= 0; --x) {
        float s = _columnStart[x];
        // New pieces show from the top edge of the column's first cell that is not a hole: above
        // it they would be drawn over the sky or over the hole.
        float edgeY = 0;
        if (chips) {
            int firstRow = 0;
            while (firstRow < m->h - 1 && m->GetItemSilent(x, firstRow)->Value && m->GetItemSilent(x, firstRow)->Value->Meta->IsHole())
                ++firstRow;
            edgeY = chips->TransformPoint({static_cast<float>(x), 0.5f - static_cast<float>(firstRow), 0}).y;
        }
        for (int y = m->h - 1; y >= 0; --y) {
            ChipCell* cell = m->GetItemSilent(x, y);
            if (cell->Value) continue;
            // Cells below an immovable piece are not refilled.
            const ChipCell* upper = FindFirstUpperCellWithChip(cell);
            if (upper && !upper->Value->CanMove()) continue;
            GenerateChip(cell);
            if (eng::GameObject* view = cell->Value->Transform()) {
                view->LocalPosition = {static_cast<float>(x), s, 0};
                if (chips) {
                    auto* clip = view->GetComponent<eng::ClipBox>();
                    if (!clip) clip = view->AddComponent<eng::ClipBox>();
                    clip->Max.y = edgeY;
                    // Pooled views keep the box; it stops clipping once the piece is in.
                    clip->Until = view->GetEngine().Time() + (s + static_cast<float>(y)) * duration + 0.1;
                }
            }
            TweenMoveDown(cell, s + static_cast<float>(y), duration);
            longest = std::max(longest, s + static_cast<float>(y));
            s += kStartGap;
        }
    }
    return longest * (GameMode::IsTests() ? duration : 0.1f);
}

}  // namespace m2
