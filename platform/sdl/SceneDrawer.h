#pragma once
// Draws the engine's scenes with an SDL renderer into its current target: each camera by
// depth (background, lit meshes and particles sorted back to front, sprites), then the UI
// canvases on top. Owns the sprite textures it loads and the text it renders. Internal to
// the front end; nothing outside platform/sdl includes it.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/sdl/Meshes.h"

namespace engine {

class Engine;
class Camera;
class GameObject;
class MeshRenderer;
class UIImage;
class UIText;
struct Rect;
struct Sprite;

class SceneDrawer {
public:
    SceneDrawer(Engine& engine, SDL_Renderer* renderer, int width, int height);
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    void draw();

    // Text and baked textures not drawn for this many frames are freed.
    static constexpr int64_t kIdleFrames = 120;
    // At most this many pixels of baked UI (about sixteen 720 x 1280 screens).
    static constexpr int64_t kMaxBakedPixels = 16 * 720 * 1280;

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
    struct Triangle {
        float depth;
        SDL_Vertex v[3];
    };
    struct LightInfo {
        Vector3 towardLight;  // unit, from the surface to the light
        Color color;
    };

    void drawCamera(const Camera& camera);
    void drawMeshes(const Camera& camera);
    // Adds the particles of every playing effect as camera-facing quads to the triangles
    // sorted with the meshes, so they pass behind and in front of them.
    void addParticles(const Camera& camera);
    void drawSprites(const Camera& camera);
    void drawUI();
    void drawUITree(const GameObject* object);
    void drawImage(const UIImage& image, const Rect& screen);
    void drawText(const UIText& text, const Rect& screen, float canvasScale, Vector2 objectScale);
    void drawTinted(const TextTexture& text, SDL_Color color, SDL_FRect dst);
    void evict();
    // How a baked texture covers what is below it: wholly, wholly at one alpha (set when it
    // is copied), or pixel by pixel.
    enum class Cover { Opaque, Uniform, PerPixel };
    // The texture KEY names, painted by PAINT into a clear W x H target the second frame
    // running that it is asked for; null until then (draw directly).
    SDL_Texture* baked(const std::string& key, int w, int h, Cover cover, const std::function<void()>& paint);

    const Mesh& unitMesh(const MeshRenderer& renderer);
    SDL_Texture* textureOf(const std::string& spriteName, Sprite** sprite);
    TTF_Font* fontOf(const std::string& file, int size, int outline);
    const TextTexture* textOf(const std::string& file, int size, int outline, int align, int wrap,
                              const std::string& text);
    // Draws a grid of axis-aligned cells: columns between XS, rows between YS (screen pixels,
    // y down), texture stops US / VS (0..1), N stops each way; clipped to CLIP when given. A
    // null TEXTURE fills the cells with COLOR.
    void drawCells(SDL_Texture* texture, const float* xs, const float* ys, const float* us, const float* vs, int n,
                   SDL_Color color, const SDL_FRect* clip);
    void flushGeometry(SDL_Texture* texture);
    void warnOnce(const std::string& key, const std::string& text);
    void prepare(SDL_Texture* texture) const;

    Engine& engine_;
    SDL_Renderer* renderer_;
    int width_, height_;
    int64_t frame_ = 0;
    bool smooth_ = true;  // linear texture sampling
    bool bake_ = false;
    bool baking_ = false;

    std::vector<LightInfo> lights_;
    Color ambient_{1, 1, 1, 1};
    bool haveLights_ = false;

    std::map<std::pair<std::string, int>, Mesh> meshes_;
    std::unordered_map<std::string, SDL_Texture*> textures_;  // by PNG file
    std::vector<Sprite*> spritesWithTexture_;
    std::map<std::string, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::unordered_set<std::string> warned_;
    std::unordered_set<SDL_Texture*> opaque_;  // sprite textures with no transparent pixel
    std::unordered_map<std::string, Baked> baked_;
    int64_t bakedPixels_ = 0;
    std::unordered_set<std::string> wantedBefore_, wantedNow_;

    std::vector<Triangle> triangles_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
