// The SDL2 implementation of Frontend: a window with a render-target texture of the game's
// exact size copied letterboxed to it (or, headless, a software renderer on a surface of
// that size), input events, sound through a queued audio device, and screenshots.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>

#include "platform/assets/Assets.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Host.h"
#include "platform/device/NewFile.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenCapture.h"
#include "platform/sdl/Frontend.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/Mixer.h"
#include "platform/sdl/SceneDrawer.h"

namespace engine {

namespace {

constexpr int kSampleRate = 48000;

// Sends stderr to /dev/null while it lives. The sound libraries under SDL print pages of
// probe errors on a machine without a sound card (a server, Xvfb); the game says it once.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};
// Audio queued ahead of what is heard: enough to bridge a late frame, little enough that
// a sound effect follows its cause at once.
constexpr double kAudioLead = 2.5 / 60;
constexpr int kFrameRate = 60;

// SDL_image keeps global decoder state; front ends may come and go (tests make several).
int imageUsers = 0;

// An SDL stream that appends what is written to a string, so that a PNG is encoded in
// memory and reaches the disk through writeFileWhole only. It only appends: the PNG
// encoder never seeks back.
SDL_RWops* appendingTo(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
        const auto size = static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
        if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
        return SDL_SetError("the PNG buffer only appends");
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    return rw;
}

class SdlFrontend final : public Frontend, public ScreenReader {
public:
    SdlFrontend(Engine& engine, FrontendOptions options) : engine_(engine), options_(std::move(options)) {}
    ~SdlFrontend() override;

    bool open(std::string& error);

    bool pumpEvents() override;
    bool suspended() const override { return minimized_ || !focused_ || background_; }
    void render() override;
    void present() override;
    void mixAudio(float seconds) override;
    bool screenshot(const std::string& path, std::string& error) override;
    bool readPixels(int x, int y, int w, int h, std::vector<unsigned char>& rgba) override;
    bool readScreen(int x, int y, int w, int h, std::vector<unsigned char>& rgba) override {
        return readPixels(x, y, w, h, rgba);
    }
    bool readScreenPixels(int x, int y, int w, int h, Pixel32* pixels, int rowPixels) override;

private:
    bool openWindow(std::string& error);
    void openAudio();
    void handle(const SDL_Event& e);
    Vector2 toScreen(float windowX, float windowY) const;
    int fingerIndex(SDL_FingerID id, bool create);
    void releaseButtons();
    // Reads the last frame in FORMAT (top row first) into PIXELS with PITCH bytes a row.
    bool readFrame(const SDL_Rect& rect, Uint32 format, void* pixels, int pitch);

    Engine& engine_;
    FrontendOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;   // the frame, windowed
    SDL_Surface* surface_ = nullptr;  // the frame, headless
    std::unique_ptr<SceneDrawer> drawer_;
    Uint32 subsystems_ = 0;
    bool ttf_ = false, image_ = false;
    bool drawn_ = false;
    bool stale_ = false;  // headless: the scene changed since the surface was last drawn
    bool closed_ = false;

    bool minimized_ = false, focused_ = true, background_ = false;
    bool held_[Input::kButtons] = {};
    std::vector<Touch> touches_;
    std::vector<SDL_FingerID> fingers_;  // slot i holds the SDL finger with id i
    int primaryFinger_ = -1;

    bool vsync_ = false;
    int quickPresents_ = 0;
    Uint64 lastPresent_ = 0, nextFrame_ = 0;

