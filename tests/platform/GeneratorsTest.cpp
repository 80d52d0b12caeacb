/*
 * Runs the art and sound generators as separate programs and checks both their output and the
 * content the build made with them. A fresh run into a temporary folder must match the built files
 * byte for byte, so the generators have to be deterministic. Other tests read the built files
 * directly: sprite names are compared with what the catalogues and templates ask for, and pictures
 * and clips are decoded and measured. The small helpers at the top run a tool, read a file and
 * collect files or sprite names.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "EngineFixture.h"
#include "presentation/PresentationSet.h"

namespace {
namespace fs = std::filesystem;

// Both paths are fixed at compile time: the first holds generated files, the second the content
// whose catalogues name the sprites.
const fs::path kBuilt = MATCH2_GENERATED_CONTENT_DIR;
const fs::path kContent = MATCH2_CONTENT_DIR;

// Runs a command through the shell, drops its standard output and keeps its errors in a file for
// the failure message. The return value of system() is a wait status, so the exit code has to be
// unpacked from it. A tool ended by a signal gives -1, which fails a check for 0 as well.
int RunTool(const std::string& command, const fs::path& errors) {
    std::string full = command + " >/dev/null 2>\"" + errors.string() + "\"";
    int rc = std::system(full.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Reads in binary mode so that comparisons see the exact bytes. A file that cannot be opened reads
// as an empty string.
std::string ReadAll(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every file below `root`/`folder`, by path relative to root.
std::map<std::string, fs::path> FilesBelow(const fs::path& root, const std::string& folder) {
    std::map<std::string, fs::path> out;
    // The directory iterator would throw on a missing folder. An empty map lets the caller report
    // it by name.
    if (!fs::exists(root / folder)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root / folder))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).string()] = e.path();
    return out;
}

// Equal counts, together with each fresh file being found in the build, mean that both sides hold
// the same set of paths. An ASSERT here leaves only this helper, and the calling test goes on.
void ExpectSameFiles(const fs::path& fresh, const fs::path& built, const std::vector<std::string>& folders) {
    for (const auto& folder : folders) {
        auto a = FilesBelow(fresh, folder), b = FilesBelow(built, folder);
        ASSERT_FALSE(a.empty()) << folder;
        EXPECT_EQ(a.size(), b.size()) << folder;
        for (const auto& [rel, file] : a) {
            ASSERT_TRUE(b.count(rel)) << rel << " is not in the build's content";
            // Comparing inside EXPECT_TRUE makes a mismatch print the file's name and not two
            // binary strings.
            EXPECT_TRUE(ReadAll(file) == ReadAll(b[rel])) << rel << " differs from the build's copy";
        }
    }
}

// Gathers the names of the PNG files directly in the given folders, without subfolders or
// extension. A name found in several folders appears once, so the set tells that a sprite exists
// but not where.
std::set<std::string> SpriteNamesIn(const fs::path& root, const std::vector<std::string>& folders) {
    std::set<std::string> names;
    for (const auto& f : folders)
        if (fs::exists(root / f))
            for (const auto& e : fs::directory_iterator(root / f))
                if (e.path().extension() == ".png") names.insert(e.path().stem().string());
    return names;
}

// A piece's sprite may lie in any of these folders, so lookups by name go through their union.
const std::vector<std::string> kChipFolders = {"Art/chips", "V/Art/chips_grid_256x256", "V2/Art/chips2", "V2/Art/chips_112x112",
                                               "V2/Art/chips_112x112_02", "V2/Art/chips_112x112_03", "V2/Art/chips_112x112_04"};
const std::vector<std::string> kColours = {"red", "green", "blue", "yellow", "orange", "violet"};

TEST(ArtgenTest, DrawingAgainGivesTheBuildsBytes) {
    testsupport::TempDir dir;
    // The error file sits in the root of the output folder, outside the three folders compared
    // below, so it does not upset the file counts.
    ASSERT_EQ(RunTool(std::string(MATCH2_ARTGEN_EXE) + " --out \"" + dir.Path().string() + "\" --content \"" + kContent.string() +
                          "\" --jobs 3",
                      dir.Path() / "errors.txt"),
              0)
        << ReadAll(dir.Path() / "errors.txt");
    ExpectSameFiles(dir.Path(), kBuilt, {"Art", "V/Art", "V2/Art"});
}

TEST(ArtgenTest, EverySpriteTheGameAndItsContentNameIsDrawn) {
    // `chips` holds piece sprites only and `all` adds effects and interface art. Catalogue names
    // must be found in the first, template names in the second.
    std::set<std::string> chips = SpriteNamesIn(kBuilt, kChipFolders);
    std::set<std::string> all = chips;
    for (const auto& n : SpriteNamesIn(kBuilt, {"Art/fx", "Art/ui"})) all.insert(n);

    // The folders the piece loader reads may not be empty.
    for (const auto& f : kChipFolders) EXPECT_FALSE(SpriteNamesIn(kBuilt, {f}).empty()) << f;
    for (const auto& c : kColours) {
        // These three folders need the plain colour sprite each, so the paths are checked one by
        // one and not through the merged set.
        EXPECT_TRUE(fs::exists(kBuilt / "Art/chips" / (c + ".png"))) << c;
        EXPECT_TRUE(fs::exists(kBuilt / "V/Art/chips_grid_256x256" / (c + ".png"))) << c;
        EXPECT_TRUE(fs::exists(kBuilt / "V2/Art/chips2" / (c + ".png"))) << c;
        for (const char* hint : {"_rocketC", "_bombC", "_discoC"}) EXPECT_TRUE(chips.count(c + hint)) << c + hint;
        EXPECT_TRUE(chips.count(c + "_disco")) << c;
    }
    for (const char* n : {"hrocket", "vrocket", "bomb", "lianI", "lian_", "lianL", "lian_I", "lian_lb", "lian_br", "monkey", "duck", "jelly"})
        EXPECT_TRUE(chips.count(n)) << n;

    // Every sprite the piece and target catalogues name.
    for (const char* config : {"v/Configs", "v2/Configs"}) {
        // Parses a catalogue, an object keyed by id, and lets `pick` collect names from each
        // entry. A missing file yields an empty set, so the loops below then have nothing to
        // check.
        auto names = [&](const fs::path& file, const std::function<void(const nlohmann::json&, std::set<std::string>&)>& pick) {
            std::set<std::string> out;
            if (!fs::exists(file)) return out;
            nlohmann::json catalogue = nlohmann::json::parse(ReadAll(file));
            for (auto& [id, meta] : catalogue.items()) pick(meta, out);
            return out;
        };
        // Values that are not strings, such as null, and empty strings name no sprite and are
        // passed over.
        auto add = [](const nlohmann::json& v, std::set<std::string>& out) {
            if (v.is_string() && !v.get<std::string>().empty()) out.insert(v.get<std::string>());
        };
        // Each key is tested with contains() before it is read, because operator[] on a const json
        // object must not be given a missing key.
        auto fromChips = names(kContent / config / "chips_meta.json", [&](const nlohmann::json& m, std::set<std::string>& out) {
            if (m.contains("ImageNameList") && m["ImageNameList"].is_array())
                for (const auto& n : m["ImageNameList"]) add(n, out);
            if (m.contains("SubImage")) add(m["SubImage"], out);
            if (m.contains("FlyToTarget") && m["FlyToTarget"].is_object() && m["FlyToTarget"].contains("Name"))
                add(m["FlyToTarget"]["Name"], out);
        });
        auto fromTargets = names(kContent / config / "targets_meta.json", [&](const nlohmann::json& m, std::set<std::string>& out) {
            if (m.contains("Image")) add(m["Image"], out);
        });
        for (const auto& n : fromChips) EXPECT_TRUE(chips.count(n)) << config << " chips_meta.json names " << n;
        for (const auto& n : fromTargets) EXPECT_TRUE(chips.count(n)) << config << " targets_meta.json names " << n;
    }

    // Every sprite the view and effect templates show.
    for (const auto& n : m2::PresentationSet::SpriteNames()) EXPECT_TRUE(all.count(n)) << "the templates show " << n;
}

TEST(ArtgenTest, SpritesAreRealPicturesWithTheirMeasures) {
    SDL_Surface* s = IMG_Load((kBuilt / "Art/chips/red.png").string().c_str());
    ASSERT_NE(s, nullptr);
    // The conversion fixes the byte order to red, green, blue, alpha whatever the PNG's own
    // format, so alpha is at offset 3 of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    int opaque = 0, clear = 0;
    const auto* px = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            // Rows are `pitch` bytes apart, which can be more than four times the width.
            Uint8 a = px[y * rgba->pitch + x * 4 + 3];
            opaque += a == 255;
            clear += a == 0;
        }
    // More than a quarter of the pixels must be fully opaque: a picture of 100 x 100 would need
    // over 2500.
    EXPECT_GT(opaque, rgba->w * rgba->h / 4) << "a piece fills much of its cell";
    EXPECT_GT(clear, 0) << "and leaves its corners free";
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
    // Pieces are one board cell; sliced interface art carries its borders.
    EXPECT_NE(ReadAll(kBuilt / "Art/chips/red.sprite").find("ppu 128"), std::string::npos);
    EXPECT_NE(ReadAll(kBuilt / "Art/ui/button_green.sprite").find("border"), std::string::npos);
}

TEST(ArtgenTest, ANameWithoutARecipeFailsNamingIt) {
    testsupport::TempDir dir;
    fs::create_directories(dir.Path() / "content/v/Configs");
    // The temporary stream closes at the end of the statement, so the catalogue is on disk before
    // the tool reads it.
    std::ofstream(dir.Path() / "content/v/Configs/chips_meta.json")
        << R"({"odd": {"Id": "odd", "ImageNameList": ["zz_unheard_of_sprite"]}})";
    // Output goes to its own subfolder, so the check for out/Art below sees only what the tool
    // wrote.
    int rc = RunTool(std::string(MATCH2_ARTGEN_EXE) + " --out \"" + (dir.Path() / "out").string() + "\" --content \"" +
                         (dir.Path() / "content").string() + "\"",
                     dir.Path() / "errors.txt");
    EXPECT_NE(rc, 0);
    EXPECT_NE(ReadAll(dir.Path() / "errors.txt").find("zz_unheard_of_sprite"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() / "out/Art")) << "nothing is half written";
}

// All fields stay zero when a file cannot be read as a wave file, so the format checks fail
// without a separate error flag.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads a wave file with the plain 44-byte header, taking the fields from fixed offsets. It does
// not search for chunks, so a file with extra chunks before the samples would be misread.
Wav ReadWav(const fs::path& file) {
    std::string b = ReadAll(file);
    Wav w;
    // Numbers are stored low byte first: 0x44 0xAC reads as 0xAC44 = 44100. The bytes are made
    // unsigned before the shift, or values from 0x80 up would carry their sign into the result.
    auto u16 = [&](size_t at) { return static_cast<int>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8)); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16); };
    // The size check comes before the first use of the readers, which do not check their offsets.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
    w.format = u16(20);
    w.channels = u16(22);
    w.rate = static_cast<int>(u32(24));
    w.bits = u16(34);
    // The data size is in bytes, and a sample takes two.
    uint32_t n = u32(40) / 2;
    // The loop also stops at the real end of the file, so a header that promises too much cannot
    // read past it. The cast restores the sign: 65535 becomes -1.
    for (uint32_t i = 0; i < n && 44 + i * 2 + 1 < b.size(); ++i) w.samples.push_back(static_cast<int16_t>(u16(44 + i * 2)));
    return w;
}

TEST(SfxgenTest, EveryClipIsSynthesisedTheSameWayTwice) {
    testsupport::TempDir dir;
    ASSERT_EQ(RunTool(std::string(MATCH2_SFXGEN_EXE) + " --out \"" + dir.Path().string() + "\"", dir.Path() / "errors.txt"), 0);
    ExpectSameFiles(dir.Path(), kBuilt, {"Audio"});

    std::vector<std::string> effects = {
        "lvl_start", "lvl_end", "lvl_star_achieved", "lvl_target_done", "lvl_moves_to_rocket", "lvl_not_alowed", "lvl_match",
        "lvl_bomb_assemble", "lvl_bomb", "lvl_rocket", "lvl_disco", "lvl_combo_dbl_disco", "lvl_combo_dbl_rocket",
        "lvl_combo_dbl_bomb", "lvl_combo_disco", "lvl_combo_rocket_bomb", "lvl_booster_single", "lvl_booster_row",
        "lvl_booster_col", "lvl_booster_shuffle", "ui_window", "ui_click"};
    // Clips named by the presentation's channels are held to the same limits as the listed
    // effects.
    for (const auto& c : m2::PresentationSet::ChannelClips()) effects.push_back(c);
    const std::vector<std::string> music = {"map_music", "gameplay_music_1", "gameplay_music_2", "WinString", "WinJungle",
                                            "LooseJungle", "LooseString"};
    // Effects peak at half of full scale, music at 35 %: the mixer adds the music and several
    // effects at once and must stay below full scale.
    auto check = [&](const std::string& clip, double minSeconds, double maxSeconds, double peakShare) {
        fs::path file = kBuilt / "Audio" / (clip + ".wav");
        ASSERT_TRUE(fs::exists(file)) << clip;
        Wav w = ReadWav(file);
        EXPECT_EQ(w.format, 1) << clip;
        EXPECT_EQ(w.channels, 1) << clip;
        EXPECT_EQ(w.rate, 44100) << clip;
        EXPECT_EQ(w.bits, 16) << clip;
        // With one channel, the sample count divided by the rate is the length: 22050 samples last
        // 0.5 s.
        double seconds = w.samples.size() / 44100.0;
        EXPECT_GE(seconds, minSeconds) << clip;
        EXPECT_LE(seconds, maxSeconds) << clip;
        int peak = 0;
        // Widening to int first lets the lowest sample, -32768, have a positive counterpart.
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        // For effects 0.5 * 32767 = 16383.5, so peaks from 16382 to 16385 pass. For music 0.35 *
        // 32767 = 11468.45, so 11467 to 11470 pass.
        EXPECT_NEAR(peak, peakShare * 32767, 2) << clip << " is normalised";
    };
    for (const auto& e : effects) check(e, 0.02, 3, 0.5);
    for (const auto& m : music) check(m, 2, 16, 0.35);
}

}  // namespace
