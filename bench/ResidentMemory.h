#pragma once
// The process's resident memory now, in MiB (Linux: /proc/self/statm).
#include <unistd.h>

#include <fstream>

namespace bench {

inline double residentMb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace bench
