#include "FuzzTargets.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "commands/Replay.h"
#include "commands/ReplayScript.h"
#include "commands/SimBot.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "guides/Guide.h"
#include "guides/GuideController.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "platform/headless/HeadlessRunner.h"
#include "presentation/Loc.h"

namespace m2::fuzz {
namespace {

namespace fs = std::filesystem;

std::function<void(const std::string&)>& FaultHandler() {
    static std::function<void(const std::string&)> handler;
    return handler;
}

[[noreturn]] void Fault(const std::string& what) {
    if (FaultHandler()) FaultHandler()(what);
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

// The same input always plays the same way.
uint64_t SeedOf(std::string_view input) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : input) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A folder of the process's own, emptied when a target starts over in it.
fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("match2-fuzz-" + std::to_string(::getpid())) / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

void Write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Game time a settled board may take after one action: far beyond any real cascade.
constexpr double kSettleSeconds = 120;

// One headless level player for the process, made at the first input (the catalogues are read
// once); each input restarts it.
class Player {
public:
    Player() {
        eng::Log::SetConsoleEnabled(false);
        ReplayOptions o;
        o.Looks = false;
        o.KeepEvents = false;
        o.Step = kMaxPlayStep;
        Session = std::make_unique<ReplaySession>(o, AppOptions{});
    }

    // Plays up to `taps` moves chosen by the bot; false when the play went wrong (`why` says how).
    // `number`: the level file's number (its opening restrictions), 0 for none.
    bool Play(const std::shared_ptr<LevelMeta>& level, int number, uint64_t seed, int taps, std::string& why) {
        try {
            Session->Restart(level, number, seed);
        } catch (const std::exception& e) {
            why = std::string("the level did not start: ") + e.what();
            return false;
        }
        SimBot bot(SimPolicy::Greedy, seed);
        for (int tap = 0; tap <= taps; ++tap) {
            if (!Session->Settle(kSettleSeconds)) {
                why = "the board did not settle after tap " + std::to_string(tap);
                return false;
            }
            if (auto errors = Session->TakeErrors(); !errors.empty()) {
                why = "after tap " + std::to_string(tap) + ": " + errors.front();
                return false;
            }
            if (tap == taps || !Session->End().empty()) break;
            auto move = bot.Choose(Session->Controller());
            if (!move) break;
            Session->Tap(move->first, move->second);
        }
        return true;
    }

    std::unique_ptr<ReplaySession> Session;
};

Player& LevelPlayer() {
    static Player* player = new Player();  // lives as long as the process
    return *player;
}

// A board made of a catalogue's own pieces: every entry in turn on its layer, the plain chips as
// the generation list.
std::shared_ptr<LevelMeta> LevelOf(const Config& config) {
    auto level = LevelMeta::Create(6);
    level->Field = std::make_shared<LayerMatrix>(6, 6);
    level->Bubbles = std::make_shared<LayerMatrix>(6, 6);
    level->GenerateList = std::make_shared<std::vector<GenerateChance>>();
    level->TargetsIdCount = std::vector<TargetIdCount>{};
    int cell = 0, bubble = 0;
    for (const auto& meta : config.ChipsMetaList) {
        if (meta->IsChip()) level->GenerateList->push_back({meta->Id, 1, 0});
        int& at = meta->BubbleLayer ? bubble : cell;
        if (at >= 36) continue;
        (meta->BubbleLayer ? *level->Bubbles : *level->Field).SetItem(meta->Id, at % 6, at / 6);
        ++at;
    }
    for (const auto& [id, target] : config.TargetsMeta) level->TargetsIdCount->push_back({id, 3});
    return level;
}

// The whole game over content that lays `overlay` (a configuration file by its path) over the
// shipped files, started on a storage folder that may hold a profile.
struct Game {
    fs::path Content, Storage;
    std::unique_ptr<eng::Engine> Engine;
    std::unique_ptr<eng::HeadlessRunner> Runner;
    std::unique_ptr<HeadlessGame> Play;

