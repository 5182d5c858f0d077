#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// Glyphs past this many pixels are drawn at it: a larger font would only cost the text
// renderer memory, at sizes no screen shows.
constexpr int kLargestFontSize = 1024;

// A corner in clip space, before the division by w, with its colour beside it so that cutting a
// triangle also blends the colour at the cut.
struct Clip {
    float x, y, z, w;
    float r, g, b, a;
};

// Colour starts as opaque white. drawMeshes fills in its own; the other callers read only the
// position.
Clip toClip(const Matrix4& m, Vector3 p) {
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3),
            m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3),
            1,
            1,
            1,
            1};
}

// Blending is linear here because w has not been divided out yet; after the division the cut
// corners would land in the wrong place. t = 0 gives a, t = 1 gives b.
Clip mixVertex(const Clip& a, const Clip& b, float t) {
    auto l = [t](float u, float v) { return u + (v - u) * t; };
    return {l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.w, b.w), l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// Triangles crossing the near plane are cut there; those reaching far off the screen are
// cut at a guard band, which keeps the rasteriser's coordinates small.
constexpr float kGuard = 2;
// The near plane and the four sides of the guard band. The far plane is not among them, so callers
// drop what lies beyond it themselves.
constexpr int kPlanes = 5;
// Cutting a convex polygon with one plane adds at most one corner. A triangle can so reach 3 + 5 =
// 8 corners and a particle's quad 4 + 5 = 9, which is what the extra 1 is for. A new plane must be
// counted in kPlanes.
constexpr int kMaxPolygon = 3 + kPlanes + 1;

// Zero or more means inside. With w = 1, a corner at x = 1.5 is off the screen but gives 2 - 1.5 =
// 0.5 for plane 1 and is kept; x = 3 gives -1 and is cut.
float planeDistance(const Clip& v, int plane) {
    switch (plane) {
        case 0: return v.z + v.w;
        case 1: return kGuard * v.w - v.x;
        case 2: return kGuard * v.w + v.x;
        case 3: return kGuard * v.w - v.y;
        default: return kGuard * v.w + v.y;
    }
}

// Cuts the polygon in place by one plane after another, each working on what the last one left,
// and returns the new number of corners, 0 when nothing remains. The array must have room for
// kMaxPolygon corners whatever n is, as the polygon can grow.
int clipPolygon(Clip* poly, int n) {
    Clip tmp[kMaxPolygon];
    for (int plane = 0; plane < kPlanes && n > 0; ++plane) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Clip& a = poly[i];
            const Clip& b = poly[(i + 1) % n];
            float da = planeDistance(a, plane), db = planeDistance(b, plane);
            if (da >= 0) tmp[m++] = a;
            // An edge that changes sides gets a new corner where it meets the plane. The two
            // distances lie on different sides of zero here, so the divisor is not zero: da = 1
            // and db = -3 give t = 1/4.
            if ((da >= 0) != (db >= 0) && m < kMaxPolygon) tmp[m++] = mixVertex(a, b, da / (da - db));
        }
        std::copy(tmp, tmp + m, poly);
        n = m;
    }
    return n;
}

// Clamps first, so a value above 1 saturates and does not wrap round: 0.5 becomes 128, 1.7 becomes
// 255.
uint8_t to8(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255)); }
Pixel32 toPixel(const Color& c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }

// The determinant of the rotation and scale part. It is negative when the object is mirrored, for
// instance by a scale of (-1, 1, 1).
float det3(const Matrix4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// Nine-slice stops along one axis: from A to B with borders LO and HI (shrunk together when
// they do not fit), and the matching texture stops for borders of TEX_LO and TEX_HI pixels
// of a texture TEX_SIZE pixels across. Inner texture stops sit a hair inside their texel,
// so a renderer that truncates them to whole texels lands on the right one.
void sliceStops(float a, float b, float lo, float hi, int texLo, int texHi, int texSize, float* xs, float* us) {
    float span = std::fabs(b - a);
    // Borders of 20 and 40 on a span of 30 are both scaled by 30 / 60 to 10 and 20, so the inner
    // stops meet and do not cross.
    if (lo + hi > span && lo + hi > 0) {
        float k = span / (lo + hi);
        lo *= k;
        hi *= k;
    }
    // B may lie below A: drawSprite passes the top as A and the bottom as B, with world y pointing
    // up.
    float dir = b >= a ? 1.f : -1.f;
    xs[0] = a;
    xs[1] = a + dir * lo;
    xs[2] = b - dir * hi;
    xs[3] = b;
    const float size = static_cast<float>(std::max(texSize, 1));
    // For borders of 16 pixels in a texture of 64, the inner stops are 16.001 / 64 and 48.001 /
    // 64.
    us[0] = 0;
    // Texture stops stay within 0..1: the renderer refuses geometry whose texture
    // coordinates leave it (an edge without a border would reach past 1).
    us[1] = std::min(1.f, (static_cast<float>(texLo) + 1e-3f) / size);
    us[2] = std::min(1.f, (static_cast<float>(texSize - texHi) + 1e-3f) / size);
    us[3] = 1;
}

// Texture stops over a sprite's area (0..1, v down) into stops over its whole texture;
// a sprite over the whole texture keeps them as they are.
void toTextureStops(const Sprite& s, float* us, float* vs, int n) {
    // An area 64 wide at x = 32 in a texture 256 wide turns the stops 0 and 1 into 0.125 and
    // 0.375. Apply this once to a set of stops: a second pass would shrink them into the area
    // again.
    const PixelRect r = s.area();
    const int tw = s.texture->width(), th = s.texture->height();
    if (r.x == 0 && r.y == 0 && r.width == tw && r.height == th) return;
    for (int i = 0; i < n; ++i) {
        us[i] = (static_cast<float>(r.x) + us[i] * static_cast<float>(r.width)) / static_cast<float>(tw);
        // Rows of the upload run top first.
        vs[i] = (static_cast<float>(th - r.top()) + vs[i] * static_cast<float>(r.height)) / static_cast<float>(th);
    }
}

// The scale of a UI element relative to its canvas, which RectTransform applies to its
// rectangle and text applies to its glyphs.
Vector2 uiScale(const GameObject* o) {
    // Multiplies the scales from the element upward and stops at the canvas, whose own scale is
    // not counted. Mirrored scales count by their size alone. Without a canvas above, the walk
    // runs to the root.
    Vector2 s{1, 1};
    for (; o && !o->getComponent<Canvas>(); o = o->parent()) {
        Vector3 l = o->localScale();
        s = {s.x * std::fabs(l.x), s.y * std::fabs(l.y)};
    }
    return s;
}

// True when the mesh's bounding box lies wholly beyond the far plane or off one side of
// the view: a level's far hurdles and trees cost nothing then.
bool outsideView(const Matrix4& mvp, const Mesh& mesh) {
    // The box is outside only if all eight corners fail the same test. One whose corners fail
    // different tests is kept, and its triangles are tested singly later. The comparisons are made
    // against w without dividing, because w can be zero or negative for corners behind the eye.
    bool beyond = true, left = true, right = true, below = true, above = true;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the smaller or larger bound on each axis: i = 5 takes the largest x,
        // the smallest y and the largest z.
        Vector3 c{i & 1 ? mesh.boundsMax.x : mesh.boundsMin.x, i & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                  i & 4 ? mesh.boundsMax.z : mesh.boundsMin.z};
        Clip p = toClip(mvp, c);
        beyond = beyond && p.z > p.w;
        left = left && p.x < -p.w;
        right = right && p.x > p.w;
        below = below && p.y < -p.w;
        above = above && p.y > p.w;
    }
    return beyond || left || right || below || above;
}

}  // namespace

