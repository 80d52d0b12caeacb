/*
 * Turns presses and drags on the board into edits of one level, and keeps the edit screen's lists
 * in step with that level. Init wires everything and has to run first; PrepareMeta then puts a
 * level on the board, and both loading and clearing go through it. Chips and bubbles live on the
 * board until FieldToMeta copies them into the level's layers, while holes, monkey paths,
 * counters, targets and generation weights go into the level at once. A press decides whether its
 * stroke paints or erases, and the drag calls that follow obey that choice.
 */
#include "editor/EditorFieldController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "core/ChipMeta.h"
#include "core/Config.h"
#include "core/LevelChecks.h"
#include "core/LevelMeta.h"
#include "core/UiMode.h"
#include "editor/EditorScreens.h"
#include "editor/LevelConsistanceCheck.h"
#include "editor/UiEditMatch2.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "match/ChipsField.h"
#include "match/LinkedChip.h"
#include "match/MouseController.h"
#include "presentation/Loc.h"
#include "ui/UiHierarhy.h"
#include "ui/UiButton.h"
#include "ui/UiToggle.h"

namespace m2 {
namespace {

std::string Text(const std::string& key, std::initializer_list<std::string> args = {}) { return eng::Format(Loc::Text(key), args); }

}  // namespace

// Keeps plain pointers to its arguments, and the mouse handlers capture this controller, so these
// objects have to stay alive as long as strokes can arrive.
void EditorFieldController::Init(ui::UiHierarhy& uiHierarhy, ChipsField& field, MouseController& mouse, m2::Config& config) {
    UiHierarhy = &uiHierarhy;
    Field = &field;
    Config = &config;
    Screen = uiHierarhy.EditMatch2;
    mouse.OnMouseDown = [this](int x, int y) { ui::Guarded("in the editor's press", [&] { OnMouseDown(x, y); }); };
    mouse.OnMouseDrag = [this](int x, int y) { ui::Guarded("in the editor's stroke", [&] { OnMouseDrag(x, y); }); };
    // Points into an entry owned by ChipsMetaList, so it is valid only while the catalogue keeps
    // that entry.
    if (!config.ChipsMetaList.empty()) ActiveMeta = config.ChipsMetaList.front().get();
    // The catalogue keeps its targets by id; the list shows them as the file has them.
    TargetIds.clear();
    try {
        // An id in the file that the configuration does not know is left out, because
        // RefreshScreen looks up each TargetIds entry with at(), which throws on a missing key.
        for (const auto& [id, meta] : config.Files().MetaLoadFromFile<OrderedDict<TargetMeta>>("targets_meta.json"))
            if (config.TargetsMeta.count(id)) TargetIds.push_back(id);
    } catch (const eng::Error&) {
        // A failed read leaves the list empty, which makes the fallback below fill it in the
        // configuration's own order.
        TargetIds.clear();
    }
    if (TargetIds.empty())
        for (const auto& [id, meta] : config.TargetsMeta) TargetIds.push_back(id);
    // Stays empty when there are no targets; AddTarget refuses to work with an empty id.
    ActiveTargetId = TargetIds.empty() ? std::string() : TargetIds.front();
}

void EditorFieldController::LoadMeta(const std::string& name) { PrepareMeta(Config->LoadEditorLevel(name)); }

// The shared way in for loaded and fresh levels. The board is filled before the level becomes the
// current one, so an exception up to that point leaves LevelMeta pointing at the previous level.
void EditorFieldController::PrepareMeta(std::shared_ptr<m2::LevelMeta> meta) {
    meta->UpgradeData();
    // The edit methods dereference these two lists, so an absent one becomes an empty one here;
    // SaveMeta turns empty ones back into absent ones for the file.
    if (!meta->SpecialTargets) meta->SpecialTargets.emplace();
    if (!meta->MonkeyPaths) meta->MonkeyPaths.emplace();
    Field->FillByDataEditor(*meta, *Config);
    LevelMeta = std::move(meta);
    // A counter waiting for its block and a stroke begun on the previous level must not carry
    // over: without the reset, a drag still under way would paint into the new level.
    ActiveSpecialTargetCount = -1;
    _stroke = false;
    RefreshScreen();
}

// Accepts the text only when the whole of it is one int that is not below min. A null field gives
// nothing and no hint, while refused text also shows the designer a hint.
std::optional<int> EditorFieldController::ReadNumber(const ui::UiTextField* field, const std::string& labelKey, int min) const {
    if (!field) return std::nullopt;
    const std::string& text = field->Value();
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no blanks and stops at the first character that does not fit, so the end
    // has to be compared too: "12a" parses as 12 but ends early and is refused. A number too large
    // for int comes back as an error code.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        const std::string message = Text("editor.hint_not_number", {Loc::Text(labelKey), text});
        eng::Log::Error("Editor: " + message);
        ShowHint(message);
        return std::nullopt;
    }
    if (value < min) {
        ShowHint(Text("editor.hint_at_least", {Loc::Text(labelKey), std::to_string(min)}));
        return std::nullopt;
    }
    return value;
}

