/*
 * Loads an automation script from disk and plays it on the started app. loadScript reads the whole
 * file and parses it, and only a parse without errors returns 0. ScriptRun then holds on to the
 * parsed steps, and the owner of the frame loop calls turn() until it yields an exit status.
 * AppHost passes frames, quitting and screenshots on to the app.
 */
#include "app/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/App.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"

namespace {

// Scripts are a few hundred lines; anything near this is not a script.
constexpr long long kMaxScriptBytes = 1 << 20;

// Reads the regular file at PATH whole, or sets WHY.
bool readScriptFile(const std::string& path, std::string& out, std::string& why) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the S_ISREG check below
    // then turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) why = "not a regular file";
    else if (st.st_size > kMaxScriptBytes) why = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    else ok = true;
    char buffer[4096];
    // The file can grow after fstat, so the bytes read are counted too. The loop ends on the first
    // chunk past the limit, which leaves at most 1 MiB + 4096 bytes in OUT.
    while (ok && out.size() <= static_cast<size_t>(kMaxScriptBytes)) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) out.append(buffer, static_cast<size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) ok = false, why = std::strerror(errno);
    }
    if (ok && out.size() > static_cast<size_t>(kMaxScriptBytes))
        ok = false, why = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
    ::close(fd);
    return ok;
}

}  // namespace

engine::Engine& AppHost::engine() { return app_.engine(); }
void AppHost::frame() { app_.fixedFrame(); }
bool AppHost::quitting() { return app_.quitting(); }

bool AppHost::screenshot(const std::string& path, std::string& error) {
    engine::Frontend* frontend = app_.frontend();
    if (!frontend) {
        error = "there is no front end";
        return false;
    }
    return frontend->screenshot(path, error);
}

int loadScript(const std::string& path, script::Parsed& parsed) {
    std::string text, why;
    if (!readScriptFile(path, text, why)) {
        std::fprintf(stderr, "pelvano: cannot read the script \"%s\": %s\n", path.c_str(), why.c_str());
        return 2;
    }

    parsed = script::parseScript(text);
    if (!parsed.errors.empty()) {
        for (const auto& e : parsed.errors)
            std::fprintf(stderr, "pelvano: %s:%d: %s\n", path.c_str(), e.line, e.message.c_str());
        std::fprintf(stderr, "pelvano: %s: the script was not run\n", path.c_str());
        return 2;
    }
    return 0;
}

// host_ is declared before run_ and so is built first, which run_ needs because it asks the host
// for its engine while being constructed.
ScriptRun::ScriptRun(App& app, std::string path, const script::Parsed& parsed)
    : app_(app), path_(std::move(path)), host_(app), run_(host_, parsed.steps) {}

std::optional<int> ScriptRun::turn() {
    const auto began = App::Clock::now();
    // The condition is tested after the body, and "continue" jumps to it, so a turn runs at least
    // one frame unless the script is over.
    do {
        if (run_.next()) continue;
        if (const auto& failure = run_.failure()) {
            std::fprintf(stderr, "pelvano: %s", script::describe(*failure, path_).c_str());
            return 1;
        }
        std::printf("pelvano: %s: every expectation held\n", path_.c_str());
        return 0;
    } while (app_.moreThisTurn(began));
    return std::nullopt;
}
