// The SDL front end: one frame of a UI-heavy menu drawn headless at 720 x 1280 (CPU time as
// a share of the 60 Hz budget), and the cold start of pelvano in a window under Xvfb, from
// process start to its first presented frame, against a bare SDL program that only opens a
// window and presents one frame. Both cold starts run as child processes on one Xvfb server.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameTypes.h"
#include "bench/Figures.h"
#include "platform/data/SceneData.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/sdl/Frontend.h"
#include "platform/ui/RectTransform.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr double kBudgetNs = 1e9 / 60;

class TempDir {
public:
    explicit TempDir(const char* prefix) {
        std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
        if (char* p = ::mkdtemp(tmpl.data())) path_ = p;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A PNG of W x H: a vertical blend from TOP to BOTTOM, with the corners cut out to
// transparency (so blending has real work), written with SDL_image.
std::string makeSprite(const std::string& dir, const std::string& name, int w, int h, SDL_Color top, SDL_Color bottom,
                       int corner) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0;
        auto mix = [t](Uint8 a, Uint8 b) {
            return static_cast<Uint8>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
        };
        Uint32 row = SDL_MapRGBA(s->format, mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), 255);
        auto* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            int dx = std::max({corner - x, x - (w - 1 - corner), 0}),
                dy = std::max({corner - y, y - (h - 1 - corner), 0});
            px[x] = dx * dx + dy * dy > corner * corner ? 0 : row;
        }
    }
    std::string file = dir + "/" + name + ".png";
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    return file;
}

