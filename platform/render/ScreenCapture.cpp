/*
 * Copies a rectangle of the drawn screen into a texture through the reader registered for the
 * engine. A static list pairs engines with readers; ReadPixels looks its reader up there, checks
 * the rectangle against the screen, clips it to the texture and has the reader write into the
 * texture's pixels. The list holds bare pointers, so a reader must be uninstalled before it is
 * destroyed.
 */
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

bool ScreenReader::readScreenPixels(int x, int y, int w, int h, Pixel32* pixels, int rowPixels) {
    std::vector<unsigned char> rgba;
    if (!readScreen(x, y, w, h, rgba)) return false;
    for (int j = 0; j < h; ++j) {
        // Source rows are packed W pixels apart but destination rows ROWPIXELS apart, so a read
        // narrower than the texture leaves the pixels beside it alone.
        const unsigned char* src = rgba.data() + static_cast<size_t>(j) * w * 4;
        Pixel32* dst = pixels + static_cast<size_t>(j) * rowPixels;
        for (int i = 0; i < w; ++i, src += 4) dst[i] = {src[0], src[1], src[2], src[3]};
    }
    return true;
}

void ScreenCapture::install(Engine& engine, ScreenReader* reader) {
    for (auto& [e, r] : readers())
        if (e == &engine) {
            r = reader;
            return;
        }
    readers().emplace_back(&engine, reader);
}

void ScreenCapture::uninstall(Engine& engine, ScreenReader* reader) {
    // Matching the reader too keeps a late uninstall by a replaced reader from removing its
    // successor.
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
    // Read the part that lands in INTO, straight into its pixels.
    const PixelRect target = PixelRect{destX, destY, w, h}.intersected({0, 0, into.width(), into.height()});
    // The source corner shifts by as much as clipping moved the target: with destX -10 and w 50,
    // target.x is 0 and reading starts at x + 10. An empty target reads nothing and still
    // succeeds.
    if (!target.empty() &&
        !reader->readScreenPixels(x + (target.x - destX), y + (target.y - destY), target.width, target.height,
                                  into.data() + static_cast<size_t>(target.y) * into.width() + target.x, into.width())) {
        error = "the screen cannot be read (no frame drawn yet?)";
        return false;
    }
    into.markDirty(target);
    return true;
}

}  // namespace engine