DrawList::DrawList() : masks_(std::make_unique<MaskCompositor>()) {}

DrawList::~DrawList() = default;

void DrawList::warnOnce(const std::string& key, const std::string& text) {
    // insert reports whether the key is new, so a problem met in every frame is logged once.
    // drawSprite and addImage form the same key for the same sprite name and so share one warning.
    if (warned_.insert(key).second) Log::warning(text);
}

DrawList::Role DrawList::roleOf(Component* c) {
    // Each registered type is one class, so its role is found once per type and not with
    // a chain of casts per component per frame (thousands of masks stand at once).
    const TypeInfo* type = &c->type();
    if (type == lastType_) return lastRole_;
    for (const auto& [known, role] : roles_)
        if (known == type) {
            lastType_ = type, lastRole_ = role;
            return role;
        }
    Role role = dynamic_cast<SpriteRenderer*>(c)   ? Role::Sprite
                : dynamic_cast<MeshRenderer*>(c)   ? Role::Mesh
                : dynamic_cast<ParticleSystem*>(c) ? Role::Particles
                : dynamic_cast<Camera*>(c)         ? Role::Camera
                : dynamic_cast<Canvas*>(c)         ? Role::Canvas
                : dynamic_cast<SpriteMask*>(c)     ? Role::Mask
                : dynamic_cast<Light*>(c)          ? Role::Light
                : dynamic_cast<BlobShadow*>(c)     ? Role::Shadow
                                                   : Role::None;
    roles_.emplace_back(type, role);
    lastType_ = type, lastRole_ = role;
    return role;
}

template <class F>
void DrawList::eachComponent(GameObject* o, bool shownOnly, F&& f) {
    if (o->isTemplate() || (shownOnly && !o->activeInHierarchy())) return;
    for (const auto& c : o->components()) f(roleOf(c.get()), c.get(), o);
    for (GameObject* child : o->children()) eachComponent(child, shownOnly, f);
}

void DrawList::gather(GameObject* root) {
    eachComponent(root, true, [this](Role role, Component* comp, GameObject* o) {
        switch (role) {
            case Role::None:
            case Role::Count: break;
            case Role::Sprite: sprites_.push_back(static_cast<SpriteRenderer*>(comp)); break;
            case Role::Mesh: meshes_.push_back(static_cast<MeshRenderer*>(comp)); break;
            case Role::Shadow: shadows_.push_back(static_cast<BlobShadow*>(comp)); break;
            case Role::Particles: particles_.push_back(static_cast<ParticleSystem*>(comp)); break;
            case Role::Camera:
                if (comp->enabled()) cameras_.push_back(static_cast<Camera*>(comp));
                break;
            case Role::Canvas: canvases_.push_back(static_cast<Canvas*>(comp)); break;
            case Role::Mask:
                if (comp->enabled()) maskList_.push_back(static_cast<SpriteMask*>(comp));
                break;
            case Role::Light: {
                auto* l = static_cast<Light*>(comp);
                if (!l->enabled()) break;
                if (!haveLights_) ambient_ = l->ambient;
                haveLights_ = true;
                Vector3 dir = o->rotation() * Vector3::forward();
                lights_.push_back({-dir.normalized(),
                                   {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1}});
                break;
            }
        }
    });
}

