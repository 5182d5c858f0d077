// Stands in for xdg-open in the link tests: link_opener ADDRESS
// Writes to the file named by $PELVANO_LINK_REPORT (through a temporary name, so the test
// reads it whole): its arguments, one per line, then "fds", then what each descriptor
// beyond 0, 1 and 2 it inherited points at, one per line.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* report = std::getenv("PELVANO_LINK_REPORT");
    if (!report) return 2;
    std::string text;
    for (int i = 1; i < argc; ++i) text += std::string(argv[i]) + "\n";
    text += "fds\n";
    if (DIR* d = ::opendir("/proc/self/fd")) {
        const int own = ::dirfd(d);
        while (dirent* e = ::readdir(d)) {
            const int fd = std::atoi(e->d_name);
            if (e->d_name[0] == '.' || fd <= 2 || fd == own) continue;
            char target[4096];
            ssize_t n = ::readlink(("/proc/self/fd/" + std::string(e->d_name)).c_str(), target, sizeof target - 1);
            text += n > 0 ? std::string(target, static_cast<size_t>(n)) : "?";
            text += "\n";
        }
        ::closedir(d);
    }
    const std::string temp = std::string(report) + ".part";
    FILE* f = std::fopen(temp.c_str(), "w");
    if (!f) return 1;
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return std::rename(temp.c_str(), report) == 0 ? 0 : 1;
}