    SDL_AudioDeviceID audio_ = 0;
    Mixer mixer_{kSampleRate};
    std::vector<float> mixBuffer_;
};

SdlFrontend::~SdlFrontend() {
    ScreenCapture::uninstall(engine_, this);
    if (drawer_) engine_.assets().setTextureReadyHook(nullptr);
    if (audio_) SDL_CloseAudioDevice(audio_);
    drawer_.reset();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ttf_) TTF_Quit();
    if (image_ && --imageUsers == 0) IMG_Quit();
    // Video stays up until the process ends (a later front end reuses it): shutting it down
    // unloads the X libraries SDL opened, and what they keep then shows as leaks that no
    // suppression can name.
    if (subsystems_ & SDL_INIT_AUDIO) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlFrontend::open(std::string& error) {
    const int w = options_.width, h = options_.height;
    if (w <= 0 || h <= 0) {
        error = "the screen size must be positive, not " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    engine_.setScreenSize(w, h);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");

    if (options_.headless) {
        // No video subsystem at all: a plain surface and the software renderer need none.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error = std::string("cannot make the off-screen frame: ") + SDL_GetError();
            return false;
        }
    } else if (!openWindow(error)) {
        return false;
    }

    if (TTF_Init() != 0) {
        error = std::string("cannot start the font renderer: ") + TTF_GetError();
        return false;
    }
    ttf_ = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error = std::string("cannot start the PNG decoder: ") + IMG_GetError();
        return false;
    }
    image_ = true;
    ++imageUsers;

    drawer_ = std::make_unique<SceneDrawer>(engine_, renderer_, w, h);
    engine_.assets().setTextureReadyHook([this](Texture& t) { drawer_->upload(t); });
    ScreenCapture::install(engine_, this);
    if (!options_.headless) openAudio();
    return true;
}

bool SdlFrontend::openWindow(std::string& error) {
    const int w = options_.width, h = options_.height;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Without a desktop SDL falls back to drivers that show nothing (a console's DRM
    // device, off-screen buffers); a game that runs invisibly is worse than a clear error.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        error = "no display to open a window on; run with --headless, or under xvfb-run";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "); run with --headless, or under xvfb-run";
        return false;
    }
    subsystems_ |= SDL_INIT_VIDEO;
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        error = "no display to open a window on; run with --headless, or under xvfb-run";
        return false;
    }

    // A window that does not fit the screen starts smaller, with the game's aspect.
    int ww = w, wh = h;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        double k = std::min({1.0, 0.9 * usable.w / w, 0.9 * usable.h / h});
        ww = std::max(1, static_cast<int>(w * k));
        wh = std::max(1, static_cast<int>(h * k));
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless, or under xvfb-run";
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        error = std::string("cannot draw in the window (") + SDL_GetError() + "); run with --headless";
        return false;
    }
    SDL_RendererInfo info;
    vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target_) {
        error = std::string("cannot make the frame texture: ") + SDL_GetError();
        return false;
    }
    SDL_SetRenderTarget(renderer_, target_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
    return true;
}

void SdlFrontend::openAudio() {
    std::string why;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
        } else {
            subsystems_ |= SDL_INIT_AUDIO;
            SDL_AudioSpec want{};
            want.freq = kSampleRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = 512;
            // No changes allowed: SDL converts to whatever the device plays.
            audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
            if (!audio_) why = SDL_GetError();
        }
    }
    if (!audio_) {
        Log::warning("no sound device, the game plays silently (" + why + ")");
        return;
    }
    SDL_PauseAudioDevice(audio_, 0);
}

Vector2 SdlFrontend::toScreen(float x, float y) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) ow = ww, oh = wh;
    return windowToScreen({x, y}, {static_cast<float>(ww), static_cast<float>(wh)},
                          {static_cast<float>(ow), static_cast<float>(oh)}, options_.width, options_.height);
}

int SdlFrontend::fingerIndex(SDL_FingerID id, bool create) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == id) return static_cast<int>(i);
    if (!create) return -1;
    // The lowest free slot, as phones number fingers.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == -1) {
            fingers_[i] = id;
            return static_cast<int>(i);
        }
    fingers_.push_back(id);
    return static_cast<int>(fingers_.size()) - 1;
}

void SdlFrontend::releaseButtons() {
    for (int b = 0; b < Input::kButtons; ++b)
        if (held_[b]) {
            engine_.input().setButton(b, false);
            held_[b] = false;
        }
}

bool SdlFrontend::pumpEvents() {
    if (options_.headless) return true;
    // Last frame's touches: ended ones are gone, the others hold still until moved.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
    size_t before = touches_.size();
    bool touched = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) touched = true;
        handle(e);
    }
    if (touched || touches_.size() != before) engine_.input().setTouches(touches_);
    return !closed_;
}