// Sizes the frame's lists for everything the scene holds, shown or not yet, and for the
// objects that may still come before the engine makes room again (each may bring one of
// anything), so frames that show more of it than the ones before do not allocate. Masked
// sprites get their composed textures now rather than when first drawn.
void DrawList::reserveFor(Engine& engine) {
    reservedForScene_ = engine.sceneId();
    reservedForRoom_ = engine.objectRoom();
    const size_t coming = engine.objectRoom() > engine.objectCount() ? engine.objectRoom() - engine.objectCount() : 0;
    size_t of[static_cast<size_t>(Role::Count)] = {}, all = 0, mostParticles = 0;
    std::vector<SpriteRenderer*> masked;
    for (GameObject* root : engine.roots())
        eachComponent(root, false, [&](Role role, Component* c, GameObject*) {
            ++all;
            ++of[static_cast<size_t>(role)];
            if (role == Role::Sprite) {
                if (auto* sr = static_cast<SpriteRenderer*>(c); sr->maskInteraction != SpriteMaskInteraction::None)
                    masked.push_back(sr);
            } else if (role == Role::Particles) {
                const int most = static_cast<ParticleSystem*>(c)->maxParticles;
                mostParticles = std::max(mostParticles, static_cast<size_t>(std::max(0, most)));
            }
        });
    auto count = [&](Role role) { return of[static_cast<size_t>(role)] + coming; };
    sprites_.reserve(count(Role::Sprite));
    meshes_.reserve(count(Role::Mesh));
    shadows_.reserve(count(Role::Shadow));
    particles_.reserve(count(Role::Particles));
    cameras_.reserve(count(Role::Camera));
    canvases_.reserve(count(Role::Canvas));
    maskList_.reserve(count(Role::Mask));
    lights_.reserve(count(Role::Light));
    candidates_.reserve(count(Role::Sprite) + count(Role::Particles));
    triangles_.reserve(2 * mostParticles);  // a particle's quad, unclipped
    items_.reserve(all + coming + count(Role::Camera) + 1);
    // A quad for each sprite and UI piece, and the particles' triangles.
    vertices_.reserve(4 * (all + coming) + 6 * mostParticles);
    indices_.reserve(6 * (all + coming));
    masks_->reserve(count(Role::Mask));
    for (SpriteRenderer* sr : masked) {
        Sprite* sprite = sr->runtimeSprite().get();
        if (!sprite && !sr->sprite.empty()) sprite = engine.assets().sprite(sr->sprite);
        if (sprite) masks_->prepare(*sr, *sprite);
    }
}

void DrawList::build(Engine& engine) {
    // Room is made when the scene is new and when objects made in play have passed the
    // engine's room, before this frame fills the lists.
    if (engine_ != &engine || engine.sceneId() != reservedForScene_ || engine.objectRoom() != reservedForRoom_) {
        engine_ = &engine;
        reserveFor(engine);
    }
    ++frame_;
    width_ = static_cast<float>(std::max(1, engine.screenWidth()));
    height_ = static_cast<float>(std::max(1, engine.screenHeight()));
    items_.clear();
    vertices_.clear();
    indices_.clear();
    cameras_.clear();
    meshes_.clear();
    shadows_.clear();
    sprites_.clear();
    particles_.clear();
    canvases_.clear();
    maskList_.clear();
    lights_.clear();
    haveLights_ = false;
    ambient_ = {1, 1, 1, 1};
    for (GameObject* root : engine.roots()) gather(root);

    masks_->begin(maskList_, frame_);
    DrawItem clear;
    clear.kind = DrawKind::Clear;
    clear.color = {0, 0, 0, 255};
    items_.push_back(clear);
    // By depth, ties in hierarchy order (the gathered order; insertion keeps it stable).
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j - 1]->depth > cameras_[j]->depth; --j)
            std::swap(cameras_[j - 1], cameras_[j]);
    for (Camera* c : cameras_) drawCamera(*c);
    drawUI();
    masks_->end();
}

void DrawList::drawCamera(const Camera& camera) {
    // A background with alpha below 1 lets the cameras drawn before show through.
    Pixel32 bg = toPixel(camera.backgroundColor);
    // Tested after rounding to 8 bits: an alpha of 0.001 becomes 0 and adds no item.
    if (bg.a > 0) {
        DrawItem item;
        item.kind = DrawKind::Clear;
        item.color = bg;
        item.source = camera.gameObject();
        items_.push_back(item);
    }
    // Meshes come first and so lie behind all of this camera's sprites, whatever their distance.
    // The call also has to be over before the loop below, which reuses triangles_ for its
    // particles.
    drawMeshes(camera);

    candidates_.clear();
    const Vector3 eye = camera.gameObject()->position();
    const Vector3 forward = camera.forward();
    uint32_t sequence = 0;
    for (SpriteRenderer* sr : sprites_) {
        ++sequence;
        if (!sr->enabled() || sr->color.a <= 0) continue;
        candidates_.push_back({sr->sortingLayer, sr->sortingOrder, dot(sr->gameObject()->position() - eye, forward),
                               sequence, sr, nullptr});
    }
    for (ParticleSystem* ps : particles_) {
        ++sequence;
        // Systems outside the sprite order were already drawn among the meshes.
        if (!ps->enabled() || !ps->inSpriteOrder || ps->aliveCount() == 0) continue;
        candidates_.push_back({ps->sortingLayer, ps->sortingOrder, dot(ps->gameObject()->position() - eye, forward),
                               sequence, nullptr, ps});
    }
    // Sprites come before particle effects in the sequence, as they were gathered apart.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        // Layer first, then order, then the farther one first: order 5 in layer 0 is drawn before
        // order 0 in layer 1, however near it is. The sequence differs for each candidate, so no
        // two compare equal and the result is the same in each frame even though std::sort is not
        // stable.
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    const Matrix4 vp = camera.viewProjectionMatrix();
    for (const Candidate& c : candidates_) {
        if (c.sprite) {
            drawSprite(camera, vp, *c.sprite);
            continue;
        }
        // Each system starts from an empty list and becomes one item. Its particles stay in the
        // order the system holds them, not sorted by distance as in drawMeshes.
        triangles_.clear();
        addParticles(camera, *c.particles, triangles_);
        if (triangles_.empty()) continue;
        DrawItem item;
        item.kind = DrawKind::Triangles;
        item.source = c.particles->gameObject();
        // An offset and not a pointer, because vertices_ may move when it grows.
        item.firstVertex = static_cast<uint32_t>(vertices_.size());
        for (const Triangle& t : triangles_) vertices_.insert(vertices_.end(), t.v, t.v + 3);
        item.vertexCount = static_cast<uint32_t>(vertices_.size()) - item.firstVertex;
        items_.push_back(item);
    }
}

const Mesh& DrawList::unitMesh(const MeshRenderer& r) {
    int thickness = r.mesh == "Ring" ? clampedInt(std::round(r.ringThickness * 1000.0)) : 0;
    for (const auto& [key, mesh] : unitMeshes_)
        if (key.second == thickness && key.first == r.mesh) return mesh;
    unitMeshes_.emplace_back(std::make_pair(r.mesh, thickness), makeUnitMesh(r.mesh, r.ringThickness));
    return unitMeshes_.back().second;
}

