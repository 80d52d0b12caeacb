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

namespace coretest {

// The small configuration folders of these tests (both presentation modes).
inline std::filesystem::path DataDir() { return std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "core"; }

using testsupport::ErrorOf;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A game's configuration over the test folders. Files written with Overlay() take precedence
// over the test data by name, the way a designer's folder overrides the shipped content.
class ConfigFixture : public testsupport::EngineFixture {
protected:
    ConfigFixture() : _resources({_overlay.Path(), DataDir()}) { m2::GameMode::Set(m2::UiMode::Tests); }
    ~ConfigFixture() override { m2::GameMode::Set(m2::UiMode::Tests); }

    // A new Config, as a fresh start of the game makes it.
    m2::Config& NewConfig() {
        _config = std::make_unique<m2::Config>(_resources, E().Store(), E().Rand(), E().Clock());
        return *_config;
    }
    m2::Config& InitConfig(int levelsLimit = 0) {
        NewConfig().Init(levelsLimit);
        return *_config;
    }
    void Overlay(const std::string& name, const std::string& text) { WriteFile(_overlay.Path() / name, text); }
    std::filesystem::path StorageFile(const std::string& name) const { return StoragePath() / name; }

private:
    testsupport::TempDir _overlay;
    eng::Resources _resources;
    std::unique_ptr<m2::Config> _config;
};

}  // namespace coretest
