#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Json.h"
#include "engine/Error.h"

namespace m2 {

// A plain W x H value matrix, List[y][x] with row 0 at the top. Level files store their layers
// in this shape, so the field names are file keys.
template <class T>
class SimpleMatrix {
public:
    int W = 0;
    int H = 0;
    std::vector<std::vector<T>> List;

    SimpleMatrix() = default;
    SimpleMatrix(int w, int h) : W(w), H(h), List(h > 0 ? h : 0, std::vector<T>(w > 0 ? w : 0)) {}

    // Negative coordinates are left to the list's own range check (std::out_of_range).
    void SetItem(T value, int x, int y) {
        CheckBounds(x, y);
        List.at(y).at(x) = std::move(value);
    }
    T& GetItem(int x, int y) {
        CheckBounds(x, y);
        return List.at(y).at(x);
    }
    const T& GetItem(int x, int y) const {
        CheckBounds(x, y);
        return List.at(y).at(x);
    }

    // Rows top to bottom, each row left to right.
    void ForEach(const std::function<void(T& value, int x, int y)>& callback) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) callback(List[y][x], x, y);
    }
    void ForEach(const std::function<void(const T& value, int x, int y)>& callback) const {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) callback(List[y][x], x, y);
    }

private:
    void CheckBounds(int x, int y) const {
        if (x >= W || y >= H)
            throw eng::Error(eng::Format("Out of bounds [{0}][{1}] size [{2}][{3}]",
                                         {std::to_string(x), std::to_string(y), std::to_string(W), std::to_string(H)}));
    }
};

// A layer of a level: one piece id per position; an empty optional is an empty position.
using LayerMatrix = SimpleMatrix<std::optional<std::string>>;

template <class T>
void to_json(Json& j, const SimpleMatrix<T>& m) {
    json::Write(j, "W", m.W);
    json::Write(j, "H", m.H);
    json::Write(j, "List", m.List);
}

template <class T>
void from_json(const Json& j, SimpleMatrix<T>& m) {
    json::Read(j, "W", m.W);
    json::Read(j, "H", m.H);
    json::Read(j, "List", m.List);
    // Every walk over the matrix trusts W and H, so a list of another shape is refused here,
    // where the file can still be named.
    if (m.W < 0 || m.H < 0) throw JsonValueError("negative size " + std::to_string(m.W) + " x " + std::to_string(m.H));
    if (static_cast<int>(m.List.size()) != m.H)
        throw JsonValueError("List has " + std::to_string(m.List.size()) + " rows, H is " + std::to_string(m.H));
    for (size_t y = 0; y < m.List.size(); ++y)
        if (static_cast<int>(m.List[y].size()) != m.W)
            throw JsonValueError("List[" + std::to_string(y) + "] has " + std::to_string(m.List[y].size()) +
                                 " entries, W is " + std::to_string(m.W));
}

}  // namespace m2