    Game(const std::string& name, const std::string& overlay, std::string_view text, bool asProfile) {
        eng::Log::SetConsoleEnabled(false);
        eng::Log::SetListener(nullptr);
        Content = Scratch(name + "-content");
        Storage = Scratch(name + "-storage");
        if (asProfile) Write(Storage / Config::ProfileFile, text);
        else Write(Content / overlay, text);
        eng::EngineOptions o;
        o.ContentRoots = {Content};
        for (const auto& root : eng::Resources::DefaultRoots()) o.ContentRoots.push_back(root);
        o.StorageRoot = Storage;
        o.Looks = false;
        Engine = std::make_unique<eng::Engine>(std::move(o));
        Runner = std::make_unique<eng::HeadlessRunner>(*Engine, static_cast<float>(kMaxPlayStep));
        GameSettings settings;
        settings.Locale = "en";
        Play = std::make_unique<HeadlessGame>(*Engine, *Runner, settings);
    }
    ~Game() {
        Play.reset();
        Runner.reset();
        Engine.reset();
    }

    // Starts the game and plays a little: the map or level 1, some taps, some seconds.
    void Run(uint64_t seed) {
        Play->Start();
        if (!Play->Game().Started()) return;
        eng::Random taps(seed);
        for (int i = 0; i < 6; ++i) {
            Play->TapCell(taps.Range(0, 9), taps.Range(0, 10));
            Play->RunFor(1.5);
        }
        Play->Click("MainScreen/PlayBtn");
        Play->RunFor(3);
    }
};

}  // namespace

void SetFaultHandler(std::function<void(const std::string& what)> handler) { FaultHandler() = std::move(handler); }

void Level(std::string_view input) {
    Player& player = LevelPlayer();
    std::shared_ptr<LevelMeta> level;
    try {
        level = player.Session->Catalogues().ReadLevel(input, "fuzz.json");
    } catch (const eng::Error&) {
        return;  // refused with its reason: what a bad level file must get
    }
    // Accepted: the game will play it, so every play of it must go well.
    std::string why;
    if (!player.Play(level, 0, SeedOf(input), 12, why)) Fault("an accepted level went wrong in play: " + why);
}

void Catalogue(std::string_view input) {
    static Player* player = new Player();
    Config& config = player->Session->Catalogues();
    const auto chips = config.ChipsMetaList;
    const auto targets = config.TargetsMeta;
    // Pieces point at their catalogue entries: no piece may outlive the catalogue it was made of.
    auto clearBoard = [&] {
        player->Session->Field().DestroyChips();
        player->Session->Field().PurgeDestroyed();
    };
    clearBoard();
    try {
        try {
            config.SetChipsMeta(ParseJson<OrderedDict<ChipMeta>>(input, "chips_meta.json"));
        } catch (const eng::Error&) {
            ParseJson<std::map<std::string, TargetMeta>>(input, "targets_meta.json");
            throw;
        }
        // Pieces that load must not break the board, whatever they do in play (a nonsense
        // catalogue may fail a turn with an error, never with a crash or a hang).
        std::string why;
        player->Play(LevelOf(config), 0, SeedOf(input), 6, why);
    } catch (const eng::Error&) {
    }
    clearBoard();
    OrderedDict<ChipMeta> shipped;
    for (const auto& meta : chips) shipped.emplace_back(meta->Id, *meta);
    config.SetChipsMeta(std::move(shipped));
    config.TargetsMeta = targets;
}

void Economy(std::string_view input) {
    Game game("economy", SaveLoad::ConfigFolder() + "meta.json", input, false);
    game.Run(SeedOf(input));
}

void Profile(std::string_view input) {
    {
        Game game("profile", {}, input, true);
        game.Run(SeedOf(input));
    }
    // Whatever the file held, a profile the game saved reads back as it was saved.
    const fs::path storage = fs::temp_directory_path() / ("match2-fuzz-" + std::to_string(::getpid())) / "profile-storage";
    const auto saved = eng::Storage::ReadText(storage / Config::ProfileFile);
    if (!saved) Fault("no profile was saved");
    // A start that changed nothing writes nothing: the file is still the player's own, in
    // whatever layout they gave it, and there is no save of the game's to read back.
    if (*saved == input) return;
    ProfileData read;
    try {
        read = ParseJson<ProfileData>(*saved, Config::ProfileFile);
    } catch (const eng::Error& e) {
        Fault(std::string("the saved profile does not read back: ") + e.what());
    }
    if (ToJsonText(read, true) != *saved) Fault("the saved profile does not come back as it was saved");
    if (read.LevelIndex < 0 || read.ChestStars < 0 || read.WinsInRow < 0) Fault("a counter of the saved profile is negative");
    if (read.Inventory)
        for (const auto& r : *read.Inventory)
            if (r.Count < 0) Fault("the saved profile holds " + std::to_string(r.Count) + " of " + r.Id);
}

void Locale(std::string_view input) {
    Game game("locale", SaveLoad::ConfigFolder() + "Locale/fz.json", input, false);
    game.Play->Start();
    try {
        Loc::ChangeLanguage("fz");
    } catch (const eng::Error&) {
        return;
    }
    if (const auto& data = Loc::Data())
        for (const auto& [key, text] : data->Text) {
            Loc::Get(key);
            eng::Format(text, {"12", "x"});
        }
    game.Play->RunFor(1);
}

void GuideStep(std::string_view input) {
    Game game("guide", SaveLoad::ConfigFolder() + GuideController::kPlayFolder + "0001.json", input, false);
    // An exception that escapes a frame task is logged with where it was caught: never right.
    std::string escaped;
    eng::Log::SetListener([&escaped](eng::LogLevel level, const std::string& message) {
        if (level == eng::LogLevel::Error && escaped.empty() && message.find("\nin a frame task") != std::string::npos) escaped = message;
    });
    // A new player starts in level 1, whose first step is this file.
    game.Play->Start();
    std::vector<V2> cells;
    try {
        const Guide step = ParseJson<Guide>(input, "0001.json");
        cells = step.AddedChips;
        if (step.ActivationByTap) cells.insert(cells.end(), step.ActivationByTap->begin(), step.ActivationByTap->end());
    } catch (const eng::Error&) {
    }
    // The step's own cells first, then anywhere, with time for the steps to wait and show.
    eng::Random taps(SeedOf(input));
    for (size_t i = 0; i < 8; ++i) {
        const V2 c = i < cells.size() ? cells[i] : V2{taps.Range(-1, 10), taps.Range(-1, 11)};
        game.Play->TapCell(c.x, c.y);
        game.Play->RunFor(1.5);
    }
    game.Play->BackKey();
    game.Play->RunFor(2);
    eng::Log::SetListener(nullptr);
    if (!escaped.empty()) Fault("a guide step broke a frame task: " + escaped);
}

void ReplayScript(std::string_view input) {
    std::vector<ReplayAction> actions;
    try {
        actions = ParseReplayScript(std::string(input), "fuzz.txt");
    } catch (const eng::Error&) {
        return;
    }
    Player& player = LevelPlayer();
    static const std::shared_ptr<LevelMeta> first = player.Session->ReadLevel("Levels/0001.json");
    std::string why;
    if (!player.Play(first, 1, SeedOf(input), 0, why)) Fault("the first level did not start: " + why);
    ReplaySession& s = *player.Session;
    int done = 0;
    for (const ReplayAction& a : actions) {
        if (++done > 40 || !s.End().empty()) break;
        try {
            if (a.Type == ReplayAction::Kind::Tap) s.Tap(a.x, a.y);
            else if (a.Type == ReplayAction::Kind::Booster) s.Booster(a.Name, a.x, a.y);
            else s.Wait(a.Seconds);
        } catch (const eng::Error&) {
            continue;  // a booster the board does not take there: refused, as the replay says
        }
        if (!s.Settle(kSettleSeconds)) Fault(a.Where + ": the board did not settle");
        if (auto errors = s.TakeErrors(); !errors.empty()) Fault(a.Where + ": " + errors.front());
    }
}

const std::vector<NamedTarget>& Targets() {
    static const std::vector<NamedTarget> targets = {
        {"level", &Level},   {"catalogue", &Catalogue}, {"economy", &Economy},
        {"profile", &Profile}, {"locale", &Locale},     {"replay", &ReplayScript}, {"guide", &GuideStep},
    };
    return targets;
}

}  // namespace m2::fuzz