namespace {

// The renderer leaves a hairline between two triangles that share an edge (its fill rule and
// rounding): each opaque triangle is pushed half a pixel out from its centre, so neighbours
// overlap instead. See-through ones are left exact, where an overlap would show darker.
void dilate(DrawVertex (&v)[3]) {
    const float cx = (v[0].x + v[1].x + v[2].x) / 3, cy = (v[0].y + v[1].y + v[2].y) / 3;
    for (DrawVertex& p : v) {
        const float dx = p.x - cx, dy = p.y - cy, length = std::sqrt(dx * dx + dy * dy);
        // A corner on the centre has no direction to move in, and dividing by its length would
        // blow up.
        if (length < 1e-3f) continue;
        p.x += dx / length * 0.5f;
        p.y += dy / length * 0.5f;
    }
}

}  // namespace

void DrawList::drawMeshes(const Camera& camera) {
    const Matrix4 vp = camera.viewProjectionMatrix();
    const Vector3 eye = camera.gameObject()->position();
    const Vector3 forward = camera.forward();
    triangles_.clear();
    uint32_t sequence = 0;

    for (MeshRenderer* mr : meshes_) {
        if (!mr->enabled()) continue;
        const Mesh& mesh = unitMesh(*mr);
        if (mesh.indices.empty()) {
            warnOnce("mesh:" + mr->mesh,
                     "MeshRenderer on " + mr->gameObject()->path() + ": unknown mesh \"" + mr->mesh + "\"");
            continue;
        }
        if (mr->color.a <= 0) continue;
        const Matrix4 model = mr->gameObject()->localToWorld();
        const Matrix4 mvp = vp * model;
        if (outsideView(mvp, mesh)) continue;
        const Matrix4 inv = model.inverse();
        const float side = det3(model) < 0 ? -1.f : 1.f;
        const float alpha = mr->color.a * mr->seeThroughFactor(dot(mr->gameObject()->position() - eye, forward));
        clip_.resize(mesh.vertices.size());
        world_.resize(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const MeshVertex& v = mesh.vertices[i];
            world_[i] = model.multiplyPoint3x4(v.position);
            Clip cv = toClip(mvp, v.position);
            Color c = mr->color;
            if (mr->lit && haveLights_) {
                // The inverse transpose carries normals through non-uniform scale.
                Vector3 n{inv.at(0, 0) * v.normal.x + inv.at(1, 0) * v.normal.y + inv.at(2, 0) * v.normal.z,
                          inv.at(0, 1) * v.normal.x + inv.at(1, 1) * v.normal.y + inv.at(2, 1) * v.normal.z,
                          inv.at(0, 2) * v.normal.x + inv.at(1, 2) * v.normal.y + inv.at(2, 2) * v.normal.z};
                n = n.normalized();
                float lr = ambient_.r, lg = ambient_.g, lb = ambient_.b;
                for (const LightInfo& l : lights_) {
                    float d = std::max(0.f, dot(n, l.towardLight));
                    lr += d * l.color.r;
                    lg += d * l.color.g;
                    lb += d * l.color.b;
                }
                c = {c.r * lr, c.g * lg, c.b * lb, c.a};
            }
            cv.r = clamp01(c.r);
            cv.g = clamp01(c.g);
            cv.b = clamp01(c.b);
            cv.a = clamp01(alpha);
            clip_[i] = {cv.x, cv.y, cv.z, cv.w, cv.r, cv.g, cv.b, cv.a};
        }
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const size_t ia = static_cast<size_t>(mesh.indices[t]), ib = static_cast<size_t>(mesh.indices[t + 1]),
                         ic = static_cast<size_t>(mesh.indices[t + 2]);
            Vector3 face = cross(world_[ib] - world_[ia], world_[ic] - world_[ia]) * side;
            Vector3 toEye = camera.orthographic ? -forward : eye - world_[ia];
            if (dot(face, toEye) <= 0) continue;
            const ClipVertex corners[3] = {clip_[ia], clip_[ib], clip_[ic]};
            const Vector3 world[3] = {world_[ia], world_[ib], world_[ic]};
            // Sorted by the farthest corner: a long floor or wall goes behind what stands on
            // it or beside it, which its centre would not.
            const float depth =
                std::max({dot(world[0] - eye, forward), dot(world[1] - eye, forward), dot(world[2] - eye, forward)});
            addFogged(camera, corners, world, depth, alpha >= 1, sequence, 0);
        }
    }
    for (const BlobShadow* shadow : shadows_)
        if (shadow->enabled()) addShadow(camera, *shadow, sequence);
    for (ParticleSystem* ps : particles_)
        if (ps->enabled() && !ps->inSpriteOrder) addParticles(camera, *ps, triangles_);
    if (camera.horizonColor.a > 0) addSky(camera);
    if (triangles_.empty()) return;
    // No depth buffer: the painter's order, farthest first.
    std::sort(triangles_.begin(), triangles_.end(), [](const Triangle& a, const Triangle& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    DrawItem item;
    item.kind = DrawKind::Triangles;
    item.smoothEdges = camera.smoothEdges;
    item.firstVertex = static_cast<uint32_t>(vertices_.size());
    for (const Triangle& t : triangles_) vertices_.insert(vertices_.end(), t.v, t.v + 3);
    item.vertexCount = static_cast<uint32_t>(vertices_.size()) - item.firstVertex;
    items_.push_back(item);
}

// Fog is worked out at the corners of what is drawn, so a triangle that reaches far into the
// fog (a long road or floor) is cut in halves across its longest edge until no piece spans
// more than kFogStep of the way from fogStart to fogEnd; the pieces keep the whole triangle's
// place in the order.
void DrawList::addFogged(const Camera& camera, const ClipVertex* corners, const Vector3* world, float depth,
                         bool dilateEdges, uint32_t& sequence, int level) {
    constexpr float kFogStep = 6;
    constexpr int kMaxLevel = 7;
    const Vector3 eye = camera.gameObject()->position();
    const Vector3 forward = camera.forward();
    float d[3];
    for (int k = 0; k < 3; ++k) d[k] = dot(world[k] - eye, forward);
    const float nearest = std::min({d[0], d[1], d[2]}), farthest = std::max({d[0], d[1], d[2]});
    const bool fogged = camera.fogAt(farthest) > 0;
    const float span = std::min(farthest, camera.fogEnd) - std::max(nearest, camera.fogStart);
    if (fogged && span > kFogStep && level < kMaxLevel) {
        int longest = 0;  // the edge from corner LONGEST to the next
        float most = -1;
        for (int k = 0; k < 3; ++k) {
            const Vector3 e = world[(k + 1) % 3] - world[k];
            const float len = dot(e, e);
            if (len > most) most = len, longest = k;
        }
        const int a = longest, b = (longest + 1) % 3, c = (longest + 2) % 3;
        const ClipVertex& p = corners[a];
        const ClipVertex& q = corners[b];
        const ClipVertex mid{(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2, (p.w + q.w) / 2,
                             (p.r + q.r) / 2, (p.g + q.g) / 2, (p.b + q.b) / 2, (p.a + q.a) / 2};
        const Vector3 midWorld = (world[a] + world[b]) * 0.5f;
        const ClipVertex first[3] = {corners[a], mid, corners[c]}, second[3] = {mid, corners[b], corners[c]};
        const Vector3 firstWorld[3] = {world[a], midWorld, world[c]}, secondWorld[3] = {midWorld, world[b], world[c]};
        addFogged(camera, first, firstWorld, depth, dilateEdges, sequence, level + 1);
        addFogged(camera, second, secondWorld, depth, dilateEdges, sequence, level + 1);
        return;
    }
    ClipVertex foggedCorners[3] = {corners[0], corners[1], corners[2]};
    if (fogged)
        for (int k = 0; k < 3; ++k) {
            ClipVertex& v = foggedCorners[k];
            const float f = camera.fogAt(d[k]);
            v.r += (camera.fogColor.r - v.r) * f;
            v.g += (camera.fogColor.g - v.g) * f;
            v.b += (camera.fogColor.b - v.b) * f;
        }
    addTriangle(foggedCorners, depth, dilateEdges, sequence);
}

void DrawList::addTriangle(const ClipVertex* corners, float depth, bool dilateEdges, uint32_t& sequence) {
    Clip poly[kMaxPolygon];
    for (int k = 0; k < 3; ++k) {
        const ClipVertex& s = corners[k];
        poly[k] = {s.x, s.y, s.z, s.w, s.r, s.g, s.b, s.a};
    }
    // Wholly beyond the far plane or off one side: nothing to draw.
    bool beyond = true, left = true, right = true, below = true, above = true;
    for (int k = 0; k < 3; ++k) {
        const Clip& p = poly[k];
        beyond = beyond && p.z > p.w;
        left = left && p.x < -p.w;
        right = right && p.x > p.w;
        below = below && p.y < -p.w;
        above = above && p.y > p.w;
    }
    if (beyond || left || right || below || above) return;
    int n = clipPolygon(poly, 3);
    if (n < 3) return;
    DrawVertex sv[kMaxPolygon];
    for (int k = 0; k < n; ++k) {
        const Clip& p = poly[k];
        float iw = 1 / std::max(p.w, 1e-6f);
        sv[k] = {(p.x * iw * 0.5f + 0.5f) * width_, (0.5f - p.y * iw * 0.5f) * height_, to8(p.r), to8(p.g), to8(p.b),
                 to8(p.a), 0, 0};
    }
    for (int k = 1; k + 1 < n; ++k) {
        Triangle tri{depth, sequence++, {sv[0], sv[k], sv[k + 1]}};
        if (dilateEdges) dilate(tri.v);
        triangles_.push_back(tri);
    }
}

// A fan of kShadowSides triangles round the point under the object: the shadow's colour at
// the centre, clear at the rim, faded with the fog like the ground it lies on.
void DrawList::addShadow(const Camera& camera, const BlobShadow& shadow, uint32_t& sequence) {
    constexpr int kShadowSides = 20;
    const GameObject* o = shadow.gameObject();
    const Vector3 at = o->position();
    const float scale = std::abs(o->lossyScale().x);
    const float rx = shadow.size.x * scale, rz = shadow.size.y * scale;
    if (rx <= 0 || rz <= 0 || shadow.color.a <= 0) return;
    const Matrix4 vp = camera.viewProjectionMatrix();
    const Vector3 eye = camera.gameObject()->position();
    const Vector3 centre{at.x, shadow.groundY, at.z};
    const float alpha = shadow.color.a * (1 - camera.fogAt(dot(centre - eye, camera.forward())));
    auto corner = [&](Vector3 p, float a) {
        Clip c = toClip(vp, p);
        return ClipVertex{c.x, c.y, c.z, c.w, shadow.color.r, shadow.color.g, shadow.color.b, a};
    };
    const ClipVertex mid = corner(centre, alpha);
    Vector3 last{centre.x + rx, centre.y, centre.z};
    for (int k = 1; k <= kShadowSides; ++k) {
        const float angle = 2 * kPi * static_cast<float>(k) / kShadowSides;
        const Vector3 next{centre.x + rx * std::cos(angle), centre.y, centre.z + rz * std::sin(angle)};
        const ClipVertex corners[3] = {mid, corner(last, 0), corner(next, 0)};
        const float depth = std::max({dot(centre - eye, camera.forward()), dot(last - eye, camera.forward()),
                                      dot(next - eye, camera.forward())});
        addTriangle(corners, depth, false, sequence);
        last = next;
    }
}

// The sky behind every mesh: backgroundColor at the top of the view fading to horizonColor at
// the horizon, that colour below it.
void DrawList::addSky(const Camera& camera) {
    const Vector3 eye = camera.gameObject()->position();
    Vector3 ahead = camera.forward();
    ahead.y = 0;
    float horizon = 0;  // screen y of the horizon, pixels from the top
    if (dot(ahead, ahead) < 1e-6f) {
        horizon = camera.forward().y < 0 ? 0 : height_;  // looking straight down or up
    } else {
        const Clip c = toClip(camera.viewProjectionMatrix(), eye + ahead.normalized() * camera.farClipPlane * 0.9f);
        horizon = c.w > 1e-6f ? (0.5f - c.y / c.w * 0.5f) * height_ : 0;
    }
    horizon = std::clamp(horizon, 0.f, height_);
    const Pixel32 top = toPixel(camera.backgroundColor), low = toPixel(camera.horizonColor);
    auto v = [](float x, float y, Pixel32 p) { return DrawVertex{x, y, p.r, p.g, p.b, 255, 0, 0}; };
    const float far = std::numeric_limits<float>::max();
    const DrawVertex quads[2][4] = {{v(0, 0, top), v(width_, 0, top), v(0, horizon, low), v(width_, horizon, low)},
                                    {v(0, horizon, low), v(width_, horizon, low), v(0, height_, low), v(width_, height_, low)}};
    for (const auto& q : quads) {
        if (q[2].y <= q[0].y) continue;
        // Farthest of all, in this order.
        triangles_.push_back({far, 0, {q[0], q[1], q[2]}});
        triangles_.push_back({far, 1, {q[1], q[3], q[2]}});
    }
}

void DrawList::addParticles(const Camera& camera, const ParticleSystem& ps, std::vector<Triangle>& out) {
    const Matrix4 vp = camera.viewProjectionMatrix();
    const Vector3 eye = camera.gameObject()->position();
    const Vector3 forward = camera.forward(), right = camera.right(), up = camera.up();
    const float w = width_, h = height_;
    // Goes on counting after what the list already holds, so ties stay in order. This relies on
    // the last entry having the highest number, which is true until the list is sorted.
    uint32_t sequence = out.empty() ? 0 : out.back().sequence + 1;
    const ParticleSystem::Particle* particles = ps.particles();
    for (int i = 0; i < ps.aliveCount(); ++i) {
        const ParticleSystem::Particle& p = particles[i];
        const Color c = ps.colorOf(p);
        const float half = ps.sizeOf(p) / 2;
        const float depth = dot(p.position - eye, forward);
        // The far plane is tested here by the particle's centre, because clipPolygon does not cut
        // there.
        if (c.a <= 0 || half <= 0 || depth > camera.farClipPlane) continue;
        // The quad turns in the camera's plane as the particle spins.
        const float a = p.angle * kDeg2Rad;
        // At an angle of 90 degrees across becomes up and along becomes minus right, a quarter
        // turn. Both have half the particle's size, so the corners lie at the position plus or
        // minus each.
        const Vector3 across = (right * std::cos(a) + up * std::sin(a)) * half;
        const Vector3 along = (up * std::cos(a) - right * std::sin(a)) * half;
        const Vector3 at = p.position;
        Clip poly[kMaxPolygon] = {toClip(vp, at - across - along), toClip(vp, at + across - along),
                                  toClip(vp, at + across + along), toClip(vp, at - across + along)};
        const Pixel32 colour = toPixel(c);
        int n = clipPolygon(poly, 4);
        if (n < 3) continue;
        DrawVertex sv[kMaxPolygon];
        for (int k = 0; k < n; ++k) {
            float iw = 1 / std::max(poly[k].w, 1e-6f);
            sv[k] = {(poly[k].x * iw * 0.5f + 0.5f) * w, (0.5f - poly[k].y * iw * 0.5f) * h, colour.r, colour.g,
                     colour.b, colour.a, 0, 0};
        }
        for (int k = 1; k + 1 < n; ++k) out.push_back({depth, sequence++, {sv[0], sv[k], sv[k + 1]}});
    }
}

void DrawList::drawSprite(const Camera&, const Matrix4& vp, SpriteRenderer& sr) {
    Sprite* sprite = sr.runtimeSprite().get();
    Texture* texture = nullptr;
    // A runtime sprite wins over a named one. With neither, sprite stays null and a plain coloured
    // rectangle is drawn about its middle.
    if (!sprite && !sr.sprite.empty()) {
        sprite = engine_->assets().sprite(sr.sprite);
        if (!sprite) {
            warnOnce("sprite:" + sr.sprite, "no sprite \"" + sr.sprite + "\" in the assets");
            return;
        }
    }
    if (sprite) {
        texture = sprite->pixels();
        if (!texture) return;
    }
    // Local stops of the quad (world units, about the pivot), nine-sliced when asked.
    float xs[4], ys[4], us[4], vs[4];
    int n = 2;
    const Vector2 pivot = sprite ? sprite->pivot : Vector2{0.5f, 0.5f};
    // A pivot of (0.5, 0) and a size of 2 x 3 give left -1, right 1, bottom 0 and top 3, so the
    // pivot is the local origin.
    const float left = -pivot.x * sr.size.x, right = (1 - pivot.x) * sr.size.x;
    const float bottom = -pivot.y * sr.size.y, top = (1 - pivot.y) * sr.size.y;
    const bool masked = sr.maskInteraction != SpriteMaskInteraction::None && sprite;
    if (sr.sliced && sprite && sprite->width > 0 && sprite->height > 0) {
        // Borders are kept in pixels as left, bottom, right, top, and divided here into world
        // units: 20 pixels at 100 per unit are 0.2. A value of zero or less falls back to 100.
        float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
        const auto& b = sprite->border;
        sliceStops(left, right, b[0] / ppu, b[2] / ppu, b[0], b[2], sprite->width, xs, us);
        // Rows run top to bottom, as the texture does.
        sliceStops(top, bottom, b[3] / ppu, b[1] / ppu, b[3], b[1], sprite->height, ys, vs);
        n = 4;
    } else {
        xs[0] = left, xs[1] = right, ys[0] = top, ys[1] = bottom;
        us[0] = 0, us[1] = 1, vs[0] = 0, vs[1] = 1;
    }
    // A masked sprite keeps stops over its own area for now, as a composed texture is used with
    // them unchanged. They are converted further down only if the sprite's own texture comes back.
    if (sprite && !masked) toTextureStops(*sprite, us, vs, n);
    const Matrix4 model = sr.gameObject()->localToWorld();
    const Matrix4 mvp = vp * model;
    const Pixel32 color = toPixel(sr.color);
    // Room for the 4 x 4 corners of a nine-slice; a plain sprite uses the first four.
    DrawVertex grid[16];
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    const bool deformed = sr.drawScale.x != 1 || sr.drawScale.y != 1 || sr.drawShear != 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float lx = xs[i], ly = ys[j];
            // Scaled first, then sheared by the scaled height: with a scale of (1, 2) and a shear
            // of 0.5 the point (1, 1) goes to y = 2 and x = 1 + 0.5 * 2 = 2. Swapping the steps
            // would change the slant.
            if (deformed) {
                lx *= sr.drawScale.x;
                ly *= sr.drawScale.y;
                lx += sr.drawShear * ly;
            }
            Clip p = toClip(mvp, {lx, ly, 0});
            // Sprites crossing the near plane are left out whole.
            if (p.z < -p.w || p.w <= 1e-6f) return;
            DrawVertex& v = grid[j * n + i];
            v = {(p.x / p.w * 0.5f + 0.5f) * width_, (0.5f - p.y / p.w * 0.5f) * height_, color.r, color.g, color.b,
                 color.a, us[i], vs[j]};
            // A sliced sprite's cells meet on whole pixels: a software rasteriser leaves a
            // seam where two textured triangles share an edge between pixels.
            if (n == 4) v.x = std::round(v.x), v.y = std::round(v.y);
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        }
    // Comes before the masks are asked, so a sprite off the screen costs no composing.
    if (maxX <= 0 || minX >= width_ || maxY <= 0 || minY >= height_) return;
    if (masked) {
        texture = masks_->textureFor(sr, *sprite, model, left, bottom, right, top);
        if (!texture) return;
        if (texture == sprite->texture.get()) {
            // No mask touches it: the sprite's own pixels, at its own stops.
            float su[4], sv[4];
            std::copy(us, us + n, su);
            std::copy(vs, vs + n, sv);
            toTextureStops(*sprite, su, sv, n);
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) grid[j * n + i].u = su[i], grid[j * n + i].v = sv[j];
        }
    }
    DrawItem item;
    item.kind = DrawKind::Triangles;
    item.texture = texture;
    item.color = color;
    item.source = sr.gameObject();
    item.firstVertex = static_cast<uint32_t>(vertices_.size());
    item.vertexCount = static_cast<uint32_t>(n * n);
    vertices_.insert(vertices_.end(), grid, grid + n * n);
    item.firstIndex = static_cast<uint32_t>(indices_.size());
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Corners of one cell, going round it. The indices count from the item's own first
            // vertex, not from the start of vertices_; a plain sprite gives 0 1 3 and 0 3 2.
            int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
            indices_.insert(indices_.end(), {a, b, c, a, c, d});
        }
    item.indexCount = static_cast<uint32_t>(indices_.size()) - item.firstIndex;
    items_.push_back(item);
}