// Copies the board into the level. The move limit is read first, so that a bad number returns
// before the level has been touched. Without a screen the limit stays as it is and only the layers
// are taken.
bool EditorFieldController::FieldToMeta() {
    if (!LevelMeta) return false;
    if (Screen) {
        auto moves = ReadNumber(Screen->EditorMoves, "editor.moves", 1);
        if (!moves) return false;
        LevelMeta->RestrictionValue = *moves;
    }
    LevelMeta->Field = Field->GenerateChipsData();
    LevelMeta->Bubbles = Field->GenerateBubbleData();
    return true;
}

// Saves in the order board to level, checks, file, hints. Findings of the checks do not stop the
// save; only a bad move limit or a file error makes the result false.
bool EditorFieldController::SaveMeta(const std::string& name) {
    if (!FieldToMeta()) return false;
    m2::LevelMeta& level = *LevelMeta;
    // Empty lists are dropped before the checks and the write, so both see the level without them.
    // They are put back further down, since editing goes on with the same object.
    if (level.SpecialTargets && level.SpecialTargets->empty()) level.SpecialTargets.reset();
    if (level.MonkeyPaths && level.MonkeyPaths->empty()) level.MonkeyPaths.reset();
    std::vector<std::string> messages;
    // What keeps the level from being played, then (in the second presentation) the targets that
    // differ from what the board holds; saving goes on whatever they say.
    for (const std::string& p : LevelChecks::Check(level, *Config)) messages.push_back(p);
    if (GameMode::IsTests()) {
        try {
            LevelConsistanceCheck::Validate(level, Config->ChipsMeta, Config->TargetsMeta,
                                            [&](const std::string& m) { messages.push_back(m); });
        } catch (const eng::Error& e) {
            messages.push_back(e.what());
        }
    }
    bool saved = true;
    try {
        Config->EditorSave(name, level);
    } catch (const eng::Error& e) {
        eng::Log::Error(std::string("Editor: save ") + name + ": " + e.what());
        // The outcome goes in front of the findings because ShowEditorHints shows just the first
        // few texts; at the end it could be cut off.
        messages.insert(messages.begin(), Text("editor.hint_file_error", {e.what()}));
        saved = false;
    }
    if (saved) messages.insert(messages.begin(), Text("editor.hint_saved", {name}));
    if (!level.SpecialTargets) level.SpecialTargets.emplace();
    if (!level.MonkeyPaths) level.MonkeyPaths.emplace();
    if (UiHierarhy) ShowEditorHints(*UiHierarhy, messages);
    return saved;
}

// Replaces the level being edited with a new one of h rows, dropping unsaved changes.
void EditorFieldController::ClearMeta(const std::string& name, int h) {
    (void)name;  // the file stays as it is until a save
    PrepareMeta(m2::LevelMeta::Create(h));
}

// Stores the address of meta, so the caller has to pass a catalogue entry and not a temporary.
void EditorFieldController::ChangeActiveMeta(const ChipMeta& meta) {
    ActiveMeta = &meta;
    if (Screen) Screen->ShowActiveChip(meta);
}

