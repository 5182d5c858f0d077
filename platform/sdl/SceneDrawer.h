#pragma once
// Submits the engine's draw list (platform/render/DrawList.h) to an SDL renderer: uploads
// the textures the items name (only the rectangle that changed since the last upload),
// draws triangles with SDL_RenderGeometry, UI images as plain copies and text through
// SDL_ttf. Internal to the front end; nothing outside platform/sdl includes it.
//
// The software renderer (headless) is quick only at plain copies: UI drawn scaled, sliced
// or tinted is drawn once into a texture of its own and copied from then on (baking).
//
// Neither renderer smooths a triangle's edge, so a camera's meshes are drawn, over its
// background, at kMeshScale times the pixels each way into a texture of their own and copied
// down with linear filtering: each screen pixel blends the samples under it, so an edge
// fades over a pixel. A quarter more each way smooths the edges at about the cost of
// drawing straight to the screen on the software renderer, where twice as many each way
// (four times the pixels to fill) cost nearly as much again as the whole frame.
// Sprites, particle effects drawn in sprite order, UI and text stay at screen pixels, drawn
// after it as before. A camera whose background lets earlier cameras show through, or whose
// smoothEdges is off, draws its meshes straight to the screen.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"

namespace engine {

class Engine;

class SceneDrawer final : public TextureUploader {
public:
    SceneDrawer(Engine& engine, SDL_Renderer* renderer, int width, int height);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    void draw();
    // Builds the frame's draw list without drawing it.
    DrawList& list() { return list_; }
    // Submits a built list.
    void submit(const DrawList& list);
    // The renderer's texture of TEXTURE, with what changed since the last upload sent.
    SDL_Texture* upload(Texture& texture);

    void textureDestroyed(Texture& texture) override;

    // Text and baked textures not drawn for this many frames are freed.
    static constexpr int64_t kIdleFrames = 120;
    // At most this many pixels of baked UI (about sixteen 720 x 1280 screens).
    static constexpr int64_t kMaxBakedPixels = 16 * 720 * 1280;
    static constexpr float kMeshScale = 1.25f;

private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int64_t lastUsed = 0;
        std::string key;  // in the text cache
    };
    struct Baked {
        SDL_Texture* texture = nullptr;
        int64_t lastUsed = 0;
        int64_t pixels = 0;
    };

    void drawTriangles(const DrawList& list, const DrawItem& item);
    // MESHES over the opaque BACKGROUND, supersampled; false when no target can be made.
    bool drawSmoothMeshes(const DrawList& list, const DrawItem& background, const DrawItem& meshes);
    // Cuts a copy's rectangle [X0, X1] x [Y0, Y1] (texture stops carried along) to a screen
    // beyond each edge of the screen, so a sprite or image scaled a millionfold costs the
    // renderer no more than one three screens wide; false when nothing of it is left.
    bool withinReach(float& x0, float& x1, float& u0, float& u1, float& y0, float& y1, float& v0, float& v1) const;
    void drawImage(const DrawItem& item);
    void drawText(const DrawItem& item);
    void drawTinted(const TextTexture& text, SDL_Color color, SDL_FRect dst);
    void evict();
    // How a baked texture covers what is below it: wholly, wholly at one alpha (set when it
    // is copied), or pixel by pixel.
    enum class Cover { Opaque, Uniform, PerPixel };
    // The texture KEY names, painted by PAINT into a clear W x H target the second frame
    // running that it is asked for; null until then (draw directly).
    SDL_Texture* baked(const std::string& key, int w, int h, Cover cover, const std::function<void()>& paint);

    TTF_Font* fontOf(const std::string& file, int size, int outline);
    const TextTexture* textOf(const std::string& file, int size, int outline, int align, int wrap,
                              const std::string& text);
    // Draws a grid of axis-aligned cells: columns between XS, rows between YS (screen pixels,
    // y down), texture stops US / VS (0..1), N stops each way; clipped to CLIP when given. A
    // null TEXTURE fills the cells with COLOR; OPAQUE says the texture has no transparency.
    void drawCells(SDL_Texture* texture, bool opaque, const float* xs, const float* ys, const float* us,
                   const float* vs, int n, SDL_Color color, const SDL_FRect* clip);
    void warnOnce(const std::string& key, const std::string& text);
    void prepare(SDL_Texture* texture) const;

    Engine& engine_;
    SDL_Renderer* renderer_;
    int width_, height_;
    int64_t frame_ = 0;
    bool smooth_ = true;  // linear texture sampling
    bool bake_ = false;
    bool baking_ = false;

    DrawList list_;
    std::unordered_set<Texture*> uploaded_;
    std::map<std::string, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::unordered_set<std::string> warned_;
    std::unordered_map<std::string, Baked> baked_;
    int64_t bakedPixels_ = 0;
    std::unordered_set<std::string> wantedBefore_, wantedNow_;

    SDL_Texture* meshTarget_ = nullptr;  // freed after kIdleFrames without meshes
    int meshTargetW_ = 0, meshTargetH_ = 0;
    int64_t meshTargetUsed_ = 0;
    std::vector<SDL_Vertex> scaled_;
};

}  // namespace engine