void DrawList::drawUI() {
    // A canvas inside another draws in its parent's pass, in hierarchy order.
    size_t kept = 0;
    for (Canvas* c : canvases_) {
        if (!c->enabled()) continue;
        bool nested = false;
        // Only an enabled canvas above counts, so a canvas inside a disabled one is drawn on its
        // own.
        for (GameObject* p = c->gameObject()->parent(); p && !nested; p = p->parent())
            if (auto* outer = p->getComponent<Canvas>(); outer && outer->enabled()) nested = true;
        if (!nested) canvases_[kept++] = c;
    }
    // The canvases kept were moved to the front in place; kept never passes the one being read, so
    // none is overwritten before it is seen.
    canvases_.resize(kept);
    // An insertion sort with a strict comparison: canvases of equal sortingOrder stay in hierarchy
    // order, and no memory is allocated.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    for (Canvas* c : canvases_) drawUITree(c->gameObject());
}

void DrawList::drawUITree(const GameObject* o) {
    if (!o->activeInHierarchy()) return;
    const UIImage* image = nullptr;
    const UIText* text = nullptr;
    for (const auto& c : o->components()) {
        if (!c->enabled()) continue;
        if (!image)
            if (auto* i = dynamic_cast<const UIImage*>(c.get())) image = i;
        if (!text)
            if (auto* t = dynamic_cast<const UIText*>(c.get())) text = t;
    }
    // The image goes before the text, so a label lies on its own picture, and both go before the
    // children, which cover them. Only the first enabled image and the first enabled text of an
    // object are used.
    if (image) addImage(*image, o);
    if (text) addText(*text, o);
    for (const GameObject* child : o->children()) drawUITree(child);
}

