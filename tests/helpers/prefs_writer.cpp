// The kill test's writer: prefs_writer FOLDER
// Opens the store in FOLDER and, frame after frame, sets every key of prefs_kill to the next
// round and commits. Prints "ROUND\n" (unbuffered) first for the round it found, then after
// every commit that returned, so the last line is the last round known to be durable.
// Runs until killed; exits 2 if a commit fails.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "tests/platform/prefs/PrefsKillProtocol.h"

namespace {

void report(int round) {
    std::string line = std::to_string(round) + "\n";
    ssize_t n = ::write(1, line.data(), line.size());
    (void)n;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_writer FOLDER\n");
        return 1;
    }
    engine::Log::silence();  // the test opens the store after each kill and checks the log there
    engine::PrefsStore store(argv[1]);
    int round = store.getInt("round");
    report(round);
    for (;;) {
        ++round;
        for (int i = 0; i < prefs_kill::kIntKeys; ++i) store.setInt(prefs_kill::intKey(i), round);
        store.setString("text", prefs_kill::text(round));
        if (prefs_kill::hasOdd(round))
            store.setInt("odd", round);
        else
            store.deleteKey("odd");
        if (prefs_kill::mixedIsInt(round))
            store.setInt("mixed", round);
        else
            store.setString("mixed", std::to_string(round));
        store.setInt("round", round);
        if (!store.commit()) return 2;
        report(round);
    }
}
