#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineFixture.h"
#include "TestFiles.h"
#include "core/UiMode.h"
#include "presentation/ChipsMap.h"
#include "presentation/ColorsMap.h"
#include "presentation/EasingsMap.h"
#include "presentation/FxMap.h"
#include "presentation/ImageMap.h"
#include "presentation/Images.h"
#include "presentation/Loc.h"
#include "presentation/Prefabs.h"
#include "presentation/PresentationSet.h"
#include "presentation/SoundChannelsMap.h"
#include "presentation/SoundManager.h"

namespace presentation_test {

inline void ResetPresentation() {
    m2::PresentationSet::ResetThreadMaps();
    m2::GameMode::Set(m2::UiMode::Tests);
}

// A fresh engine whose packaged content is a temporary folder the test writes into, with every
// presentation map cleared before and after.
class PresentationFixture : public testsupport::EngineFixture {
protected:
    PresentationFixture() {
        ResetPresentation();
        Restart();  // again, now that Options sees the content folder
    }
    ~PresentationFixture() override { ResetPresentation(); }

    eng::EngineOptions Options(uint64_t seed) override {
        auto o = EngineFixture::Options(seed);
        o.ContentRoots = {_content.Path()};
        return o;
    }

    const std::filesystem::path& Content() const { return _content.Path(); }

    void WriteFile(const std::string& relative, const std::string& text) {
        testsupport::WriteFile(_content.Path() / relative, text);
    }

    // A PNG header is all the engine reads of an image: its size.
    void WritePng(const std::string& relative, int w = 8, int h = 8) {
        std::string png = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        for (int v : {w, h})
            for (int shift : {24, 16, 8, 0}) png += static_cast<char>((v >> shift) & 0xff);
        png += std::string(16, '\0');
        WriteFile(relative + ".png", png);
    }

    // A template that builds one named object, counting how often it was made.
    void RegisterProbe(const std::string& name, int* made = nullptr) {
        E().Templates().Register(name, [name, made](eng::Engine& e, eng::GameObject* parent) {
            if (made) ++*made;
            return e.CreateObject(name, parent);
        });
    }

    eng::SilentAudio& Audio() { return static_cast<eng::SilentAudio&>(E().Audio()); }

private:
    testsupport::TempDir _content;
};

}  // namespace presentation_test