// An id missing from the configuration is ignored and the former target stays active.
void EditorFieldController::ChangeActiveTarget(const std::string& id) {
    auto it = Config->TargetsMeta.find(id);
    if (it == Config->TargetsMeta.end()) return;
    ActiveTargetId = id;
    if (!Screen) return;
    Screen->ShowActiveTarget(it->second);
    // In this mode the count field is filled with what the board holds now. The layers are copied
    // first because FindOnField reads the level and not the board, and would otherwise miss chips
    // painted since the last copy.
    if (GameMode::IsTests() && LevelMeta) {
        LevelMeta->Field = Field->GenerateChipsData();
        LevelMeta->Bubbles = Field->GenerateBubbleData();
        const int found = LevelConsistanceCheck::FindOnField(it->second.ByType, it->second.BySubtype, *LevelMeta, Config->ChipsMeta);
        Screen->EditorTargetCount->SetValue(std::to_string(found));
    }
}

// ---- strokes ----

void EditorFieldController::OnMouseDown(int x, int y) {
    _stroke = LevelMeta && ActiveMeta && Field->IsInBounds(x, y);
    if (!_stroke) return;
    // Bubbles lie on their own layer, so the choice depends on the bubble in the cell and the chip
    // under it is left alone.
    if (ActiveMeta->BubbleLayer) {
        deleteChips = Field->HasBubble(x, y);
        if (deleteChips) Field->DestroyGem(Field->GetBubble(x, y));
        else Field->CreateBubbleChip(*ActiveMeta, x, y);
        return;
    }
    ChipCell* cell = Field->GetCell(x, y);
    // A press on an empty cell also cancels a pending counter, as does one on a chip that is not a
    // linked block.
    if (!cell->Value) {
        ActiveSpecialTargetCount = -1;
        deleteChips = false;
        AddGem(x, y, true);
    } else if (ActiveSpecialTargetCount >= 0 && dynamic_cast<LinkedChip*>(cell->Value)) {
        SetSpecialTargetChipCount(x, y);
    } else {
        ActiveSpecialTargetCount = -1;
        deleteChips = true;
        DeleteGem(x, y);
    }
}

// Carries on what the press chose: an erasing stroke skips empty cells and a painting stroke skips
// filled ones, so passing over the same cell twice does not flip it back.
void EditorFieldController::OnMouseDrag(int x, int y) {
    // A press off the board starts no stroke.
    if (!_stroke || !LevelMeta || !ActiveMeta || !Field->IsInBounds(x, y)) return;
    if (ActiveMeta->BubbleLayer) {
        const bool has = Field->HasBubble(x, y);
        if (deleteChips && has) Field->DestroyGem(Field->GetBubble(x, y));
        else if (!deleteChips && !has) Field->CreateBubbleChip(*ActiveMeta, x, y);
        return;
    }
    // Dragging with this chip lengthens the path begun by the press instead of placing a chip in
    // each cell. If the press erased, the drag does nothing.
    if (ActiveMeta->Id == "monkey") {
        if (!deleteChips) ExtendMonkeyPath(x, y);
        return;
    }
    const bool has = Field->HasChip(x, y);
    if (deleteChips && has) DeleteGem(x, y);
    else if (!deleteChips && !has) AddGem(x, y, false);
}