void SdlFrontend::handle(const SDL_Event& e) {
    Input& in = engine_.input();
    switch (e.type) {
        case SDL_QUIT: closed_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    // The release may never reach us now; a held finger would stick.
                    releaseButtons();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) in.pressBack();
            break;
        case SDL_MOUSEMOTION:
            // Touches arrive as finger events too; their mouse copies would count twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            in.setPointerPosition(
                toScreen(static_cast<float>(e.motion.x) + 0.5f, static_cast<float>(e.motion.y) + 0.5f));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0) break;
            in.setPointerPosition(
                toScreen(static_cast<float>(e.button.x) + 0.5f, static_cast<float>(e.button.y) + 0.5f));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            held_[b] = down;
            in.setButton(b, down);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            Vector2 p = toScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            int id = fingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; });
            if (e.type == SDL_FINGERDOWN) {
                if (it == touches_.end())
                    touches_.push_back({id, TouchPhase::Began, p});
                else
                    *it = {id, TouchPhase::Began, p};
                if (primaryFinger_ < 0) primaryFinger_ = id;
            } else if (it != touches_.end()) {
                it->position = p;
                if (e.type == SDL_FINGERUP)
                    it->phase = TouchPhase::Ended;
                else if (it->phase != TouchPhase::Began)
                    it->phase = TouchPhase::Moved;
            }
            // The first finger down is the pointer, as the mouse is.
            if (id == primaryFinger_) {
                in.setPointerPosition(p);
                if (e.type != SDL_FINGERMOTION) {
                    held_[0] = e.type == SDL_FINGERDOWN;
                    in.setButton(0, held_[0]);
                }
                if (e.type == SDL_FINGERUP) primaryFinger_ = -1;
            }
            if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(id)] = -1;
            break;
        }
        default: break;
    }
}

void SdlFrontend::render() {
    drawn_ = true;
    // Off-screen nobody sees a frame until it is read, so it is drawn then: a scripted run
    // that takes no screenshot spends no time rasterising.
    if (options_.headless) {
        stale_ = true;
        return;
    }
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    drawer_->draw();
}

void SdlFrontend::present() {
    if (options_.headless) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    ViewBox box = fitLetterbox(ow, oh, options_.width, options_.height);
    SDL_FRect dst{box.x, box.y, box.width, box.height};
    SDL_RenderCopyF(renderer_, target_, nullptr, &dst);
    SDL_RenderPresent(renderer_);

    const Uint64 freq = SDL_GetPerformanceFrequency(), period = freq / kFrameRate;
    Uint64 now = SDL_GetPerformanceCounter();
    // Some drivers take the vsync flag and then do not wait; then the cap takes over.
    if (vsync_ && lastPresent_ && now - lastPresent_ < freq / 200) {
        if (++quickPresents_ >= 30) vsync_ = false;
    } else {
        quickPresents_ = 0;
    }
    // A page is called at the display's refresh and must never wait: it has one thread.
    if (!vsync_ && !host::pacesFrames()) {
        if (nextFrame_ > now) {
            std::this_thread::sleep_for(std::chrono::nanoseconds((nextFrame_ - now) * 1000000000ull / freq));
            now = SDL_GetPerformanceCounter();
        }
        // Far behind (a stall): start counting again instead of rushing to catch up.
        nextFrame_ = now > nextFrame_ + period ? now + period : nextFrame_ + period;
    }
    lastPresent_ = now;
}

void SdlFrontend::mixAudio(float seconds) {
    if (!audio_) return;
    const double bytesPerSecond = kSampleRate * Mixer::kChannels * sizeof(float);
    double queued = SDL_GetQueuedAudioSize(audio_) / bytesPerSecond;
    if (engine_.audio().paused()) {
        // Nothing sounds while paused, not even what was already queued.
        if (queued > 0) {
            SDL_ClearQueuedAudio(audio_);
            mixer_.discard(queued);
        }
        return;
    }
    int frames = static_cast<int>(std::lround((kAudioLead + std::max(0.f, seconds) - queued) * kSampleRate));
    frames = std::clamp(frames, 0, kSampleRate / 4);
    if (frames == 0) return;
    mixBuffer_.resize(static_cast<size_t>(frames) * Mixer::kChannels);
    mixer_.mix(engine_.audio(), frames, queued + static_cast<double>(frames) / kSampleRate, mixBuffer_.data());
    SDL_QueueAudio(audio_, mixBuffer_.data(), static_cast<Uint32>(mixBuffer_.size() * sizeof(float)));
}

