#pragma once
#include "engine/Scene.h"

namespace m2 {

// A still copy of what an object shows: the tree of objects with their transforms, interface
// rectangles, sprites and texts, and nothing else (no buttons, animators or tasks), under
// `parent`, standing where the source stands in the world. The copy catches no pointer.
eng::GameObject* CopyView(const eng::GameObject* source, eng::GameObject* parent);

// Moves the copy onto its source again (a pop-up that was still opening, a pulsing button).
void FollowSource(const eng::GameObject* source, eng::GameObject* copy);

// What the copy shows becomes what its source shows now (a counter that went down, a picture
// that changed, a part switched on or off), part by part while the two trees match.
void ShowAsSource(const eng::GameObject* source, eng::GameObject* copy);

}  // namespace m2
