#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../app/GameFixture.h"
#include "TestFiles.h"
#include "core/Json.h"
#include "engine/Components.h"
#include "services/ServiceBridges.h"
#include "services/Services.h"
#include "ui/UiHierarhy.h"

namespace servicestest {

// The game of the app tests with a content folder of its own laid over it, where a test writes
// the files the services read (the store's products, an economy with the lots it needs).
class ServicesFixture : public apptest::GameFixture {
protected:
    ServicesFixture() { Reboot(); }

    eng::EngineOptions Options(uint64_t seed) override {
        auto o = GameFixture::Options(seed);
        o.ContentRoots.insert(o.ContentRoots.begin(), _content.Path());
        return o;
    }
    const std::filesystem::path& ContentPath() const { return _content.Path(); }

    // A file of the Tests presentation's configuration folder, over the shipped one.
    void WriteConfig(const std::string& name, const std::string& text) {
        testsupport::WriteFile(_content.Path() / "v2/Configs" / name, text);
    }
    // The app tests' economy with its shop lots replaced (JSON arrays; empty keeps them).
    void WriteMetaWithLots(const std::string& bigLots, const std::string& smallLots = {}) {
        m2::Json meta = m2::Json::parse(testsupport::ReadFile(apptest::DataDir() / "v2/Configs/meta.json"));
        if (!bigLots.empty()) meta["BigShopLots"] = m2::Json::parse(bigLots);
        if (!smallLots.empty()) meta["SmallShopLots"] = m2::Json::parse(smallLots);
        WriteConfig("meta.json", meta.dump(2));
    }

    m2::ServiceBridges& Bridges() { return *Game().Bridges; }
    m2::IapLayer& Iap() { return *Bridges().Iap; }

    // A map-first start (level 1 done) with the shop screen open.
    void OpenShop(const std::string& profile = R"({"LevelIndex": 1})") {
        WriteProfile(profile);
        StartGame(Settings(m2::UiMode::Tests));
        RunUntil([&] { return Iap().Service.IsInitialized(); }, 3, "the store to be initialised");
        ClickAndSettle("Bottom/Shop");
    }
    // The buy button of a lot of the shop screen, by its place: the big lots, then the small.
    static std::string ShopLot(int index) { return "ShopScreen/List/Content/Lot" + std::to_string(index) + "/BuyBtn"; }

    // The text of the latest hint on screen, empty when none shows.
    std::string HintText() {
        const auto& children = G().Ui().Canvas->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->Name == "Hint") return (*it)->Find("Text")->GetComponent<eng::Text>()->Value;
        return {};
    }
    bool Logged(const std::string& part) const {
        for (const auto& [level, m] : LogEntries())
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    std::string StorageFile(const std::string& name) const { return testsupport::ReadFile(StoragePath() / name); }

private:
    testsupport::TempDir _content;
};

}  // namespace servicestest