// Places the active chip with its upper-level data. The press flag tells the first cell from
// dragged ones: only a press shows the size hint or starts a monkey path.
void EditorFieldController::AddGem(int x, int y, bool press) {
    const ChipMeta& meta = *ActiveMeta;
    if (meta.Mega) {
        const int w = meta.Mega->w, h = meta.Mega->h;
        // The pressed cell is already known to be on the board, so checking the opposite corner is
        // enough. A 2 by 2 piece at (3, 4) needs (4, 5) on the board, and then clears (4, 4), (3,
        // 5) and (4, 5) through DeleteGem.
        if (w < 1 || h < 1 || !Field->IsInBounds(x + w - 1, y + h - 1)) {
            if (press) ShowHint(Text("editor.hint_mega_fit", {meta.Id, std::to_string(w), std::to_string(h)}));
            return;
        }
        // What the big piece covers goes, with what the level kept for it.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if ((i || j) && Field->HasChip(x + i, y + j)) DeleteGem(x + i, y + j);
    }
    if (meta.Id == "monkey") {
        if (!press) return;
        // Older paths through this cell go first. The new one is then added at the end of the
        // list, which is where ExtendMonkeyPath looks for the path to lengthen.
        RemoveMonkeyPathsThrough(x, y);
        LevelMeta->MonkeyPaths->emplace_back(static_cast<float>(x), static_cast<float>(y));
        Field->RefillMonkeyPath(*LevelMeta);
    }
    Field->CreateChip(meta, x, y);
    if (meta.IsHole()) WriteHoleCell(x, y, &meta);
}

// Removes a chip together with what the level stores for it. The data goes first, because the chip
// and its Meta are still needed to tell which data that is; DestroyGem comes last.
void EditorFieldController::DeleteGem(int x, int y) {
    ChipCell* cell = Field->GetCell(x, y);
    if (!cell || !cell->Value) return;
    const ChipMeta& meta = *cell->Value->Meta;
    if (meta.Linked) RemoveCounterAt(x, y);
    if (meta.IsHole()) WriteHoleCell(x, y, nullptr);
    if (meta.Id == "monkey") {
        RemoveMonkeyPathsThrough(x, y);
        Field->RefillMonkeyPath(*LevelMeta);
    }
    Field->DestroyGem(cell);
}

// Holes are written to the level's layer at once, as the background is redrawn from that layer and
// not from the chips on the board. A null meta empties the cell.
void EditorFieldController::WriteHoleCell(int x, int y, const ChipMeta* meta) {
    LevelMeta->Field->SetItem(meta ? std::optional<std::string>(meta->Id) : std::nullopt, x, y);
    Field->RefillBg(*LevelMeta->Field);
}

// Removes a whole path when it contains the cell, not just the part that lies there.
void EditorFieldController::RemoveMonkeyPathsThrough(int x, int y) {
    std::erase_if(*LevelMeta->MonkeyPaths,
                  [&](const LevelMonkeyPathMeta& p) { return p.Contains(static_cast<float>(x), static_cast<float>(y)); });
}

// Adds cells from the end of the newest path to the one under the mouse. From (2, 3) to (4, 5) it
// adds (3, 3), (4, 3), (4, 4) and (4, 5).
void EditorFieldController::ExtendMonkeyPath(int x, int y) {
    auto& paths = *LevelMeta->MonkeyPaths;
    if (paths.empty() || paths.back().Path.empty()) return;
    auto& path = paths.back().Path;
    // A monkey walks one cell at a time and never onto its own vine again: a stroke that skipped
    // cells is filled in, column first, and stops where it would cross the path.
    eng::Vec2 at = path.back();
    bool changed = false;
    while (at.x != static_cast<float>(x) || at.y != static_cast<float>(y)) {
        if (at.x != static_cast<float>(x)) at.x += at.x < static_cast<float>(x) ? 1.0f : -1.0f;
        else at.y += at.y < static_cast<float>(y) ? 1.0f : -1.0f;
        // Cells added before the crossing are kept, so a blocked stroke still lengthens the path
        // up to that point.
        if (paths.back().Contains(at.x, at.y)) break;
        path.push_back(at);
        changed = true;
    }
    if (changed) Field->RefillMonkeyPath(*LevelMeta);
}

// ---- linked-block counters ----

void EditorFieldController::RemoveCounterAt(int x, int y) {
    if (LevelMeta->SpecialTargets)
        std::erase_if(*LevelMeta->SpecialTargets, [&](const SpetialTargetLevelMeta& s) { return s.x == x && s.y == y; });
    if (ChipCell* cell = Field->GetCell(x, y))
        if (auto* linked = dynamic_cast<LinkedChip*>(cell->Value)) linked->UnInit();
}

