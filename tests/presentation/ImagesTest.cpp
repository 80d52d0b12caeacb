/*
 * Loads sprites from the folders of the current presentation mode into one map keyed by sprite
 * name. Folders are read in list order, so a later one replaces a sprite of the same name, and a
 * folder without images stops the load with an error. Init must run before the lookups, and the
 * mode must be set before Init.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/Error.h"

using namespace m2;
using presentation_test::PresentationFixture;

namespace {

class ImagesTest : public PresentationFixture {
protected:
    // Gives every folder one image, since Init fails on an empty one. The shared name "filler"
    // takes up just one entry in the map.
    void WriteTestsModeFolders() {
        for (const auto& folder : Images::Folders(UiMode::Tests)) WritePng(folder + "/filler");
    }
    // Searching backwards from position 0 matches only at the start of the message, so this is a
    // prefix test.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& [level, m] : LogEntries())
            if (level == eng::LogLevel::Info && m.rfind("Images:", 0) == 0) out.push_back(m);
        return out;
    }
};

TEST_F(ImagesTest, FoldersByPresentationMode) {
    EXPECT_THAT(Images::Folders(UiMode::Tests),
                ::testing::ElementsAre("Art/chips", "V2/Art/chips2", "V2/Art/chips_112x112", "V2/Art/chips_112x112_02",
                                       "V2/Art/chips_112x112_03", "V2/Art/chips_112x112_04"));
    EXPECT_THAT(Images::Folders(UiMode::Dev), ::testing::ElementsAre("Art/chips", "V/Art/chips_grid_256x256"));
    EXPECT_EQ(Images::Folders(UiMode::Prod), Images::Folders(UiMode::Dev));
}

TEST_F(ImagesTest, ALaterFolderOverridesASpriteByName) {
    WriteTestsModeFolders();
    WritePng("Art/chips/red", 8, 8);
    WritePng("Art/chips/blue", 8, 8);
    // The fifth of the six folders, so this red replaces the one from the first folder; blue has
    // no rival and stays 8 wide.
    WritePng("V2/Art/chips_112x112_03/red", 16, 16);
    Images::Init(E().Res());

    EXPECT_EQ(Images::Get("red")->Width, 16);
    EXPECT_NE(Images::Get("red")->Path.find("chips_112x112_03"), std::string::npos);
    EXPECT_EQ(Images::Get("blue")->Width, 8);
    std::vector<std::string> expected;
    for (const auto& f : Images::Folders(UiMode::Tests)) expected.push_back("Images:load : " + f);
    EXPECT_EQ(InfoLines(), expected);
}

TEST_F(ImagesTest, DevModeLoadsTheFirstGenerationSheet) {
    GameMode::Set(UiMode::Dev);
    WritePng("Art/chips/red", 8, 8);
    WritePng("V/Art/chips_grid_256x256/red", 32, 32);
    WritePng("V2/Art/chips2/red", 16, 16);  // not read in this mode
    Images::Init(E().Res());
    EXPECT_EQ(Images::Get("red")->Width, 32);
    // Two files named red were read, yet they share one entry.
    EXPECT_EQ(Images::Base().Count(), 1u);
}

TEST_F(ImagesTest, FailureMessages) {
    // Only the first two folders have an image, so loading must stop at the third.
    WritePng("Art/chips/red");
    WritePng("V2/Art/chips2/red");
    try {
        Images::Init(E().Res());
        ADD_FAILURE() << "an empty folder must fail";
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "no images by path : V2/Art/chips_112x112");
    }
    // The folder is logged before it is found empty, so the last line names the one that failed.
    EXPECT_EQ(InfoLines().back(), "Images:load : V2/Art/chips_112x112");

    WriteTestsModeFolders();
    Restart();  // the engine keeps each folder's listing once read, an empty one too
    Images::Init(E().Res());
    try {
        Images::Get("green");
        ADD_FAILURE();
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "Images : image name not found green");
    }
    // Find answers a miss with null where Get throws.
    EXPECT_EQ(Images::Find("green"), nullptr);

    // The second map's loader loads nothing, whatever the folders hold.
    Images2::Init(E().Res());
    EXPECT_EQ(Images2::Base().Count(), 0u);
    try {
        Images2::Get("red");
        ADD_FAILURE();
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "Images : image name not found red");
    }
}

}  // namespace
