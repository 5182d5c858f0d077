// A web page as host (Emscripten): one thread, frames driven by the browser at the
// display's refresh, links in a new tab, and the data folder kept in the browser's storage
// by the page's script (web/pelvano-page.js), which is told of every file written.
#include "platform/device/Host.h"

#include <SDL.h>
#include <emscripten.h>

#include <cerrno>
#include <cstdlib>

#include "platform/core/Log.h"

namespace engine::host {

bool threads() { return false; }

bool pacesFrames() { return true; }

bool openLink(const std::string&, const std::string& url, std::string& error) {
    // The new tab must not reach back into the game's page.
    const int opened = EM_ASM_INT(
        {
            const tab = window.open(UTF8ToString($0), "_blank");
            if (tab) tab.opener = null;
            return tab ? 1 : 0;
        },
        url.c_str());
    if (!opened) error = "the browser did not open a new tab (a pop-up blocker?)";
    return opened != 0;
}

namespace {

std::function<std::optional<int>()> current;

void turnOnce(void*) {
    // The time each turn takes and when the first ended, for the page's figures (bench/web.mjs).
    EM_ASM({ Module.pelvanoTurnStart = performance.now(); });
    std::optional<int> status = current();
    EM_ASM({
        const now = performance.now();
        if (!Module.pelvanoFirstFrameAt) Module.pelvanoFirstFrameAt = now;
        if (Module.pelvanoTurns) Module.pelvanoTurns.push([Module.pelvanoTurnStart, now - Module.pelvanoTurnStart]);
    });
    if (!status) return;
    emscripten_cancel_main_loop();
    // The run's objects go now, as at the end of main() on the desktop: the store commits,
    // the log closes. Then the program exits with the status, which the page is told of.
    current = nullptr;
    std::exit(*status);
}

}  // namespace

int runFrames(std::function<std::optional<int>()> turn) {
    current = std::move(turn);
    turn = nullptr;  // a small function is copied, not moved (libc++): no copy may keep the run
    // 0 frames a second: the browser's animation frames; "infinite": main() ends here and
    // the browser calls the turns.
    emscripten_set_main_loop_arg(turnOnce, nullptr, 0, 1);
    return 0;  // never reached
}

int renameNoReplace(const std::string&, const std::string&) {
    errno = ENOSYS;
    return -1;
}

void fileWritten(const std::string& path) {
    EM_ASM({ if (Module.pelvanoFileWritten) Module.pelvanoFileWritten(UTF8ToString($0)); }, path.c_str());
}

}  // namespace engine::host

// Called by the page's script.
extern "C" {

// The browser's back button: the game's back key, as Escape is.
EMSCRIPTEN_KEEPALIVE void pelvano_back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
}

// A problem the page met (its storage refused to save): into the game's debug log.
EMSCRIPTEN_KEEPALIVE void pelvano_log_warning(const char* text) { engine::Log::warning(text); }

}
