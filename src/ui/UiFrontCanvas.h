#pragma once
#include <string>

#include "engine/Camera.h"
#include "engine/Components.h"

namespace m2::ui {

// What stands around the board during a level: the chapter's background behind the pieces,
// drawn in the world (the interface canvas is drawn over the board).
class UiFrontCanvas : public eng::Component {
public:
    eng::SpriteRenderer* Bg = nullptr;

    void Build();
    void SetBg(const std::string& sprite);
    // Covers the camera's whole view, wherever the level placed it.
    void Fit(const eng::Camera& camera);
    void Show(bool shown) { Owner()->SetActive(shown); }
};

}  // namespace m2::ui
