#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace eng::sdl {

// Per-frame timings of the frame loop: written as CSV when a file is given, and kept for the
// last second or so for the frame-time overlay.
class FrameProfiler {
public:
    struct Sample {
        uint64_t Frame = 0;
        double DtMs = 0, LogicMs = 0, RenderMs = 0;
        // Handing the frame to the display; with vsync this includes the wait for the screen.
        double PresentMs = 0;
        // What the frame drew (sprites, labels and particles) and the renderer calls it took.
        int Drawn = 0, Draws = 0;
    };

    // Opens (truncates) the CSV file; throws eng::Error naming it when it cannot be written.
    void Open(const std::filesystem::path& file);
    void Record(const Sample& s);
    void Close();
    bool Writing() const { return _out.is_open(); }

    // Lines for the overlay: frame rate and the average and worst times of the recent frames.
    std::vector<std::string> Summary() const;
    const std::deque<Sample>& Recent() const { return _recent; }

    static constexpr const char* kHeader = "frame,dt_ms,logic_ms,render_ms,present_ms,drawn,draws";

private:
    std::ofstream _out;
    std::deque<Sample> _recent;
};

}  // namespace eng::sdl
