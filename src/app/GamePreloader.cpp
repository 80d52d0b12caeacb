#include "app/GamePreloader.h"

#include "engine/Engine.h"
#include "ui/UiLayout.h"
#include "ui/UiWidgets.h"

namespace m2 {

GamePreloader* GamePreloader::Create(eng::Engine& engine, std::function<void()> loadScene) {
    eng::GameObject* scene = engine.CreateObject("Preloader");
    eng::GameObject* canvas = engine.CreateObject("Canvas", scene);
    canvas->AddComponent<eng::Canvas>();
    ui::RectOf(canvas)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {0, 0});
    ui::MakeImage(canvas, "Bg", ui::RectSpec::Fill(), "episode_bg_1");
    ui::MakePanel(canvas, "Shade", ui::RectSpec::Fill(), {0.05f, 0.08f, 0.2f, 0.5f});
    // No locale is loaded yet: the cover shows the game's name and a spinning star.
    ui::MakeText(canvas, "Title", ui::RectSpec::Center({0, 160}, {900, 200}), "Match Two", ui::TextStyle::Bright(110));
    eng::GameObject* star = ui::MakeImage(canvas, "Spinner", ui::RectSpec::Center({0, -80}, {140, 140}), "star")->Owner();
    engine.Tweens().LocalRotate(star, -360, 1.2f).SetEase(eng::Ease::Linear).SetLoops(-1).SetRelative();
    auto* p = scene->AddComponent<GamePreloader>();
    p->CbLoadScene = std::move(loadScene);
    p->StartTask(p->Run());
    return p;
}

eng::Task GamePreloader::Run() {
    co_await eng::Wait(kWait);
    // The scene is built in one go; the next frame shows it.
    if (CbLoadScene) CbLoadScene();
    _loaded = true;
    co_await eng::NextFrame();
    Owner()->Destroy();
}

}  // namespace m2
