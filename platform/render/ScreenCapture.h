#pragma once
// Reading the drawn screen back into a texture, for in-game captures (a photo of the
// finished cake). The front end installs itself as the engine's screen reader; with none
// (headless tests without a front end) a read fails and says so.
#include <string>
#include <vector>

namespace engine {

class Engine;
class Texture;
struct Pixel32;

class ScreenReader {
public:
    // The last drawn frame's pixels of the rectangle (X, Y, W, H), pixels from the
    // bottom-left corner, as RGBA bytes bottom row first. False when it cannot.
    virtual bool readScreen(int x, int y, int w, int h, std::vector<unsigned char>& rgba) = 0;
    // The same pixels straight into a texture's own layout (Pixel32: B, G, R, A), bottom
    // row first, ROWPIXELS pixels from one row to the next: a whole photo in one pass. The
    // default converts what readScreen gives.
    virtual bool readScreenPixels(int x, int y, int w, int h, Pixel32* pixels, int rowPixels);

protected:
    ~ScreenReader() = default;
};

namespace ScreenCapture {

void install(Engine& engine, ScreenReader* reader);
// Removes READER if it is the one installed.
void uninstall(Engine& engine, ScreenReader* reader);
bool available(Engine& engine);
// Copies the screen rectangle (X, Y, W, H) of the last drawn frame into INTO with its
// bottom-left corner at (DEST_X, DEST_Y); what falls outside INTO is dropped. The pixels
// show once INTO is applied. False with ERROR when there is no screen or the rectangle is
// not on it.
bool ReadPixels(Engine& engine, int x, int y, int w, int h, Texture& into, int destX, int destY, std::string& error);

}  // namespace ScreenCapture

}  // namespace engine