// Gives the pending count to the block under the press and records it at the pressed cell. The
// pending value is then used up, so the next block needs SetSpecialTargetCount again.
void EditorFieldController::SetSpecialTargetChipCount(int x, int y) {
    auto* block = dynamic_cast<LinkedChip*>(Field->GetCell(x, y)->Value);
    if (!block || !LevelMeta->SpecialTargets) return;
    auto clearMarks = [this] {
        if (ChipMatrix* m = Field->GetMatrix())
            m->ForEach([](ChipCell& c, int, int) {
                if (auto* l = dynamic_cast<LinkedChip*>(c.Value)) l->AlreadyInited = false;
            });
    };
    // The marks are reset on the whole board before the block is walked and once more before
    // Init2, so that neither starts from marks left by earlier work.
    clearMarks();
    // One counter per block: the block's old counters go wherever in the block they were.
    std::vector<std::pair<int, int>> members;
    // The cells are gathered first and cleared afterwards, because RemoveCounterAt calls UnInit on
    // the chips and should not do so in the middle of the walk.
    block->ForSameMeta([&](LinkedChip& member) { members.emplace_back(member.Cell->x, member.Cell->y); });
    for (auto [mx, my] : members) RemoveCounterAt(mx, my);
    const int count = ActiveSpecialTargetCount;
    LevelMeta->SpecialTargets->push_back({x, y, block->Meta->Subtype, count});
    // Keeps the counters in rising order, equal ones in the order they were added: a new 3 beside
    // 3 and 5 lands between them.
    std::stable_sort(LevelMeta->SpecialTargets->begin(), LevelMeta->SpecialTargets->end(),
                     [](const SpetialTargetLevelMeta& a, const SpetialTargetLevelMeta& b) { return a.Count < b.Count; });
    clearMarks();
    block->Init2(count);
    ActiveSpecialTargetCount = -1;
}

// Only stores the count; nothing in the level changes until a press lands on a linked block.
bool EditorFieldController::SetSpecialTargetCount() {
    if (!Screen) return false;
    auto count = ReadNumber(Screen->EditorSpecialTargetCount, "editor.counter", 1);
    if (!count) return false;
    ActiveSpecialTargetCount = *count;
    ShowHint(Text("editor.hint_counter_pending", {std::to_string(*count)}));
    return true;
}

// ---- targets ----

bool EditorFieldController::AddTarget() {
    if (!LevelMeta || !Screen || ActiveTargetId.empty()) return false;
    auto count = ReadNumber(Screen->EditorTargetCount, "editor.target_count", 1);
    if (!count) return false;
    auto& targets = *LevelMeta->TargetsIdCount;
    auto it = std::find_if(targets.begin(), targets.end(), [&](const TargetIdCount& t) { return t.TargetId == ActiveTargetId; });
    if (it == targets.end()) targets.push_back({ActiveTargetId, *count});
    else it->Count = *count;
    RefreshTargets();
    return true;
}

void EditorFieldController::RemoveTarget(const std::string& id) {
    if (!LevelMeta) return;
    std::erase_if(*LevelMeta->TargetsIdCount, [&](const TargetIdCount& t) { return t.TargetId == id; });
    RefreshTargets();
}

// ---- generation list ----

std::string EditorFieldController::RatioText(int weight, int total) {
    if (total == 0) return "0";
    // Hundredths, halves to the even neighbour (the default rounding of the floating point unit).
    const double hundredths = std::nearbyint(static_cast<double>(weight) / total * 100.0);
    std::ostringstream out;
    out << hundredths / 100.0;
    return out.str();
}

// Bubbles and holes are refused. A chip already in the list gets the new weight instead of a
// second row.
bool EditorFieldController::AddGenerated() {
    if (!LevelMeta || !Screen || !ActiveMeta) return false;
    if (ActiveMeta->BubbleLayer || ActiveMeta->IsHole()) {
        ShowHint(Text("editor.hint_not_generated", {ActiveMeta->Id}));
        return false;
    }
    auto weight = ReadNumber(Screen->EditorGeneratedWeight, "editor.weight", 1);
    if (!weight) return false;
    auto& list = *LevelMeta->GenerateList;
    auto it = std::find_if(list.begin(), list.end(), [&](const GenerateChance& g) { return g.Id == ActiveMeta->Id; });
    if (it == list.end()) list.push_back({ActiveMeta->Id, *weight, 0});
    else it->Weight = *weight;
    // Runs over the whole list, since one changed weight shifts the share of every entry.
    GenerateChance::RecalculateRatio(list);
    RefreshGenerateList();
    return true;
}