GameObject* element(Engine& e, GameObject* parent, float x, float y, float w, float h) {
    GameObject* o = e.createObject("element", parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return o;
}

// A menu like the game's: a full-screen background, a sliced panel, eight buttons with
// labels and icons, a progress bar, a dimming overlay, a title with an outline and a coin
// counter that changes every frame (20 images and 10 texts over the background).
UIText* buildMenu(Engine& e, const std::string& dir, bool withText) {
    Assets& a = e.assets();
    auto sprite = [&](const std::string& name, int w, int h, SDL_Color top, SDL_Color bottom, int corner,
                      std::array<int, 4> border = {}) {
        Sprite s;
        s.name = name;
        s.file = makeSprite(dir, name, w, h, top, bottom, corner);
        s.width = w;
        s.height = h;
        s.border = border;
        a.addSprite(s);
    };
    sprite("bg", 720, 1280, {80, 180, 250, 255}, {120, 220, 120, 255}, 0);
    sprite("panel", 640, 860, {255, 255, 255, 255}, {235, 230, 250, 255}, 60, {68, 80, 68, 140});
    sprite("button", 480, 160, {120, 230, 100, 255}, {40, 160, 60, 255}, 70);
    sprite("icon", 128, 128, {255, 200, 60, 255}, {240, 120, 40, 255}, 60);

    e.createObject("Main Camera")->addComponent<Camera>();
    GameObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    auto image = [&](GameObject* parent, float x, float y, float w, float h, const char* name, Color c = {}) {
        auto* img = element(e, parent, x, y, w, h)->addComponent<UIImage>();
        img->sprite = name;
        img->color = c;
        return img;
    };
    image(canvas, 0, 0, 720, 1280, "bg");
    UIImage* panel = image(canvas, 40, 200, 640, 900, "panel");
    panel->sliced = true;
    std::vector<UIText*> texts;
    auto text = [&](GameObject* parent, float x, float y, float w, float h, const char* s, float size) {
        auto* t = element(e, parent, x, y, w, h)->addComponent<UIText>();
        t->text = s;
        t->fontSize = size;
        t->color = Color(0.2f, 0.2f, 0.4f);
        texts.push_back(t);
        return t;
    };
    for (int i = 0; i < 8; ++i) {
        float x = 70 + static_cast<float>(i % 2) * 300, y = 280 + static_cast<float>(i / 2) * 170;
        UIImage* b = image(panel->gameObject(), x - 40, y - 200, 280, 120, "button");
        b->sliced = i % 2 == 0;
        image(b->gameObject(), 10, 20, 80, 80, "icon");
        if (withText) text(b->gameObject(), 90, 0, 180, 120, i % 2 ? "Play" : "Level 12", 40);
    }
    image(canvas, 110, 120, 500, 40, "", Color(0, 0, 0, 0.4f));
    UIImage* fill = image(canvas, 110, 120, 500, 40, "", Color(1, 0.8f, 0.2f));
    fill->fillMethod = "horizontal";
    fill->fillAmount = 0.6f;
    image(canvas, 0, 0, 720, 1280, "", Color(0, 0, 0, 0.15f))->raycastTarget = false;
    if (!withText) return nullptr;
    UIText* title = text(canvas, 60, 1120, 600, 120, "Pelvano", 96);
    title->outlineColor = Color(0.3f, 0.1f, 0.5f);
    return text(canvas, 460, 1220, 240, 50, "0", 36);
}

void BM_UIFrameHeadless(benchmark::State& state) {
    Log::silence();
    TempDir dir("pelvano-ui-bench");
    Engine e;
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    bool withText = fs::exists(font);
    if (withText) {
        e.assets().addFont({"Body", font});
        e.assets().addFont({"Title", font});
    }
    UIText* counter = buildMenu(e, dir.path(), withText);
    FrontendOptions options;
    options.headless = true;
    std::string error;
    auto frontend = Frontend::create(e, options, error);
    if (!frontend) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Headless frames are drawn when read: one pixel read makes each frame a drawn one.
    std::vector<unsigned char> pixel;
    auto frame = [&] {
        e.update(1.f / 60);
        frontend->render();
        frontend->readPixels(0, 0, 1, 1, pixel);
        e.endFrame();
    };
    for (int i = 0; i < 3; ++i) frame();  // textures loaded, static texts rendered

    timespec t0, t1;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    int coins = 0;
    for (auto _ : state) {
        if (counter) counter->text = std::to_string(++coins);
        frame();
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    double cpuNs = static_cast<double>(t1.tv_sec - t0.tv_sec) * 1e9 + static_cast<double>(t1.tv_nsec - t0.tv_nsec);
    state.counters["share_of_budget"] = cpuNs / static_cast<double>(state.iterations()) / kBudgetNs;
    if (!withText) state.SetLabel("no DejaVu font: images only");
}
BENCHMARK(BM_UIFrameHeadless)->Unit(benchmark::kMillisecond);

PELVANO_FIGURE(({"ui_frame_share_of_budget", 0.5, true,
                 [] { return bench::counter("BM_UIFrameHeadless", "share_of_budget"); }}));

// The game's own main menu, loaded from its scene file with the built art, one frame drawn
// headless at 720 x 1280 (CPU time as a share of the 16.7 ms budget).
void BM_MainMenuFrameHeadless(benchmark::State& state) {
    Log::silence();
    registerGameTypes();
    Engine e;
    std::string error;
    if (!e.assets().load(Assets::defaultDirectory(), e.audio(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    GameData data;
    std::vector<DataError> errors;
    if (!data.load(defaultSceneDirectory(), e.assets(), errors)) {
        state.SkipWithError("the game's scenes do not load");
        return;
    }
    data.install(e);
    FrontendOptions options;
    options.headless = true;
    auto frontend = Frontend::create(e, options, error);
    if (!frontend) {
        state.SkipWithError(error.c_str());
        return;
    }
    e.loadSceneNow("MainMenu");
    // Headless frames are drawn when read: one pixel read makes each frame a drawn one.
    std::vector<unsigned char> pixel;
    auto frame = [&] {
        e.update(1.f / 60);
        frontend->render();
        frontend->readPixels(0, 0, 1, 1, pixel);
        e.endFrame();
    };
    for (int i = 0; i < 3; ++i) frame();
    timespec t0, t1;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
    for (auto _ : state) frame();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
    double cpuNs = static_cast<double>(t1.tv_sec - t0.tv_sec) * 1e9 + static_cast<double>(t1.tv_nsec - t0.tv_nsec);
    state.counters["share_of_budget"] = cpuNs / static_cast<double>(state.iterations()) / kBudgetNs;
}
BENCHMARK(BM_MainMenuFrameHeadless)->Unit(benchmark::kMillisecond);

PELVANO_FIGURE(({"main_menu_frame_share_of_budget", 0.5, true,
                 [] { return bench::counter("BM_MainMenuFrameHeadless", "share_of_budget"); }}));

// One Xvfb server for every cold start of the run, started by xvfb-run and ended when the
// benchmarks are done.
class XvfbSession {
public:
    static XvfbSession& get() {
        static XvfbSession s;
        return s;
    }
    bool ready() const { return !display_.empty(); }
    const std::string& why() const { return why_; }
    const std::string& display() const { return display_; }
    const std::string& xauthority() const { return xauthority_; }

    ~XvfbSession() {
        if (holder_ > 0) ::kill(holder_, SIGTERM);  // xvfb-run then stops its server and tidies up
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }

private:
    XvfbSession() {
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
            why_ = "xvfb-run is not installed (Debian package xvfb)";
            return;
        }
        std::string info = dir_.path() + "/display";
        std::string script = "echo \"$$ $DISPLAY $XAUTHORITY\" > " + info + ".tmp && mv " + info + ".tmp " + info +
                             " && exec sleep 3600";
        std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", script};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&pid_, "xvfb-run", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) {
            pid_ = 0;
            why_ = "cannot start xvfb-run";
            return;
        }
        for (int i = 0; i < 200 && !fs::exists(info); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(info);
        if (!(in >> holder_ >> display_ >> xauthority_)) {
            display_.clear();
            why_ = "xvfb-run started no display";
        }
    }

    TempDir dir_{"pelvano-xvfb"};
    pid_t pid_ = 0, holder_ = 0;
    std::string display_, xauthority_, why_;
};

// Runs PROGRAM with ARGS on the session's display; returns its exit status, or -1.
int runChild(const std::string& program, const std::vector<std::string>& args, const std::string& dataDir) {
    XvfbSession& x = XvfbSession::get();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("XAUTHORITY=", 0) == 0 || v.rfind("XDG_DATA_HOME=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.push_back("DISPLAY=" + x.display());
    env.push_back("XAUTHORITY=" + x.xauthority());
    env.push_back("XDG_DATA_HOME=" + dataDir);
    std::vector<char*> envp, argv;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string prog = program;
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void coldStart(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
    XvfbSession& x = XvfbSession::get();
    if (!x.ready()) {
        state.SkipWithError(("skipped: " + x.why()).c_str());
        return;
    }
    if (!fs::exists(program)) {
        state.SkipWithError(("skipped: no " + program).c_str());
        return;
    }
    TempDir data("pelvano-cold-start");
    // Once untimed: the files are in the cache and the first-start data is written, as on
    // any start but the very first.
    if (int rc = runChild(program, args, data.path()); rc != 0) {
        state.SkipWithError(
            ("skipped: " + program + " exited with " + std::to_string(rc) + " (no scenes yet, or no window)").c_str());
        return;
    }
    for (auto _ : state) {
        if (runChild(program, args, data.path()) != 0) {
            state.SkipWithError((program + " failed").c_str());
            return;
        }
    }
}

void BM_ColdStartPelvano(benchmark::State& state) {
    coldStart(state, PELVANO_BINARY_DIR "/pelvano", {"--frames", "1"});
}
BENCHMARK(BM_ColdStartPelvano)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ColdStartBareSdl(benchmark::State& state) { coldStart(state, PELVANO_BINARY_DIR "/bench/bare_sdl_window", {}); }
BENCHMARK(BM_ColdStartBareSdl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

PELVANO_FIGURE(({"cold_start_vs_bare_sdl", 2.5, true, [] {
                     return bench::ratio("BM_ColdStartPelvano/iterations:10/real_time",
                                         "BM_ColdStartBareSdl/iterations:10/real_time");
                 }}));

}  // namespace
