#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/SimpleMatrix.h"
#include "core/UtilsItemMatrix.h"
#include "match/Bg.h"
#include "match/Chip.h"

namespace m2 {

class Config;
class GameplayComponent;
class LevelData;
class LevelMeta;
class ChipGraveyard;

using ChipMatrix = UtilsItemMatrixWrapped<Chip>;

// The live board: the chip layer and the bubble layer above it, cell by cell linked to each
// other, and the scene containers of the piece views, the border, the vine and the effects.
// The board keeps every piece it made alive while the piece is on it; a destroyed piece lives
// on until the end of the frame, so code still holding it in the same step can finish.
class ChipsField {
public:
    ChipsField() = default;
    ~ChipsField();
    ChipsField(const ChipsField&) = delete;
    ChipsField& operator=(const ChipsField&) = delete;

    m2::Config* Config = nullptr;
    eng::GameObject* FxContainer = nullptr;
    std::shared_ptr<m2::LevelData> LevelData;

    void Init(GameplayComponent& container, m2::Config& config);

    // Builds the board for a play state, tearing down the previous one first.
    void FillByData(std::shared_ptr<m2::LevelData> levelData);
    // The editor's fill: "any" stays a catalogue piece.
    void FillByDataEditor(LevelMeta& levelMeta, const m2::Config& config);

    // Raises "ChipMeta not found <id>" for an unknown id and the out-of-bounds error outside the board.
    ChipCell* CreateChip(const std::string& chipId, int x, int y);
    ChipCell* CreateChip(const ChipMeta& meta, int x, int y);
    ChipCell* CreateBubbleChip(const ChipMeta& meta, int x, int y);
    // A new piece in the cell (of either layer), replacing what is there.
    ChipCell* SetNewChip(ChipCell* cell, const ChipMeta& meta);

    ChipCell* GetCell(int x, int y) const;
    ChipCell* GetBubble(int x, int y) const;
    bool IsInBounds(int x, int y) const;
    bool HasChip(int x, int y) const;
    bool HasBubble(int x, int y) const;
    int Width() const;
    int Height() const;

    ChipMatrix* GetMatrix() const { return _viewDataMatrix.get(); }
    ChipMatrix* GetBubbleMatrix() const { return _bubbleMatrix.get(); }
    Bg& GetBg() { return _bg; }

    // Cells holding a plain chip, rows top to bottom, each row left to right.
    std::vector<ChipCell*> FindAllChips() const;
    // Empty chip cells in the same order; false when there is no board.
    bool GetEmptyWrappers(std::vector<ChipCell*>& out) const;

    // The layers as level matrices (a multi-cell piece at its anchor only); null without a board.
    // The bubble layer is null as well when it holds no piece.
    std::shared_ptr<LayerMatrix> GenerateChipsData() const;
    std::shared_ptr<LayerMatrix> GenerateBubbleData() const;

    void DestroyChips();
    void DestroyGem(ChipCell* cell);
    void RefillBg(const LayerMatrix& data) { _bg.RefillBg(data); }
    void RefillMonkeyPath(const LevelMeta& levelMeta);

    eng::GameObject* ChipsContainer() const { return _chipsContainer.Get(); }
    eng::GameObject* LianContainer() const { return _lianContainer.Get(); }
    eng::GameObject* BgContainer() const { return _bgContainer.Get(); }

    // Pieces on the board or set aside by the monkey (not yet destroyed).
    size_t LiveChipCount() const { return _live.size(); }
    // Called by a piece when it is destroyed.
    void OnChipDestroyed(Chip& chip);
    // Frees the pieces destroyed before this frame.
    void PurgeDestroyed();

    // How far past its outermost cells the board's pieces and blasts still show (a piece that
    // swells at the edge, the board's frame).
    static constexpr float kClipMargin = 0.1f;

private:
    // What the pieces' container draws (pieces, rocket trails, blasts, blasted pieces) stays
    // within the board's cells; a piece flying to a target leaves for the effects' container.
    void ClipToBoard(const LayerMatrix& field);
    // DestroyChips but for the border.
    void DestroyPieces();
    ChipCell* CreateChipImpl(const ChipMeta& meta, ChipCell* cell, bool bubbleLayer);
    std::shared_ptr<LayerMatrix> Generate(const ChipMatrix* matrix) const;

    eng::ObjRef _bgContainer, _chipsContainer, _lianContainer, _fxContainer;
    Bg _bg;
    std::unique_ptr<ChipMatrix> _viewDataMatrix;
    std::unique_ptr<ChipMatrix> _bubbleMatrix;
    // The last board's layers, emptied, for the next fill of the same size.
    std::unique_ptr<ChipMatrix> _keptChipMatrix, _keptBubbleMatrix;
    std::vector<ChipPtr> _live;
    std::vector<ChipPtr> _dead;
    std::vector<ChipPtr> _deadSpare;  // the room of the last purge, for the next
    eng::Handle<ChipGraveyard> _graveyard;
};

}  // namespace m2
