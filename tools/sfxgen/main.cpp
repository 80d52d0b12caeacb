// sfxgen: synthesises every sound clip of the game as "Audio/<clip>.wav" in the generated
// content folder (16-bit mono PCM, 44.1 kHz). Deterministic.
//   sfxgen --out DIR [--list]
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "Clips.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path out;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A trailing --out without a value falls through to the usage error.
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--list") list = true;
        else {
            std::fprintf(stderr, "usage: sfxgen --out DIR [--list]\n");
            return 1;
        }
    }
    // Listing comes before the check for a folder, so it needs no --out and touches no files.
    if (list) {
        for (const auto& c : sfxgen::AllClips()) std::printf("%s\n", c.Name.c_str());
        return 0;
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: sfxgen --out DIR [--list]\n");
        return 1;
    }
    try {
        fs::path dir = out / "Audio";
        // Clears the whole Audio folder, so clips no longer in the list don't linger; anything
        // else kept there is lost as well.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Clips are made and written one at a time; an exception stops the run with exit code 1
        // and leaves the files already written.
        for (const auto& c : sfxgen::AllClips()) sfxgen::WriteWav(dir / (c.Name + ".wav"), c.Make());
        std::printf("sfxgen: %zu clips written to %s\n", sfxgen::AllClips().size(), dir.string().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sfxgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
