#include "platform/render/ScreenCapture.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {

std::vector<std::pair<const Engine*, ScreenReader*>>& readers() {
    static std::vector<std::pair<const Engine*, ScreenReader*>> r;
    return r;
}

ScreenReader* readerOf(const Engine& engine) {
    for (auto& [e, r] : readers())
        if (e == &engine) return r;
    return nullptr;
}

}  // namespace

void ScreenCapture::install(Engine& engine, ScreenReader* reader) {
    for (auto& [e, r] : readers())
        if (e == &engine) {
            r = reader;
            return;
        }
    readers().emplace_back(&engine, reader);
}

void ScreenCapture::uninstall(Engine& engine, ScreenReader* reader) {
    std::erase_if(readers(), [&](const auto& p) { return p.first == &engine && p.second == reader; });
}

bool ScreenCapture::available(Engine& engine) { return readerOf(engine) != nullptr; }

bool ScreenCapture::ReadPixels(Engine& engine, int x, int y, int w, int h, Texture& into, int destX, int destY,
                               std::string& error) {
    ScreenReader* reader = readerOf(engine);
    if (!reader) {
        error = "no screen to read: the game runs without a front end";
        return false;
    }
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > engine.screenWidth() || y + h > engine.screenHeight()) {
        error = "the rectangle " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" +
                std::to_string(h) + " is not on the " + std::to_string(engine.screenWidth()) + "x" +
                std::to_string(engine.screenHeight()) + " screen";
        return false;
    }
    std::vector<unsigned char> rgba;
    if (!reader->readScreen(x, y, w, h, rgba)) {
        error = "the screen cannot be read (no frame drawn yet?)";
        return false;
    }
    const PixelRect target = PixelRect{destX, destY, w, h}.intersected({0, 0, into.width(), into.height()});
    for (int j = target.y; j < target.top(); ++j) {
        const unsigned char* src = rgba.data() + (static_cast<size_t>(j - destY) * w + (target.x - destX)) * 4;
        Pixel32* dst = into.data() + static_cast<size_t>(j) * into.width() + target.x;
        for (int i = 0; i < target.width; ++i, src += 4) dst[i] = {src[0], src[1], src[2], src[3]};
    }
    into.markDirty(target);
    return true;
}

}  // namespace engine
