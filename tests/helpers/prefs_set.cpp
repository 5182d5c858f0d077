// Seeds a stored value for end-to-end tests: prefs_set FOLDER int|text KEY VALUE
// Writes KEY through the game's own store in FOLDER (a --data-dir), as the game would
// have left it, so a test can start the game on a state no script can reach.
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/prefs/PrefsStore.h"

int main(int argc, char** argv) {
    std::string kind = argc == 5 ? argv[2] : "";
    if (kind != "int" && kind != "text") {
        std::fprintf(stderr, "usage: prefs_set FOLDER int|text KEY VALUE\n");
        return 2;
    }
    engine::PrefsStore store(argv[1]);
    if (!store.saving()) {
        std::fprintf(stderr, "prefs_set: a game running on \"%s\" holds the store\n", argv[1]);
        return 2;
    }
    std::string value = argv[4];
    if (kind == "int") {
        int v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (ec != std::errc() || end != value.data() + value.size() || value.empty()) {
            std::fprintf(stderr, "prefs_set: \"%s\" is not an int\n", value.c_str());
            return 2;
        }
        store.setInt(argv[3], v);
    } else {
        store.setString(argv[3], value);
    }
    if (!store.commit()) {
        std::fprintf(stderr, "prefs_set: cannot write the store in \"%s\"\n", argv[1]);
        return 2;
    }
    return 0;
}