namespace {

const RectTransform* rectOf(const GameObject* o) {
    const RectTransform* rt = nullptr;
    // Takes the nearest RectTransform on the object or above it. With none the result is null, and
    // addImage and addText use the whole screen.
    for (const GameObject* p = o; p && !rt; p = p->parent()) rt = p->getComponent<RectTransform>();
    return rt;
}

// The rectangle of the nearest image above O that clips its children (a bar its sliding
// panels stay inside), or null.
const RectTransform* clipOf(const GameObject* o) {
    for (const GameObject* p = o->parent(); p; p = p->parent())
        if (const UIImage* image = p->getComponent<UIImage>(); image && image->enabled() && image->clipsChildren)
            return p->getComponent<RectTransform>();
    return nullptr;
}

}  // namespace

namespace {

// Texture stops (0..1 of the sprite) that cut the sprite to the aspect of a W x H
// rectangle about its centre, so it covers the rectangle undistorted.
void envelopeStops(const Sprite& sprite, float w, float h, float* us, float* vs) {
    const PixelRect area = sprite.area();
    if (area.width <= 0 || area.height <= 0 || w <= 0 || h <= 0) return;
    const float aspect = static_cast<float>(area.width) / static_cast<float>(area.height);
    // A sprite of 200 x 100 in a square of 100 x 100 keeps 100 / (100 * 2) = 0.5 of its width, so
    // u runs from 0.25 to 0.75 and v stays as it was.
    if (w / h > aspect) {
        float keep = aspect * h / w;  // share of the sprite's height that shows
        vs[0] = (1 - keep) / 2, vs[1] = 1 - vs[0];
    } else {
        float keep = w / (h * aspect);
        us[0] = (1 - keep) / 2, us[1] = 1 - us[0];
    }
}

}  // namespace

