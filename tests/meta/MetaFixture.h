#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "core/Config.h"
#include "core/UiMode.h"
#include "engine/Error.h"
#include "presentation/Loc.h"

namespace metatest {

using testsupport::ErrorOf;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A game's configuration with a small economy set in code and its profile on the fixture's
// storage, a scene component that owns the clocks, and English texts. Relaunch() stops the game
// and starts it again later on the same storage, as a player coming back would.
class MetaFixture : public testsupport::EngineFixture {
protected:
    MetaFixture() : _resources({_content.Path()}) {
        m2::GameMode::Set(m2::UiMode::Tests);
        WriteContent("Locale/en.json", R"({"Text": {"top.full": "Full", "episode.1": "The meadow", "episode.21": "The forest"}})");
        Launch();
    }
    ~MetaFixture() override {
        m2::Loc::Reset();
        _config.reset();
    }

    // The economy of a new game; tests change it before Launch().
    static m2::Meta DefaultMeta() {
        m2::Meta meta;
        meta.ReleaseLevelsCount = 120;
        meta.InitialInventory = {m2::Resource::Create("coins", 500), m2::Resource::Create("hearts", 5)};
        meta.HeartRestoreTime = 1800;
        meta.WinsInRowDurationTime = 86400;
        meta.WinsInRowOffTime = 43200;
        meta.WinsInRowReward = {{1, {m2::Resource::Create("vrocket", 1)}},
                                {2, {m2::Resource::Create("bomb", 1)}},
                                {3, {m2::Resource::Create("red_disco", 1)}}};
        meta.AwailableChestRewardCoins = {50, 100, 150};
        meta.AwailableChestRewardIds = {"booster_single", "prelevel_bomb", "prelevel_rocket"};
        return meta;
    }

    m2::Config& Cfg() { return *_config; }
    eng::Component& Mono() { return *_mono; }
    int64_t NowSeconds() { return E().Clock().NowSeconds(); }
    int Count(const std::string& id) { return _config->ResourceCount(id); }

    // A file of the configuration folder.
    void WriteContent(const std::string& name, const std::string& text) {
        WriteFile(_content.Path() / m2::SaveLoad::ConfigFolder() / name, text);
    }
    std::string ProfileText() const { return ReadFile(StoragePath() / "profile.json"); }

    // A start of the game: configuration, profile from the storage (new when missing), texts.
    void Launch() {
        _config = std::make_unique<m2::Config>(_resources, E().Store(), E().Rand(), E().Clock());
        _config->Meta = Economy;
        _config->LoadProfile();
        m2::Loc::Init(_config->Files(), "en");
        _mono = E().CreateObject("game")->AddComponent<eng::Component>();
    }
    // Subclasses drop every controller that refers to the configuration here.
    virtual void StopControllers() {}
    // The game is closed and started again `seconds` later; the profile is what was saved.
    void Relaunch(int64_t seconds) {
        const int64_t then = NowSeconds() + seconds;
        StopControllers();
        _config.reset();
        Restart();
        E().Clock().SetSeconds(then);
        Launch();
    }

    m2::Meta Economy = DefaultMeta();

private:
    testsupport::TempDir _content;
    eng::Resources _resources;
    std::unique_ptr<m2::Config> _config;
    eng::Component* _mono = nullptr;
};

}  // namespace metatest
