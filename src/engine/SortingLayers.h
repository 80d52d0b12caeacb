#pragma once
#include <string>
#include <string_view>

namespace eng {

// The sorting layers of the scene, back to front. "Default" has id 0 (as pieces rely on:
// a layer id of 0 means "keep the view's own layer"); the others have fixed non-zero ids.
class SortingLayers {
public:
    struct Layer {
        const char* Name;
        int Id;
    };
    static constexpr Layer kLayers[] = {
        {"bg", 1}, {"lian", 2}, {"Default", 0}, {"bubbles", 3}, {"disco", 4}, {"field_fx", 7}, {"gui_front", 5}, {"over_gui", 6},
    };

    // The id of a layer name; -1 when unknown.
    static constexpr int IdOf(std::string_view name) {
        for (const auto& l : kLayers)
            if (name == l.Name) return l.Id;
        return -1;
    }
    // Draw position of a layer id (0 = drawn first); unknown ids draw with "Default".
    static constexpr int DrawIndex(int id) {
        int i = 0;
        for (const auto& l : kLayers) {
            if (l.Id == id) return i;
            ++i;
        }
        return DrawIndex(0);
    }
    static constexpr const char* NameOf(int id) {
        for (const auto& l : kLayers)
            if (l.Id == id) return l.Name;
        return "Default";
    }
};

}  // namespace eng
