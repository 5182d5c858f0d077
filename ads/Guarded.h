#pragma once
// Ad SDK calls fail by raising; a failure becomes one debug-log line (PREFIX followed by
// the failure's text) and play goes on, since nothing may escape into the frame.
#include <exception>
#include <string>

#include "platform/core/Log.h"

template <class F>
void guarded(const char* prefix, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        engine::Log::error(std::string(prefix) + e.what());
    } catch (...) {
        engine::Log::error(std::string(prefix) + "unknown failure");
    }
}
