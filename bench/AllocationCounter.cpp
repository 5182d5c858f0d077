/*
 * Replaces the global operator new and delete with versions over malloc and free that keep tallies
 * per thread. Each form of new goes through allocate() or allocateAligned(), which call count()
 * before asking for memory, so a request that fails is counted too. count() picks the tally from
 * the depth counters that the scope objects raise and lower, which is why a scope object has to
 * end on the thread that opened it.
 */
#include "bench/AllocationCounter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {
// Per thread, so counting costs one plain increment and other threads do not disturb it.
thread_local uint64_t tAllocations = 0;
thread_local uint64_t tSetAside = 0;
thread_local int tAsideDepth = 0;

thread_local int tTraceDepth = 0;
// Set while trace() works, so an allocation made in there through operator new is still counted
// but does not enter trace() again and recurse.
thread_local bool tInTrace = false;

// The trace file, opened on first use; -1 when PELVANO_ALLOC_TRACE is unset or unwritable.
int traceFile() {
    static const int fd = [] {
        const char* path = std::getenv("PELVANO_ALLOC_TRACE");
        return path && *path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644) : -1;
    }();
    return fd;
}

void trace() {
    const int fd = traceFile();
    if (fd < 0) return;
    tInTrace = true;  // backtrace() may allocate when it first loads the unwinder
    // Kept on the stack so the trace needs no heap buffer of its own; a deeper call chain keeps
    // only its innermost 48 frames.
    void* frames[48];
    const int n = ::backtrace(frames, 48);
    ::backtrace_symbols_fd(frames, n, fd);
    [[maybe_unused]] ssize_t w = ::write(fd, "\n", 1);
    tInTrace = false;
}

void count() {
    // Setting aside wins over tracing, as this returns before the trace check.
    if (tAsideDepth > 0) {
        ++tSetAside;
        return;
    }
    ++tAllocations;
    if (tTraceDepth > 0 && !tInTrace) trace();
}

void* allocate(std::size_t size) {
    count();
    // malloc(0) may return null, which the throwing forms would take for failure, so zero bytes
    // become one.
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    count();
    auto a = static_cast<std::size_t>(align);
    if (a < sizeof(void*)) a = sizeof(void*);
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become (20 + 15) / 16 * 16 =
    // 32. Size 0 rounds to 0 and then takes one whole unit.
    std::size_t rounded = (size + a - 1) / a * a;
    return std::aligned_alloc(a, rounded ? rounded : a);
}
}  // namespace

namespace bench {
uint64_t allocationCount() { return tAllocations; }
uint64_t setAsideCount() { return tSetAside; }
SetAside::SetAside() { ++tAsideDepth; }
SetAside::~SetAside() { --tAsideDepth; }
TraceAllocations::TraceAllocations(bool on) : on_(on) {
    if (on_) ++tTraceDepth;
}
TraceAllocations::~TraceAllocations() {
    if (on_) --tTraceDepth;
}
}  // namespace bench

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = allocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = allocateAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocateAligned(size, align);
}

// Memory from malloc and from aligned_alloc both goes back through free, so no form of delete
// needs the size or the alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
