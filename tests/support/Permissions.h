#pragma once
// Making permission bits bite when the tests run as root.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace permissions {

// While alive, this thread's permission checks apply even to root (CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH leave the effective set). Capabilities are per thread; the store
// is used on the test's thread (threads it starts meanwhile inherit the dropped set).
class PermissionsBite {
public:
    PermissionsBite() {
        if (::geteuid() != 0) return;
        hdr_.version = _LINUX_CAPABILITY_VERSION_3;
        hdr_.pid = 0;
        if (::syscall(SYS_capget, &hdr_, saved_) != 0) return;
        __user_cap_data_struct d[2] = {saved_[0], saved_[1]};
        d[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &hdr_, d) == 0;
    }
    ~PermissionsBite() {
        if (dropped_) ::syscall(SYS_capset, &hdr_, saved_);
    }
    PermissionsBite(const PermissionsBite&) = delete;
    PermissionsBite& operator=(const PermissionsBite&) = delete;

private:
    __user_cap_header_struct hdr_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

}  // namespace permissions

