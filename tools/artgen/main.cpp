// artgen: draws every packaged sprite of the game into the generated content folder.
//   artgen --out DIR --content DIR [--sheet FILE] [--jobs N]
// Deterministic: the same sources give the same bytes. Fails, naming the sprite, when a name
// that the game or its content asks for has no recipe.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Art.h"
#include "Catalogue.h"

namespace fs = std::filesystem;
using namespace artgen;

namespace {

// One request with room for its result. The sprite stays empty until a worker in Run fills it.
struct Job {
    Wanted want;
    Sprite sprite;
};

// A sprite at 100 pixels per unit without borders gets no side file. Sprite itself starts at 128,
// so a recipe that leaves Ppu alone does get one.
void WriteSpriteMeta(const fs::path& file, const Sprite& s) {
    bool border = s.Border[0] + s.Border[1] + s.Border[2] + s.Border[3] > 0;
    if (s.Ppu == 100 && !border) return;
    std::ofstream out(file, std::ios::trunc);
    out << "ppu " << s.Ppu << "\n";
    if (border) out << "border " << s.Border[0] << ' ' << s.Border[1] << ' ' << s.Border[2] << ' ' << s.Border[3] << "\n";
    // A stream that failed to open stays failed through the writes above, so this one test covers
    // opening too.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A null font just means no label, so the sheet can still be made without fonts. Text wider than
// maxW is cut on the right and narrower text is centred: 100 pixels in 148 start 24 to the right
// of x.
void DrawLabel(Image& img, TTF_Font* font, const std::string& text, int x, int y, int maxW, Col colour) {
    if (!font || text.empty()) return;
    SDL_Color c{static_cast<Uint8>(colour.r * 255), static_cast<Uint8>(colour.g * 255), static_cast<Uint8>(colour.b * 255), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), c);
    if (!s) return;
    // The conversion fixes the byte order to red, green, blue, alpha, which the loop below reads
    // by index.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!conv) return;
    int w = std::min(conv->w, maxW);
    int ox = x + (maxW - w) / 2;
    const auto* px = static_cast<const uint8_t*>(conv->pixels);
    for (int yy = 0; yy < conv->h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // Rows are stepped by pitch because a surface row may be padded beyond its width times
            // 4.
            const uint8_t* p = px + yy * conv->pitch + xx * 4;
            if (p[3] == 0) continue;
            img.Blend(ox + xx, y + yy, Col(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f));
        }
    SDL_FreeSurface(conv);
}

// Every sprite on one sheet, grouped by folder, each on a checkerboard with its name.
void WriteContactSheet(const std::vector<Job>& jobs, const fs::path& file) {
    const int cell = 148, thumb = 120, cols = 12, labelH = 22, headerH = 34;
    // Keeps the folders in the order they first appear, which the sorted map would lose. The map
    // holds pointers into jobs, so that vector must not change while the sheet is drawn.
    std::vector<std::string> folders;
    std::map<std::string, std::vector<const Job*>> byFolder;
    for (const auto& j : jobs) {
        if (!byFolder.count(j.want.Folder)) folders.push_back(j.want.Folder);
        byFolder[j.want.Folder].push_back(&j);
    }
    int height = 10;
    // Adding cols - 1 rounds the row count up: 13 sprites need (13 + 11) / 12 = 2 rows of 170
    // pixels. The drawing loop advances y by the same sum, so the two must be changed together.
    for (const auto& f : folders) height += headerH + ((static_cast<int>(byFolder[f].size()) + cols - 1) / cols) * (cell + labelH);
    Image sheet(cols * cell + 20, height);
    sheet.FillRect(0, 0, sheet.W(), sheet.H(), Hex(0x20283F));
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11);
    TTF_Font* bold = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 16);
    int y = 10;
    for (const auto& f : folders) {
        DrawLabel(sheet, bold, f, 10, y + 6, 400, Hex(0xFFE680));
        y += headerH;
        const auto& list = byFolder[f];
        for (size_t i = 0; i < list.size(); ++i) {
            int cx = 10 + static_cast<int>(i % cols) * cell, cy = y + static_cast<int>(i / cols) * (cell + labelH);
            for (int yy = 0; yy < cell - 8; yy += 8)
                for (int xx = 0; xx < cell - 8; xx += 8)
                    sheet.FillRect(cx + 4 + xx, cy + 4 + yy, 8, 8, ((xx + yy) / 8) % 2 ? Hex(0x3A4466) : Hex(0x2E3756));
            const Image& img = list[i]->sprite.Img;
            // The smaller ratio keeps the proportions inside the thumbnail: 256 by 128 has k =
            // 0.46875 and becomes 120 by 60. Smaller pictures are enlarged, and the max below
            // keeps a very thin one at least a pixel wide.
            float k = std::min(static_cast<float>(thumb) / img.W(), static_cast<float>(thumb) / img.H());
            int w = std::max(1, static_cast<int>(img.W() * k)), h = std::max(1, static_cast<int>(img.H() * k));
            sheet.Draw(img, cx + (cell - w) / 2, cy + (cell - h) / 2, w, h);
            DrawLabel(sheet, font, list[i]->want.Name, cx, cy + cell, cell, Hex(0xE6ECFF));
        }
        y += ((static_cast<int>(list.size()) + cols - 1) / cols) * (cell + labelH);
    }
    if (font) TTF_CloseFont(font);
    if (bold) TTF_CloseFont(bold);
    sheet.SavePng(file);
}