bool SdlFrontend::readFrame(const SDL_Rect& rect, Uint32 format, void* pixels, int pitch) {
    if (stale_) {
        drawer_->draw();
        stale_ = false;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    bool ok = SDL_RenderReadPixels(renderer_, &rect, format, pixels, pitch) == 0;
    if (target_) SDL_SetRenderTarget(renderer_, previous);
    return ok;
}

bool SdlFrontend::screenshot(const std::string& path, std::string& error) {
    if (!drawn_) {
        error = "no frame has been drawn yet";
        return false;
    }
    const int w = options_.width, h = options_.height;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!image) {
        error = std::string("cannot make the screenshot: ") + SDL_GetError();
        return false;
    }
    SDL_Rect all{0, 0, w, h};
    if (!readFrame(all, SDL_PIXELFORMAT_RGB24, image->pixels, image->pitch)) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        SDL_FreeSurface(image);
        return false;
    }
    std::string png;
    SDL_RWops* out = appendingTo(png);
    bool encoded = out && IMG_SavePNG_RW(image, out, 1) == 0;
    SDL_FreeSurface(image);
    if (!encoded) {
        error = std::string("cannot encode the screenshot: ") + IMG_GetError();
        return false;
    }
    std::string why;
    if (!writeFileWhole(path, png, why)) {
        error = "cannot write " + path + " (" + why + ")";
        return false;
    }
    return true;
}

// ARGB8888 is the frame's own format and, on a little-endian machine, Pixel32's B, G, R, A
// in memory: the frame is read straight into PIXELS (top row first) and the rows are then
// swapped in place, so a whole photo needs no buffer of its own.
bool SdlFrontend::readScreenPixels(int x, int y, int w, int h, Pixel32* pixels, int rowPixels) {
    static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "Pixel32 is ARGB8888 only on little-endian machines");
    const int sw = options_.width, sh = options_.height;
    if (!drawn_ || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sw || y + h > sh) return false;
    SDL_Rect r{x, sh - y - h, w, h};
    if (!readFrame(r, SDL_PIXELFORMAT_ARGB8888, pixels, rowPixels * 4)) return false;
    auto row = [&](int j) { return reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(j) * rowPixels); };
    // The screen is opaque; blending rounds the frame's alpha to 254 in places.
    for (int j = 0, k = h - 1; j <= k; ++j, --k) {
        uint32_t *a = row(j), *b = row(k);
        for (int i = 0; i < w; ++i) {
            const uint32_t t = a[i] | 0xFF000000u;
            a[i] = b[i] | 0xFF000000u;
            b[i] = t;
        }
    }
    return true;
}

bool SdlFrontend::readPixels(int x, int y, int w, int h, std::vector<unsigned char>& rgba) {
    const int sw = options_.width, sh = options_.height;
    if (!drawn_ || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sw || y + h > sh) return false;
    std::vector<unsigned char> top(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    SDL_Rect r{x, sh - y - h, w, h};
    if (!readFrame(r, SDL_PIXELFORMAT_RGBA32, top.data(), w * 4)) return false;
    rgba.resize(top.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int j = 0; j < h; ++j)
        std::copy_n(top.data() + static_cast<size_t>(h - 1 - j) * row, row, rgba.data() + static_cast<size_t>(j) * row);
    // The screen is opaque; blending rounds the frame's alpha to 254 in places.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer reads this at exit. D-Bus, which SDL's X11 video opens for the screensaver,
// loses a buffer of its own on the way out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

std::unique_ptr<Frontend> Frontend::create(Engine& engine, const FrontendOptions& options, std::string& error) {
    auto f = std::make_unique<SdlFrontend>(engine, options);
    if (!f->open(error)) return nullptr;
    return f;
}

}  // namespace engine
