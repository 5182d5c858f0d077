#pragma once
// What is drawn in a frame, and in which order, worked out without any renderer: the front
// end only uploads the textures the items name and submits the items in order.
//
// Order: the cameras by depth, each starting with its background; within a camera the
// meshes (lit, fogged, culled, clipped and sorted farthest first, behind them all the sky's
// fade to the horizon, and among them the blob shadows and the particles of effects not
// drawn in sprite order), then the sprites, masked sprites and
// particle effects drawn in sprite order, sorted together by sorting layer, sorting order,
// then farthest first, ties in hierarchy order; last the UI canvases by sorting order, each
// in hierarchy order (an object's image, then its text, then its children).
//
// Screen positions are pixels of the engine's screen with y down (the renderer's way).
// Sprites wholly off the view are left out. Masked sprites show a texture of their own in
// which the masks' coverage is already composed (see SpriteMask.h).
//
// After the first frames nothing here allocates: the lists keep their capacity.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/Meshes.h"
#include "platform/render/Texture.h"

namespace engine {

class BlobShadow;
class Camera;
class Canvas;
class Component;
class GameObject;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteMask;
class SpriteRenderer;
class UIImage;
class UIText;
class MaskCompositor;
struct Sprite;
struct TypeInfo;

// The layout of the renderer's own vertex (SDL_Vertex): position, colour, texture point.
struct DrawVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct DrawRect {
    float x = 0, y = 0, w = 0, h = 0;
};

enum class DrawKind : uint8_t {
    Clear,      // fill the whole screen with color (blended when its alpha is below 255)
    Triangles,  // vertices (and indices, when indexCount > 0) with texture, or untextured
    Image,      // a UI image: a grid of axis-aligned cells copied from texture (or filled)
    Text,       // a UI text, rasterised by the front end
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawItem {
    DrawKind kind = DrawKind::Clear;
    Texture* texture = nullptr;  // null: untextured
    Pixel32 color;               // background, tint, or text fill
    const GameObject* source = nullptr;

    // Triangles.
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    // Triangles: a camera's depth-sorted meshes, to be drawn with smooth edges.
    bool smoothEdges = false;

    // Image: n stops each way (2 plain, 4 nine-sliced), texture stops 0..1 (v down).
    int n = 2;
    float xs[4] = {}, ys[4] = {}, us[4] = {}, vs[4] = {};
    DrawRect area;          // the image's own rectangle (for the filled part: the fill)
    bool clipped = false;   // filled images draw only inside clip
    DrawRect clip;
    bool opaqueSource = false;  // the texture has no transparent pixel (or there is none)

    // Text: the element's rectangle (area), the glyph size in pixels, the element's scale
    // relative to its canvas (glyphs are rendered unscaled and stretched by it), the wrap
    // width in unscaled pixels, and the outline colour (drawn when its alpha is above 0).
    const std::string* text = nullptr;
    const std::string* fontFile = nullptr;
    int fontSize = 0;
    TextAlign align = TextAlign::Center;
    int wrap = 0;
    Vector2 scale{1, 1};
    Pixel32 outlineColor;
};

// Keeps the room its lists need for the engine's scene: made in the first frame drawn of a
// scene (which makes what the scene needs) and in the one after objects made in play passed
// the engine's room (Engine::objectRoom, which grows by half at a time), so the other frames
// fill them without allocating.
class DrawList {
public:
    DrawList();
    ~DrawList();
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Works out the frame of ENGINE's scenes at its screen size.
    void build(Engine& engine);

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    MaskCompositor& masks() { return *masks_; }

private:
    struct Candidate {
        int layer, order;
        float depth;
        uint32_t sequence;  // hierarchy order
        SpriteRenderer* sprite;
        ParticleSystem* particles;
    };
    struct Triangle {
        float depth;
        uint32_t sequence;
        DrawVertex v[3];
    };
    struct ClipVertex {
        float x, y, z, w;
        float r, g, b, a;
    };
    struct LightInfo {
        Vector3 towardLight;
        Color color;
    };

    // What the draw list takes a component for.
    enum class Role : uint8_t { None, Sprite, Mesh, Particles, Camera, Canvas, Mask, Light, Shadow, Count };
    Role roleOf(Component* component);
    // F(role, component, object) for every component of OBJECT and of the objects below it
    // (templates left out; with SHOWNONLY, inactive ones too): the one walk of gather and
    // reserveFor.
    template <class F>
    void eachComponent(GameObject* object, bool shownOnly, F&& f);
    void gather(GameObject* object);
    void reserveFor(Engine& engine);
    void drawCamera(const Camera& camera);
    void drawMeshes(const Camera& camera);
    void addParticles(const Camera& camera, const ParticleSystem& ps, std::vector<Triangle>& out);
    void addSky(const Camera& camera);
    void addShadow(const Camera& camera, const BlobShadow& shadow, uint32_t& sequence);
    // Queues the mesh triangle CORNERS (at WORLD) with the camera's fog, cut into pieces where
    // it reaches far into it, at DEPTH in the painter's order.
    void addFogged(const Camera& camera, const ClipVertex* corners, const Vector3* world, float depth, bool dilateEdges,
                   uint32_t& sequence, int level);
    // Clips the triangle CORNERS and queues its pieces at DEPTH in the painter's order.
    void addTriangle(const ClipVertex* corners, float depth, bool dilateEdges, uint32_t& sequence);
    void drawSprite(const Camera& camera, const Matrix4& vp, SpriteRenderer& sr);
    void drawUI();
    void drawUITree(const GameObject* object);
    void addImage(const UIImage& image, const GameObject* object);
    void addText(const UIText& text, const GameObject* object);
    const Mesh& unitMesh(const MeshRenderer& renderer);
    void warnOnce(const std::string& key, const std::string& text);

    Engine* engine_ = nullptr;  // the engine drawn last
    float width_ = 0, height_ = 0;
    std::vector<DrawItem> items_;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;

    // This frame's scene, in hierarchy order.
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<BlobShadow*> shadows_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Canvas*> canvases_;
    std::vector<LightInfo> lights_;
    Color ambient_{1, 1, 1, 1};
    bool haveLights_ = false;

    std::vector<Candidate> candidates_;
    std::vector<Triangle> triangles_;
    std::vector<ClipVertex> clip_;
    std::vector<Vector3> world_;
    std::vector<std::pair<std::pair<std::string, int>, Mesh>> unitMeshes_;
    std::unordered_set<std::string> warned_;
    std::vector<SpriteMask*> maskList_;
    std::vector<std::pair<const TypeInfo*, Role>> roles_;
    const TypeInfo* lastType_ = nullptr;
    Role lastRole_ = Role::None;
    std::unique_ptr<MaskCompositor> masks_;
    uint64_t frame_ = 0;
    int reservedForScene_ = -1;
    size_t reservedForRoom_ = 0;  // the engine's object room then
};

}  // namespace engine
