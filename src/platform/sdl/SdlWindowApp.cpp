/*
 * Runs the game in an SDL window, from opening it to the last presented frame. Opening picks the
 * start geometry, then creates the window, the SDL renderer and the scene renderer in that order;
 * the destructor takes them down in reverse. Each pass of the loop measures the elapsed time,
 * drains the event queue, steps the engine, draws, takes screenshots and only then presents. The
 * remembered geometry is shared state: window events update it while the window is in its normal
 * state, toggling full screen reads it back, and it is saved on a toggle and when the loop ends.
 */
#include "platform/sdl/SdlWindowApp.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "platform/sdl/SdlInputMapper.h"

namespace eng::sdl {

// The overlay flag is read from the member, since the parameter has already been moved from; this
// relies on _options being declared before _overlay.
SdlWindowApp::SdlWindowApp(WindowOptions options) : _options(std::move(options)), _overlay(_options.FrameOverlay) {}

SdlWindowApp::~SdlWindowApp() {
    _profiler.Close();
    // The scene renderer was built on _renderer, so it goes first. SDL itself is still running
    // here, because _system is a member and is destroyed only after this body ends.
    _scene.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
}

void SdlWindowApp::Open() {
    // Run calls this too, so a caller may open the window earlier and the second call does
    // nothing.
    if (_window) return;
    // Touch comes as finger events; mouse events made from touches would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Android's back button then arrives as a key event instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL reads this hint when a texture is created, so it is set before anything can make one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    _system = std::make_unique<SdlSystem>(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // Asks SDL for the displays' bounds, so the video subsystem must already be up.
    _geometry = StartGeometry();
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (_options.Resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (_geometry.Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Without a remembered coordinate SDL centres the window on that axis.
    const int x = _geometry.X ? *_geometry.X : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = _geometry.Y ? *_geometry.Y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    _window = SDL_CreateWindow(_options.Title.c_str(), x, y, _geometry.Width, _geometry.Height, flags);
    if (!_window) throw Error(std::string("SDL_CreateWindow: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(_window, 180, 320);
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (_options.VSync ? SDL_RENDERER_PRESENTVSYNC : 0);
    _renderer = SDL_CreateRenderer(_window, -1, rflags);
    // A machine without a usable accelerated driver still gets a window, drawn in software and
    // without asking for vsync.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) throw Error(std::string("SDL_CreateRenderer: ") + SDL_GetError());
    _scene = std::make_unique<SceneRenderer>(_renderer);
    if (!_options.ProfileFramesFile.empty()) _profiler.Open(_options.ProfileFramesFile);
}

int SdlWindowApp::Run(Engine& engine) {
    Open();
    SdlInputMapper mapper(engine.Input());
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // Counter ticks to milliseconds. The counters are unsigned, so `a` must be the earlier one: at
    // 1,000,000,000 ticks a second, 16,000,000 ticks give 16 ms.
    auto ms = [freq](Uint64 a, Uint64 b) { return static_cast<double>(b - a) * 1000.0 / freq; };
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = 1.0f / 60;
    int frames = 0;
    // Clears the flag left by an earlier run; a RequestQuit made before this point has no effect.
    _quit = false;
    while (!_quit) {
        Uint64 start = SDL_GetPerformanceCounter();
        // The first frame has no predecessor and keeps the nominal 1/60 s. Later ones use the real
        // gap, capped: with the default limit a 500 ms stall advances the game by about 67 ms.
        if (frames > 0) dt = std::clamp(static_cast<float>(ms(last, start) / 1000.0), 0.0f, _options.MaxFrameSeconds);
        last = start;

        int winW = 1, winH = 1, outW = 1, outH = 1;
        // Both sizes are read again every frame, because the window can be resized or moved to a
        // display of another density. A toggle handled below shows in the letterbox from the next
        // frame.
        SDL_GetWindowSize(_window, &winW, &winH);
        SDL_GetRendererOutputSize(_renderer, &outW, &outH);
        Letterbox box = Letterbox::Fit(engine.MainCamera().ScreenSize, outW, outH);
        // Output pixels per window coordinate: a 540 wide window with a 1080 pixel output gives 2.
        float pixelsPerPoint = winW > 0 ? static_cast<float>(outW) / winW : 1.0f;
        SDL_Event e;
        bool shot = false;
        while (SDL_PollEvent(&e)) {
            SdlInputMapper::Result r = mapper.Handle(e, box, pixelsPerPoint);
            if (r.Quit) _quit = true;
            if (r.ToggleOverlay) _overlay = !_overlay;
            if (r.Screenshot) shot = true;
            if (r.ToggleFullscreen) ToggleFullscreen();
            if (e.type == SDL_WINDOWEVENT) TrackGeometry();
            // Losing the focus silences the game; it goes on running.
            if (r.FocusChange != 0) engine.Audio().SetPaused(r.FocusChange < 0);
        }

        Uint64 logicStart = SDL_GetPerformanceCounter();
        if (CbFrame) CbFrame();
        engine.Step(dt);
        Uint64 renderStart = SDL_GetPerformanceCounter();
        _scene->Render(engine);
        // This frame is recorded only after it is presented, so the summary shown covers earlier
        // frames.
        if (_overlay) _scene->DrawOverlay(_profiler.Summary());
        Uint64 renderEnd = SDL_GetPerformanceCounter();
        ++frames;
        // Evaluated after the step, so a quit requested by an event, CbFrame or the engine still
        // lets this frame be drawn and presented. With MaxFrames 1, frames is already 1 here and
        // the loop ends after one pass.
        bool lastFrame = _quit || (_options.MaxFrames > 0 && frames >= _options.MaxFrames);
        // Screenshots read the back buffer, whose contents are undefined once it has been
        // presented, so both are taken before SDL_RenderPresent.
        if (lastFrame && !_options.ScreenshotFile.empty()) SaveScreenshot(_options.ScreenshotFile);
        if (shot) SaveScreenshot(NumberedShot(++_shots, engine));
        // Timed apart from drawing, as presenting may block for vsync; screenshot writing falls in
        // neither interval.
        Uint64 presentStart = SDL_GetPerformanceCounter();
        SDL_RenderPresent(_renderer);
        Uint64 presentEnd = SDL_GetPerformanceCounter();
        const SceneRenderer::Stats& stats = _scene->LastStats();
        _profiler.Record({engine.FrameCount(), dt * 1000.0, ms(logicStart, renderStart), ms(renderStart, renderEnd),
                          ms(presentStart, presentEnd), stats.Sprites + stats.Texts + stats.Particles, stats.Draws});
        if (lastFrame) break;
    }
    _profiler.Close();
    SaveGeometry();
    return frames;
}

// Starts from the requested size, lays the saved geometry over it and fits the result to the
// displays present now, which may differ from those of the last session.
WindowGeometry SdlWindowApp::StartGeometry() const {
    WindowGeometry g;
    g.Width = _options.Width;
    g.Height = _options.Height;
    if (!_options.GeometryFile.empty())
        if (std::optional<WindowGeometry> saved = WindowGeometry::Load(_options.GeometryFile)) {
            // An explicit size replaces only the saved size; place and full screen still come from
            // the file. With Width 800 given and 540 saved, the window is 800 wide at the saved
            // position.
            if (!_options.SizeGiven) {
                g.Width = saved->Width;
                g.Height = saved->Height;
            }
            g.X = saved->X;
            g.Y = saved->Y;
            g.Fullscreen = saved->Fullscreen;
        }
    std::vector<DesktopRect> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        // A display whose bounds cannot be read is left out of the fitting.
        if (SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    return g.FittedTo(displays);
}

void SdlWindowApp::TrackGeometry() {
    if (!_window) return;
    const Uint32 flags = SDL_GetWindowFlags(_window);
    // In these states the window's size is not the one to return to, so the last normal geometry
    // is kept.
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(_window, &x, &y);
    SDL_GetWindowSize(_window, &_geometry.Width, &_geometry.Height);
    _geometry.X = x;
    _geometry.Y = y;
}

void SdlWindowApp::ToggleFullscreen() {
    if (!_window) return;
    const bool on = !_geometry.Fullscreen;
    if (!on) {
        // Back to the window the player had before going full screen.
        SDL_SetWindowFullscreen(_window, 0);
        // Size and place are restored after leaving full screen, so that they apply to the normal
        // window.
        SDL_SetWindowSize(_window, _geometry.Width, _geometry.Height);
        if (_geometry.X && _geometry.Y) SDL_SetWindowPosition(_window, *_geometry.X, *_geometry.Y);
    } else {
        // Must come before the switch: once full screen, TrackGeometry returns without storing
        // anything.
        TrackGeometry();
        if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            Log::Warning(std::string("Cannot go full screen: ") + SDL_GetError());
            // The flag stays false and nothing is saved, so the next toggle tries full screen
            // again.
            return;
        }
    }
    _geometry.Fullscreen = on;
    SaveGeometry();
}

void SdlWindowApp::SaveGeometry() const {
    if (!_options.GeometryFile.empty() && _window) _geometry.Save(_options.GeometryFile);
}

std::filesystem::path SdlWindowApp::NumberedShot(int n, Engine& engine) const {
    if (!_options.ScreenshotFile.empty()) {
        const auto& f = _options.ScreenshotFile;
        // "out/end.png" with n = 2 gives "out/end-2.png". Existing files are not looked for on
        // this path, so an earlier session's picture of that number is replaced.
        return f.parent_path() / (f.stem().string() + "-" + std::to_string(n) + ".png");
    }
    // Beside the player's files, never in whatever folder the game was started from; an earlier
    // session's pictures are kept.
    const std::filesystem::path folder = engine.Store().Root() / "screenshots";
    try {
        Storage::CreateDirectories(folder);
    } catch (const Error& e) {
        // Not fatal: the game goes on and the save that follows reports its own failure.
        Log::Warning(std::string("Cannot make the screenshots folder: ") + e.what());
    }
    // The search starts at n and stops at the first free name: with 1 to 3 taken, n = 1 yields
    // "match2-4.png". Only the local n moves on, not the caller's count.
    auto file = [&](int k) { return folder / ("match2-" + std::to_string(k) + ".png"); };
    while (Storage::Exists(file(n))) ++n;
    return file(n);
}

void SdlWindowApp::SaveScreenshot(const std::filesystem::path& file) const {
    int w = 0, h = 0;
    // Output pixels rather than window coordinates, so a high-density window is captured at full
    // resolution.
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0) {
        if (IMG_SavePNG(s, file.string().c_str()) != 0) Log::Warning("Cannot write the screenshot " + file.string());
        else Log::Info("Screenshot saved: " + file.string());
    }
    SDL_FreeSurface(s);
}

}  // namespace eng::sdl