// Works in a fixed order: read the arguments, gather requests, check them against the recipes,
// draw in memory, and only then replace folders on disk. A bad argument, an unknown name or a
// failed drawing therefore leaves the earlier output untouched.
int Run(int argc, char** argv) {
    fs::path out, content, sheet;
    unsigned jobsWanted = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own index, so the value is not read again as an option.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
            return argv[++i];
        };
        if (a == "--out") out = next();
        else if (a == "--content") content = next();
        else if (a == "--sheet") sheet = next();
        else if (a == "--jobs") jobsWanted = static_cast<unsigned>(std::stoul(next()));
        else throw std::runtime_error("unknown argument " + a);
    }
    if (out.empty()) throw std::runtime_error("usage: artgen --out DIR --content DIR [--sheet FILE] [--jobs N]");

    std::vector<Wanted> wanted = FixedSprites();
    if (!content.empty()) {
        std::vector<Wanted> fromContent = ContentSprites(content);
        wanted.insert(wanted.end(), fromContent.begin(), fromContent.end());
    }
    // One sprite per folder and name; the first request names the source.
    std::vector<Job> jobs;
    std::set<std::pair<std::string, std::string>> seen;
    std::vector<std::string> missing;
    for (const auto& w : wanted) {
        // When folder and name repeat, the first entry wins with its SecondGeneration flag too.
        // The fixed set comes first and so takes precedence over content.
        if (!seen.insert({w.Folder, w.Name}).second) continue;
        // Unknown names are collected instead of ending the loop, so one run reports them all.
        // Second-generation requests must pass this same lookup.
        if (!FindRecipe(w.Name)) {
            missing.push_back("artgen: no recipe for sprite \"" + w.Name + "\" (named by " + w.Source + ")");
            continue;
        }
        jobs.push_back({w, {}});
    }
    if (!missing.empty()) {
        for (const auto& m : missing) std::fprintf(stderr, "%s\n", m.c_str());
        std::fprintf(stderr, "artgen: %zu sprite(s) without a recipe; add a recipe in tools/artgen/Art.cpp\n", missing.size());
        return 1;
    }

    // hardware_concurrency may return 0, hence the floor of 1. The limit of 8 applies only to the
    // default; a --jobs value is used as given, and 0 selects the default.
    unsigned threads = jobsWanted ? jobsWanted : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // Each increment hands an index to exactly one worker. The jobs vector is not resized while
    // they run, so they can write to their own slots without a lock.
    std::atomic<size_t> next{0};
    std::mutex errorLock;
    std::string error;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            // An exception leaving a thread's function would end the whole program, so it is
            // turned into text here and the worker goes on to the next job.
            try {
                jobs[i].sprite = jobs[i].want.SecondGeneration ? DrawSecondGeneration(jobs[i].want.Name) : DrawSprite(jobs[i].want.Name);
            } catch (const std::exception& e) {
                std::lock_guard lock(errorLock);
                // Only the first message is kept; when several jobs fail, thread timing decides
                // which one that is.
                if (error.empty()) error = jobs[i].want.Name + ": " + e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    // After the joins no worker is left, so error and the sprites can be read without the lock.
    for (auto& t : pool) t.join();
    if (!error.empty()) throw std::runtime_error(error);

    // Only the folders this tool owns are replaced, so renamed art leaves nothing stale behind.
    for (const char* owned : {"Art", "V/Art", "V2/Art"}) fs::remove_all(out / owned);
    for (const auto& j : jobs) {
        fs::path dir = out / j.want.Folder;
        // The owned folders have just been removed, so the first sprite of a folder creates it
        // again and later calls find it there.
        fs::create_directories(dir);
        j.sprite.Img.SavePng(dir / (j.want.Name + ".png"));
        WriteSpriteMeta(dir / (j.want.Name + ".sprite"), j.sprite);
    }
    if (!sheet.empty()) WriteContactSheet(jobs, sheet);
    std::printf("artgen: %zu sprites written to %s\n", jobs.size(), out.string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Passing 0 starts no SDL subsystem, so no display is needed; the work is done on surfaces in
    // memory.
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "artgen: SDL start failed: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 1;
    try {
        rc = Run(argc, argv);
    } catch (const std::exception& e) {
        // Errors thrown by Run end here as a message and exit status 1, and the shutdown calls
        // below still run.
        std::fprintf(stderr, "artgen: %s\n", e.what());
        rc = 1;
    }
    TTF_Quit();
    SDL_Quit();
    return rc;
}
