#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Cell.h"
#include "engine/Error.h"

namespace m2 {

// One row of a UtilsItemMatrix: `size` freshly constructed items.
template <class T>
class UtilsItemArray {
public:
    std::vector<T> List;

    UtilsItemArray() = default;
    explicit UtilsItemArray(int size) : List(size > 0 ? size : 0) {}
};

// A w x h matrix of items, List[y].List[x]. The rows never change size after construction,
// so the address of an item stays valid as long as the matrix lives.
template <class T>
class UtilsItemMatrix {
public:
    std::vector<UtilsItemArray<T>> List;
    int w = 0;
    int h = 0;

    UtilsItemMatrix() = default;
    UtilsItemMatrix(int width, int height) : w(width), h(height) {
        List.reserve(height > 0 ? height : 0);
        for (int y = 0; y < height; ++y) List.emplace_back(width);
    }

    // Rows top to bottom, each row left to right.
    void ForEach(const std::function<void(T& item, int x, int y)>& callback) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) callback(List[y].List[x], x, y);
    }

    // Negative coordinates are left to the list's own range check (std::out_of_range).
    void SetItem(T value, int x, int y) {
        CheckBounds(x, y);
        List.at(y).List.at(x) = std::move(value);
    }
    T& GetItem(int x, int y) {
        CheckBounds(x, y);
        return List.at(y).List.at(x);
    }
    const T& GetItem(int x, int y) const {
        CheckBounds(x, y);
        return List.at(y).List.at(x);
    }

    // Null outside the matrix.
    T* GetItemSilent(int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
        return &List[y].List[x];
    }
    const T* GetItemSilent(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return nullptr;
        return &List[y].List[x];
    }
    // False, and nothing stored, past the right or bottom edge.
    bool SetItemSilent(T value, int x, int y) {
        if (x >= w || y >= h) return false;
        List.at(y).List.at(x) = std::move(value);
        return true;
    }

private:
    void CheckBounds(int x, int y) const {
        if (x >= w || y >= h)
            throw eng::Error(eng::Format("Out of bounds [{0}][{1}] size [{2}][{3}]",
                                         {std::to_string(x), std::to_string(y), std::to_string(w), std::to_string(h)}));
    }
};

// A matrix of cells that know their four neighbours in the same layer. Cells point into the
// matrix, so it cannot be copied (a copy's links would point into the original).
template <class T>
class UtilsItemMatrixWrapped : public UtilsItemMatrix<Cell<T>> {
public:
    using Base = UtilsItemMatrix<Cell<T>>;

    UtilsItemMatrixWrapped() = default;
    UtilsItemMatrixWrapped(int width, int height) : Base(width, height) {
        this->ForEach([this](Cell<T>& cell, int x, int y) { InitNeighbours(cell, x, y); });
    }
    UtilsItemMatrixWrapped(const UtilsItemMatrixWrapped&) = delete;
    UtilsItemMatrixWrapped& operator=(const UtilsItemMatrixWrapped&) = delete;
    UtilsItemMatrixWrapped(UtilsItemMatrixWrapped&&) = default;
    UtilsItemMatrixWrapped& operator=(UtilsItemMatrixWrapped&&) = default;

    void InitNeighbours(Cell<T>& cell, int x, int y) {
        cell.Left = this->GetItemSilent(x - 1, y);
        cell.Right = this->GetItemSilent(x + 1, y);
        cell.Top = this->GetItemSilent(x, y - 1);
        cell.Bottom = this->GetItemSilent(x, y + 1);
        cell.x = x;
        cell.y = y;
    }

    // The piece at (x, y), or null outside the matrix.
    T* GetChipSilent(int x, int y) const {
        const Cell<T>* cell = this->GetItemSilent(x, y);
        return cell ? cell->Value : nullptr;
    }
};

}  // namespace m2
