/*
 * Keeps the latest 60 frame samples in memory and, while a file is open, also writes each one as a
 * CSV row. Summary reduces the samples in memory to four text lines, so it works with or without a
 * file.
 */
#include "platform/sdl/FrameProfiler.h"

#include <algorithm>
#include <cstdio>

#include "engine/Error.h"

namespace eng::sdl {

void FrameProfiler::Open(const std::filesystem::path& file) {
    // Opening a stream that is already open fails, so an earlier file is finished first.
    Close();
    _out.open(file, std::ios::out | std::ios::trunc);
    if (!_out) throw Error("Cannot write the frame profile " + file.string());
    _out << kHeader << '\n';
}

void FrameProfiler::Record(const Sample& s) {
    if (_out.is_open()) {
        char line[128];
        std::snprintf(line, sizeof line, "%llu,%.3f,%.3f,%.3f,%.3f,%d,%d\n", static_cast<unsigned long long>(s.Frame),
                      s.DtMs, s.LogicMs, s.RenderMs, s.PresentMs, s.Drawn, s.Draws);
        _out << line;
    }
    _recent.push_back(s);
    while (_recent.size() > 60) _recent.pop_front();
}

void FrameProfiler::Close() {
    if (_out.is_open()) {
        _out.flush();
        _out.close();
    }
}

std::vector<std::string> FrameProfiler::Summary() const {
    // Also guards the divisions by the sample count below.
    if (_recent.empty()) return {"no frames yet"};
    double dt = 0, logic = 0, render = 0, present = 0, worstLogic = 0, worstRender = 0, worstPresent = 0;
    for (const auto& s : _recent) {
        dt += s.DtMs;
        logic += s.LogicMs;
        render += s.RenderMs;
        present += s.PresentMs;
        worstLogic = std::max(worstLogic, s.LogicMs);
        worstRender = std::max(worstRender, s.RenderMs);
        worstPresent = std::max(worstPresent, s.PresentMs);
    }
    double n = static_cast<double>(_recent.size());
    char a[96], b[96], c[96], d[96];
    // The rate comes from the summed time, not from averaged rates: frames of 10 ms and 30 ms give
    // 2000 / 40 = 50 fps and 20 ms. A total of zero shows 0 fps.
    std::snprintf(a, sizeof a, "%.1f fps  frame %.2f ms", dt > 0 ? 1000.0 * n / dt : 0.0, dt / n);
    std::snprintf(b, sizeof b, "logic  %.2f ms (worst %.2f)", logic / n, worstLogic);
    std::snprintf(c, sizeof c, "render %.2f ms (worst %.2f)", render / n, worstRender);
    std::snprintf(d, sizeof d, "present %.2f ms (worst %.2f)", present / n, worstPresent);
    return {a, b, c, d};
}

}  // namespace eng::sdl
