/*
 * Turns the argument strings into an Options value in one pass from left to right, and picks the
 * folder the game keeps its data in. An option that takes a value consumes the argument after it;
 * a repeated one overwrites the earlier value. The first bad argument ends the pass with a message
 * in error and no options, so a caller never sees a half-filled set. Nothing is printed here and
 * no folder is created; App::start creates the data folder.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace {

// The whole text must be the number: "12px" stops at the p and fails, as do an empty text, a
// leading space or a plus sign. OUT may already hold 12 by then, so callers drop it on failure.
bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" fails because "1280x2"
// is no number.
bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return parseInt(s.substr(0, x), w) && parseInt(s.substr(x + 1), h) && w >= 64 && h >= 64 && w <= 16384 &&
           h <= 16384;
}

}  // namespace

const char* usageText() {
    return "usage: pelvano [--scene NAME] [--data-dir DIR] [--size WxH] [--headless] [--script FILE]\n"
           "               [--log FILE|-] [--frames N] [--seed N] [--check-scenes [DIR]]\n"
           "               [--list-types [TYPE]] [--help] [--version]\n";
}

// ARGS must not include the program's name, which would be refused as an unknown option.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The option's value: present, not the next option, and not empty.
        auto value = [&](const char* what) -> const std::string* {
            // Only a double dash marks the next option, so "--log -" gets its value and "--frames
            // -5" reaches the range check below.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs " + what;
                return nullptr;
            }
            if (args[i + 1].empty()) {
                error = a + " needs " + what + ", not an empty one";
                return nullptr;
            }
            // Moves the loop's own index on, so the value is not read again as an option.
            return &args[++i];
        };
        if (a == "--scene") {
            auto v = value("a scene name");
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--data-dir") {
            auto v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--size") {
            auto v = value("a size like 720x1280");
            if (!v) return std::nullopt;
            if (!parseSize(*v, o.width, o.height)) {
                error = "--size takes WIDTHxHEIGHT in pixels (64 to 16384), not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            auto v = value("a script file");
            if (!v) return std::nullopt;
            o.script = *v;
        } else if (a == "--log") {
            auto v = value("a file or -");
            if (!v) return std::nullopt;
            o.logTarget = *v;
        } else if (a == "--frames") {
            auto v = value("a number of frames");
            if (!v) return std::nullopt;
            // A negative count is refused because -1 in Options means no limit; 0 is allowed and
            // ends the run before its first frame.
            if (!parseInt(*v, o.frames) || o.frames < 0) {
                error = "--frames takes a whole number of frames, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            uint32_t seed = 0;
            // An unsigned target makes from_chars refuse a minus sign, and 4294967296 fails as out
            // of range.
            auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
            if (ec != std::errc() || p != v->data() + v->size()) {
                error = "--seed takes a whole number from 0 to 4294967295, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--check-scenes" || a == "--list-types") {
            const bool check = a == "--check-scenes";
            (check ? o.checkScenes : o.listTypes) = true;
            // The value is optional here: followed by another option or by nothing, the text stays
            // empty. An empty argument does get through this test, and value() then refuses it.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                auto v = value(check ? "a folder" : "a type name");
                if (!v) return std::nullopt;
                (check ? o.checkDir : o.listType) = *v;
            }
        } else if (a == "--help" || a == "-h") {
            // Only sets a flag; parsing goes on, so a bad option after it is still an error.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

std::string dataDirectory(const Options& options) {
    if (!options.dataDir.empty()) return options.dataDir;
    // A variable that is set but empty counts as unset; otherwise the folder would become
    // "/pelvano" at the root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/pelvano";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/pelvano";
    // With neither variable to go by, the folder is relative to the working directory.
    return ".pelvano";
}
