/*
 * Builds the board's root object and its four containers, all shifted by the same cell origin, so
 * equal local coordinates in two containers mean the same cell.
 */
#include "match/GameplayComponent.h"

#include "engine/Engine.h"

namespace m2 {

GameplayComponent* GameplayComponent::Create(eng::Engine& engine, eng::GameObject* parent) {
    eng::GameObject* root = engine.CreateObject("Gameplay", parent);
    auto* c = root->AddComponent<GameplayComponent>();
    auto make = [&](const char* name) {
        eng::GameObject* o = engine.CreateObject(name, root);
        o->LocalPosition = kCellOrigin;
        return o;
    };
    c->Bg = make("Bg");
    c->Lian = make("Lian");
    c->Chips = make("Chips");
    c->Fx = make("Fx");
    return c;
}

}  // namespace m2
