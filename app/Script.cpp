#include "app/Script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/App.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    bool ok = !std::ferror(f);
    int saved = errno;
    std::fclose(f);
    errno = saved;
    return ok;
}

class AppHost : public script::Host {
public:
    explicit AppHost(App& app) : app_(app) {}
    engine::Engine& engine() override { return app_.engine(); }
    void frame() override { app_.fixedFrame(); }
    bool quitting() override { return app_.quitting(); }
    bool screenshot(const std::string& path, std::string& error) override {
        engine::Frontend* frontend = app_.frontend();
        if (!frontend) {
            error = "there is no front end";
            return false;
        }
        return frontend->screenshot(path, error);
    }

private:
    App& app_;
};

}  // namespace

int loadScript(const std::string& path, script::Parsed& parsed) {
    std::string text;
    if (!readFile(path, text)) {
        std::fprintf(stderr, "pelvano: cannot read the script \"%s\": %s\n", path.c_str(), std::strerror(errno));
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

int runScript(App& app, const std::string& path, const script::Parsed& parsed) {
    AppHost host(app);
    if (auto failure = script::run(host, parsed.steps)) {
        std::fprintf(stderr, "pelvano: %s", script::describe(*failure, path).c_str());
        return 1;
    }
    std::printf("pelvano: %s: every expectation held\n", path.c_str());
    return 0;
}