void DrawList::addImage(const UIImage& image, const GameObject* o) {
    const RectTransform* rt = rectOf(o);
    const Rect screen = rt ? rt->screenRect() : Rect{0, 0, width_, height_};
    Pixel32 color = toPixel(image.color);
    if (color.a == 0 || screen.width <= 0 || screen.height <= 0) return;
    Sprite* sprite = nullptr;
    Texture* texture = nullptr;
    if (!image.sprite.empty()) {
        sprite = engine_->assets().sprite(image.sprite);
        if (!sprite) {
            warnOnce("sprite:" + image.sprite, "no sprite \"" + image.sprite + "\" in the assets");
            return;
        }
        texture = sprite->pixels();
        if (!texture) return;
    }
    // Screen pixels with y down.
    float x = screen.x, y = height_ - screen.y - screen.height;
    float w = screen.width, h = screen.height;

    bool sliced = image.sliced && sprite && sprite->width > 0 && sprite->height > 0;
    if (image.preserveAspect && !sliced && sprite) {
        const PixelRect area = sprite->area();
        if (area.width > 0 && area.height > 0) {
            float aspect = static_cast<float>(area.width) / static_cast<float>(area.height);
            if (w / h > aspect) {
                float nw = h * aspect;
                x += (w - nw) / 2;
                w = nw;
            } else {
                float nh = w / aspect;
                y += (h - nh) / 2;
                h = nh;
            }
        }
    }

    DrawItem item;
    item.kind = DrawKind::Image;
    item.texture = texture;
    item.color = color;
    item.source = o;
    item.opaqueSource = !texture || texture->opaque();
    DrawRect fill{x, y, w, h};
    bool filled = image.fillMethod == "horizontal" || image.fillMethod == "vertical";
    if (filled) {
        float amount = clamp01(image.fillAmount);
        if (amount <= 0) return;
        if (image.fillMethod == "horizontal")
            fill.w = w * amount;
        else {
            fill.h = h * amount;
            fill.y = y + h - fill.h;
        }
    }
    if (const RectTransform* clip = clipOf(o)) {
        const Rect c = clip->screenRect();
        const float cx = std::max(fill.x, c.x), cy = std::max(fill.y, height_ - c.y - c.height);
        const float cx1 = std::min(fill.x + fill.w, c.x + c.width), cy1 = std::min(fill.y + fill.h, height_ - c.y);
        if (cx1 <= cx || cy1 <= cy) return;
        fill = {cx, cy, cx1 - cx, cy1 - cy};
        filled = true;
    }
    if (sliced) {
        // Borders are sprite pixels at 100 per canvas unit, in screen pixels here.
        const auto& b = sprite->border;
        float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
        float k = 100.f / ppu;
        const RectTransform* own = image.getComponent<RectTransform>();
        Canvas* c = own ? own->canvas() : nullptr;
        if (c) k *= c->scaleFactor();
        sliceStops(x, x + w, b[0] * k, b[2] * k, b[0], b[2], sprite->width, item.xs, item.us);
        sliceStops(y, y + h, b[3] * k, b[1] * k, b[3], b[1], sprite->height, item.ys, item.vs);
        item.n = 4;
    } else {
        item.xs[0] = x, item.xs[1] = x + w, item.ys[0] = y, item.ys[1] = y + h;
        item.us[0] = 0, item.us[1] = 1, item.vs[0] = 0, item.vs[1] = 1;
        if (image.envelope && sprite) envelopeStops(*sprite, w, h, item.us, item.vs);
    }
    if (sprite) toTextureStops(*sprite, item.us, item.vs, item.n);
    item.area = filled ? fill : DrawRect{x, y, w, h};
    item.clipped = filled;
    item.clip = fill;
    items_.push_back(item);
}

