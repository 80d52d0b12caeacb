#include "ui/UiFrontCanvas.h"

#include "engine/Engine.h"
#include "engine/SortingLayers.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiFrontCanvas::Build() {
    eng::GameObject* bg = GetEngine().CreateObject("Bg", Owner());
    Bg = bg->AddComponent<eng::SpriteRenderer>();
    Bg->SortingLayerId = eng::SortingLayers::IdOf("bg");
    Bg->SortingOrder = -1000;  // behind the board's own cell tiles
    Bg->Mode = eng::SpriteRenderer::DrawMode::Simple;
}

void UiFrontCanvas::SetBg(const std::string& sprite) { SetImage(Bg, sprite); }

void UiFrontCanvas::Fit(const eng::Camera& camera) {
    const float h = camera.OrthographicSize * 2;
    const float w = camera.HalfWidth() * 2;
    Bg->Owner()->SetPosition({camera.Position.x, camera.Position.y, 0});
    // The picture keeps its shape: it is scaled to cover the view, and the overflow is cut off.
    const eng::Sprite* s = Bg->SpriteRef;
    const float aspect = s && s->Height > 0 ? static_cast<float>(s->Width) / s->Height : w / h;
    float bw = w, bh = w / aspect;
    if (bh < h) {
        bh = h;
        bw = h * aspect;
    }
    Bg->Size = {bw, bh};
}

}  // namespace m2::ui