// The index is a row position from the last refresh, so the list is redrawn after each change to
// hand out fresh positions.
void EditorFieldController::RemoveGenerated(int index) {
    if (!LevelMeta) return;
    auto& list = *LevelMeta->GenerateList;
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    list.erase(list.begin() + index);
    GenerateChance::RecalculateRatio(list);
    RefreshGenerateList();
}

// ---- the screen ----

void EditorFieldController::RefreshScreen() {
    if (!Screen || !LevelMeta) return;
    Screen->EditorMoves->SetValue(std::to_string(LevelMeta->RestrictionValue));
    Screen->EditorGeneratedWeight->Placeholder = Loc::Text("editor.weight");
    Screen->EditorTargetCount->Placeholder = Loc::Text("editor.count");
    Screen->EditorSpecialTargetCount->Placeholder = Loc::Text("editor.count");
    std::vector<const ChipMeta*> chips;
    for (const auto& meta : Config->ChipsMetaList)
        if (!meta->Disabled) chips.push_back(meta.get());
    Screen->SetChips(chips, [this](const ChipMeta& meta) { ChangeActiveMeta(meta); });
    std::vector<std::pair<std::string, const TargetMeta*>> targets;
    // at() relies on Init having kept only ids that TargetsMeta holds.
    for (const std::string& id : TargetIds) targets.emplace_back(id, &Config->TargetsMeta.at(id));
    Screen->SetTargetCatalogue(targets, [this](const std::string& id) { ChangeActiveTarget(id); });
    if (ActiveMeta) Screen->ShowActiveChip(*ActiveMeta);
    if (auto it = Config->TargetsMeta.find(ActiveTargetId); it != Config->TargetsMeta.end()) Screen->ShowActiveTarget(it->second);
    RefreshGenerateList();
    RefreshTargets();
}

void EditorFieldController::RefreshGenerateList() {
    if (!Screen || !LevelMeta) return;
    const auto& list = *LevelMeta->GenerateList;
    // The total has to be complete before the first row is built: weights 1 and 3 make 4, shown as
    // 0.25 and 0.75.
    int total = 0;
    for (const GenerateChance& g : list) total += g.Weight;
    std::vector<UiEditMatch2::GeneratedRow> rows;
    for (const GenerateChance& g : list) {
        // A chip id missing from the configuration still gets a row, with a null meta, so that the
        // designer can see and remove it.
        auto it = Config->ChipsMeta.find(g.Id);
        rows.push_back({it == Config->ChipsMeta.end() ? nullptr : it->second.get(), g.Id, g.Weight, RatioText(g.Weight, total)});
    }
    Screen->SetGenerateList(rows, [this](int index) { RemoveGenerated(index); });
}

void EditorFieldController::RefreshTargets() {
    if (!Screen || !LevelMeta) return;
    std::vector<UiEditMatch2::TargetRow> rows;
    for (const TargetIdCount& t : *LevelMeta->TargetsIdCount) {
        auto it = Config->TargetsMeta.find(t.TargetId);
        // An unknown target shows its id in place of an image name, which keeps the row in the
        // list and removable.
        const std::string image = it == Config->TargetsMeta.end() ? std::string(t.TargetId) : std::string(it->second.Image);
        rows.push_back({t.TargetId, image, t.Count});
    }
    Screen->SetTargets(rows, [this](const std::string& id) { RemoveTarget(id); });
}

void EditorFieldController::ShowHint(const std::string& text) const {
    if (UiHierarhy) ShowEditorHints(*UiHierarhy, {text});
}

}  // namespace m2