void DrawList::addText(const UIText& text, const GameObject* o) {
    const RectTransform* rt = rectOf(o);
    const Rect screen = rt ? rt->screenRect() : Rect{0, 0, width_, height_};
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    const float canvasScale = canvas ? canvas->scaleFactor() : 1;
    const Vector2 objectScale = uiScale(o);
    if (text.text.empty() || objectScale.x <= 0 || objectScale.y <= 0) return;
    const Pixel32 fill = toPixel(text.color), outline = toPixel(text.outlineColor);
    if (fill.a == 0 && outline.a == 0) return;
    const Assets& assets = engine_->assets();
    const Font* font = assets.font(text.font);
    if (!font) font = assets.font("Body");
    if (!font && !assets.fonts().empty()) font = assets.fonts().front().get();
    if (!font) {
        warnOnce("font:" + text.font, "UIText on " + text.gameObject()->path() + ": no font \"" + text.font + "\"");
        return;
    }
    DrawItem item;
    item.kind = DrawKind::Text;
    item.source = o;
    item.color = fill;
    item.outlineColor = outline;
    item.text = &text.text;
    item.fontFile = &font->file;
    item.fontSize = clampedInt(std::round(static_cast<double>(text.fontSize) * canvasScale), 1, kLargestFontSize);
    item.align = text.alignment == "left"    ? TextAlign::Left
                 : text.alignment == "right" ? TextAlign::Right
                                             : TextAlign::Center;
    // Glyphs are rendered at the element's unscaled size and scaled with it when drawn, so
    // a pulsing button does not render its label anew every frame.
    item.wrap = clampedInt(std::round(static_cast<double>(screen.width) / objectScale.x), 0);
    item.scale = objectScale;
    item.area = {screen.x, height_ - screen.y - screen.height, screen.width, screen.height};
    items_.push_back(item);
}

}  // namespace engine
