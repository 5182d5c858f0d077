#include "platform/sdl/SceneDrawer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// Clip-space position with the vertex colour, as the polygon clipper carries them.
struct ClipVertex {
    float x, y, z, w;
    float r, g, b, a;
};

ClipVertex toClip(const Matrix4& m, Vector3 p) {
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3),
            m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3),
            1,
            1,
            1,
            1};
}

ClipVertex mixVertex(const ClipVertex& a, const ClipVertex& b, float t) {
    auto l = [t](float u, float v) { return u + (v - u) * t; };
    return {l(a.x, b.x), l(a.y, b.y), l(a.z, b.z), l(a.w, b.w), l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// Triangles crossing the near plane are cut there; those reaching far off the screen are
// cut at a guard band, which keeps the rasteriser's coordinates small.
constexpr float kGuard = 2;
constexpr int kPlanes = 5;
constexpr int kMaxPolygon = 3 + kPlanes + 1;

float planeDistance(const ClipVertex& v, int plane) {
    switch (plane) {
        case 0: return v.z + v.w;
        case 1: return kGuard * v.w - v.x;
        case 2: return kGuard * v.w + v.x;
        case 3: return kGuard * v.w - v.y;
        default: return kGuard * v.w + v.y;
    }
}

int clipPolygon(ClipVertex* poly, int n) {
    ClipVertex tmp[kMaxPolygon];
    for (int plane = 0; plane < kPlanes && n > 0; ++plane) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const ClipVertex& a = poly[i];
            const ClipVertex& b = poly[(i + 1) % n];
            float da = planeDistance(a, plane), db = planeDistance(b, plane);
            if (da >= 0) tmp[m++] = a;
            if ((da >= 0) != (db >= 0) && m < kMaxPolygon) tmp[m++] = mixVertex(a, b, da / (da - db));
        }
        std::copy(tmp, tmp + m, poly);
        n = m;
    }
    return n;
}

Uint8 to8(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); }
SDL_Color toSdl(const Color& c) { return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)}; }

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
    if (lo + hi > span && lo + hi > 0) {
        float k = span / (lo + hi);
        lo *= k;
        hi *= k;
    }
    float dir = b >= a ? 1.f : -1.f;
    xs[0] = a;
    xs[1] = a + dir * lo;
    xs[2] = b - dir * hi;
    xs[3] = b;
    const float size = static_cast<float>(std::max(texSize, 1));
    us[0] = 0;
    us[1] = (static_cast<float>(texLo) + 1e-3f) / size;
    us[2] = (static_cast<float>(texSize - texHi) + 1e-3f) / size;
    us[3] = 1;
}

// The scale of a UI element relative to its canvas, which RectTransform applies to its
// rectangle and text applies to its glyphs.
Vector2 uiScale(const GameObject* o) {
    Vector2 s{1, 1};
    for (; o && !o->getComponent<Canvas>(); o = o->parent()) {
        Vector3 l = o->localScale();
        s = {s.x * std::fabs(l.x), s.y * std::fabs(l.y)};
    }
    return s;
}

bool fullyOpaque(SDL_Surface* s) {
    if (SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < s->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(s);
    return opaque;
}

}  // namespace

SceneDrawer::SceneDrawer(Engine& engine, SDL_Renderer* renderer, int width, int height)
    : engine_(engine), renderer_(renderer), width_(width), height_(height) {
    // The software renderer's smooth scaling bleeds between a sprite's slices; nearest
    // sampling there keeps headless frames exact.
    SDL_RendererInfo info;
    smooth_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    // The software renderer is quick only at plain copies; scaled, sliced or tinted UI is
    // drawn once into a texture of its own and copied from then on.
    bake_ = !smooth_;
}

void SceneDrawer::prepare(SDL_Texture* t) const {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

SceneDrawer::~SceneDrawer() {
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, b] : baked_) SDL_DestroyTexture(b.texture);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    for (auto& [file, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    // The textures belong to this renderer; a later front end loads its own.
    for (Sprite* s : spritesWithTexture_) s->texture = nullptr;
}

void SceneDrawer::warnOnce(const std::string& key, const std::string& text) {
    if (warned_.insert(key).second) Log::warning(text);
}

void SceneDrawer::draw() {
    ++frame_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    lights_.clear();
    haveLights_ = false;
    ambient_ = {1, 1, 1, 1};
    for (Light* l : engine_.findObjectsOfType<Light>()) {
        if (!l->isActiveAndEnabled()) continue;
        if (!haveLights_) ambient_ = l->ambient;
        haveLights_ = true;
        Vector3 dir = l->gameObject()->rotation() * Vector3::forward();
        lights_.push_back(
            {-dir.normalized(), {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1}});
    }

    for (Camera* c : Camera::allByDepth(engine_)) drawCamera(*c);
    drawUI();
    evict();
}

void SceneDrawer::drawCamera(const Camera& camera) {
    // A background with alpha below 1 lets the cameras drawn before show through.
    SDL_Color bg = toSdl(camera.backgroundColor);
    if (bg.a > 0) {
        SDL_SetRenderDrawBlendMode(renderer_, bg.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, bg.a);
        SDL_RenderFillRect(renderer_, nullptr);
    }
    drawMeshes(camera);
    drawSprites(camera);
}

const Mesh& SceneDrawer::unitMesh(const MeshRenderer& r) {
    int thickness = r.mesh == "Ring" ? static_cast<int>(std::lround(r.ringThickness * 1000)) : 0;
    auto key = std::make_pair(r.mesh, thickness);
    auto it = meshes_.find(key);
    if (it == meshes_.end()) it = meshes_.emplace(key, makeUnitMesh(r.mesh, r.ringThickness)).first;
    return it->second;
}

// True when the mesh's bounding box lies wholly beyond the far plane or off one side of
// the view: a level's far hurdles and trees cost nothing then.
static bool outsideView(const Matrix4& mvp, const Mesh& mesh) {
    bool beyond = true, left = true, right = true, below = true, above = true;
    for (int k = 0; k < 8; ++k) {
        const Vector3 corner{k & 1 ? mesh.boundsMax.x : mesh.boundsMin.x, k & 2 ? mesh.boundsMax.y : mesh.boundsMin.y,
                             k & 4 ? mesh.boundsMax.z : mesh.boundsMin.z};
        const ClipVertex p = toClip(mvp, corner);
        beyond = beyond && p.z > p.w;
        left = left && p.x < -p.w;
        right = right && p.x > p.w;
        below = below && p.y < -p.w;
        above = above && p.y > p.w;
    }
    return beyond || left || right || below || above;
}

void SceneDrawer::drawMeshes(const Camera& camera) {
    const Matrix4 vp = camera.viewProjectionMatrix();
    const Vector3 eye = camera.gameObject()->position();
    const Vector3 forward = camera.forward();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    triangles_.clear();

    std::vector<ClipVertex> clip;
    std::vector<Vector3> world;
    for (MeshRenderer* mr : engine_.findObjectsOfType<MeshRenderer>()) {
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
        clip.resize(mesh.vertices.size());
        world.resize(mesh.vertices.size());
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const MeshVertex& v = mesh.vertices[i];
            world[i] = model.multiplyPoint3x4(v.position);
            ClipVertex cv = toClip(mvp, v.position);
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
            cv.a = clamp01(c.a);
            clip[i] = cv;
        }
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const size_t ia = static_cast<size_t>(mesh.indices[t]), ib = static_cast<size_t>(mesh.indices[t + 1]),
                         ic = static_cast<size_t>(mesh.indices[t + 2]);
            Vector3 face = cross(world[ib] - world[ia], world[ic] - world[ia]) * side;
            Vector3 toEye = camera.orthographic ? -forward : eye - world[ia];
            if (dot(face, toEye) <= 0) continue;
            ClipVertex poly[kMaxPolygon] = {clip[ia], clip[ib], clip[ic]};
            // Wholly beyond the far plane or off one side: nothing to draw.
            bool beyond = true, left = true, right = true, below = true, above = true;
            for (int k = 0; k < 3; ++k) {
                const ClipVertex& p = poly[k];
                beyond = beyond && p.z > p.w;
                left = left && p.x < -p.w;
                right = right && p.x > p.w;
                below = below && p.y < -p.w;
                above = above && p.y > p.w;
            }
            if (beyond || left || right || below || above) continue;
            int n = clipPolygon(poly, 3);
            if (n < 3) continue;
            // Sorted by the farthest corner: a long floor or wall goes behind what stands on
            // it or beside it, which its centre would not.
            float depth =
                std::max({dot(world[ia] - eye, forward), dot(world[ib] - eye, forward), dot(world[ic] - eye, forward)});
            SDL_Vertex sv[kMaxPolygon];
            for (int k = 0; k < n; ++k) {
                const ClipVertex& p = poly[k];
                float iw = 1 / std::max(p.w, 1e-6f);
                sv[k].position = {(p.x * iw * 0.5f + 0.5f) * w, (0.5f - p.y * iw * 0.5f) * h};
                sv[k].color = {to8(p.r), to8(p.g), to8(p.b), to8(p.a)};
                sv[k].tex_coord = {0, 0};
            }
            for (int k = 1; k + 1 < n; ++k) triangles_.push_back({depth, {sv[0], sv[k], sv[k + 1]}});
        }
    }
    addParticles(camera);
    if (triangles_.empty()) return;
    // No depth buffer: the painter's order, farthest first.
    std::stable_sort(triangles_.begin(), triangles_.end(),
                     [](const Triangle& a, const Triangle& b) { return a.depth > b.depth; });
    vertices_.clear();
    for (const Triangle& t : triangles_) vertices_.insert(vertices_.end(), t.v, t.v + 3);
    indices_.clear();
    flushGeometry(nullptr);
}

void SceneDrawer::addParticles(const Camera& camera) {
    const Matrix4 vp = camera.viewProjectionMatrix();
    const Vector3 eye = camera.gameObject()->position();
    const Vector3 forward = camera.forward(), right = camera.right(), up = camera.up();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    for (ParticleSystem* ps : engine_.findObjectsOfType<ParticleSystem>()) {
        if (!ps->enabled()) continue;
        const ParticleSystem::Particle* particles = ps->particles();
        for (int i = 0; i < ps->aliveCount(); ++i) {
            const ParticleSystem::Particle& p = particles[i];
            const Color c = ps->colorOf(p);
            const float half = ps->sizeOf(p) / 2;
            const float depth = dot(p.position - eye, forward);
            if (c.a <= 0 || half <= 0 || depth > camera.farClipPlane) continue;
            // The quad turns in the camera's plane as the particle spins.
            const float a = p.angle * kDeg2Rad;
            const Vector3 across = (right * std::cos(a) + up * std::sin(a)) * half;
            const Vector3 along = (up * std::cos(a) - right * std::sin(a)) * half;
            const Vector3 at = p.position;
            ClipVertex poly[kMaxPolygon] = {toClip(vp, at - across - along), toClip(vp, at + across - along),
                                            toClip(vp, at + across + along), toClip(vp, at - across + along)};
            const SDL_Color colour = toSdl(c);
            int n = clipPolygon(poly, 4);
            if (n < 3) continue;
            SDL_Vertex sv[kMaxPolygon];
            for (int k = 0; k < n; ++k) {
                float iw = 1 / std::max(poly[k].w, 1e-6f);
                sv[k].position = {(poly[k].x * iw * 0.5f + 0.5f) * w, (0.5f - poly[k].y * iw * 0.5f) * h};
                sv[k].color = colour;
                sv[k].tex_coord = {0, 0};
            }
            for (int k = 1; k + 1 < n; ++k) triangles_.push_back({depth, {sv[0], sv[k], sv[k + 1]}});
        }
    }
}

void SceneDrawer::drawSprites(const Camera& camera) {
    struct Item {
        SpriteRenderer* renderer;
        float depth;
    };
    std::vector<Item> items;
    const Vector3 eye = camera.gameObject()->position();
    const Vector3 forward = camera.forward();
    for (SpriteRenderer* sr : engine_.findObjectsOfType<SpriteRenderer>()) {
        if (!sr->enabled() || sr->color.a <= 0) continue;
        items.push_back({sr, dot(sr->gameObject()->position() - eye, forward)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.renderer->sortingOrder != b.renderer->sortingOrder)
            return a.renderer->sortingOrder < b.renderer->sortingOrder;
        return a.depth > b.depth;
    });

    const Matrix4 vp = camera.viewProjectionMatrix();
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    for (const Item& item : items) {
        SpriteRenderer& sr = *item.renderer;
        Sprite* sprite = nullptr;
        SDL_Texture* texture = nullptr;
        if (!sr.sprite.empty()) {
            texture = textureOf(sr.sprite, &sprite);
            if (!texture) continue;
        }
        // Local stops of the quad (world units, centred), nine-sliced when asked.
        float xs[4], ys[4], us[4], vs[4];
        int n = 2;
        float hw = sr.size.x / 2, hh = sr.size.y / 2;
        if (sr.sliced && sprite && sprite->width > 0 && sprite->height > 0) {
            float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
            const auto& b = sprite->border;
            sliceStops(-hw, hw, b[0] / ppu, b[2] / ppu, b[0], b[2], sprite->width, xs, us);
            // Rows run top to bottom, as the texture does.
            sliceStops(hh, -hh, b[3] / ppu, b[1] / ppu, b[3], b[1], sprite->height, ys, vs);
            n = 4;
        } else {
            xs[0] = -hw, xs[1] = hw, ys[0] = hh, ys[1] = -hh;
            us[0] = 0, us[1] = 1, vs[0] = 0, vs[1] = 1;
        }
        const Matrix4 mvp = vp * sr.gameObject()->localToWorld();
        SDL_Color color = toSdl(sr.color);
        SDL_Vertex grid[16];
        bool visible = true;
        for (int j = 0; j < n && visible; ++j)
            for (int i = 0; i < n; ++i) {
                ClipVertex p = toClip(mvp, {xs[i], ys[j], 0});
                // Sprites crossing the near plane are left out whole.
                if (p.z < -p.w || p.w <= 1e-6f) {
                    visible = false;
                    break;
                }
                grid[j * n + i] = {
                    {(p.x / p.w * 0.5f + 0.5f) * w, (0.5f - p.y / p.w * 0.5f) * h}, color, {us[i], vs[j]}};
            }
        if (!visible) continue;
        vertices_.assign(grid, grid + n * n);
        indices_.clear();
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                int a = j * n + i, b = a + 1, c = a + n + 1, d = a + n;
                indices_.insert(indices_.end(), {a, b, c, a, c, d});
            }
        flushGeometry(texture);
    }
}

void SceneDrawer::flushGeometry(SDL_Texture* texture) {
    if (vertices_.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.empty() ? nullptr : indices_.data(), static_cast<int>(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

void SceneDrawer::drawUI() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : engine_.findObjectsOfType<Canvas>()) {
        if (!c->enabled()) continue;
        // A canvas inside another draws in its parent's pass, in hierarchy order.
        bool nested = false;
        for (GameObject* p = c->gameObject()->parent(); p && !nested; p = p->parent())
            if (auto* outer = p->getComponent<Canvas>(); outer && outer->enabled()) nested = true;
        if (!nested) canvases.push_back(c);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) drawUITree(c->gameObject());
}

void SceneDrawer::drawUITree(const GameObject* o) {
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
    if (image || text) {
        Rect r;
        const RectTransform* rt = nullptr;
        for (const GameObject* p = o; p && !rt; p = p->parent()) rt = p->getComponent<RectTransform>();
        r = rt ? rt->screenRect() : Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
        if (image) drawImage(*image, r);
        if (text) {
            Canvas* canvas = rt ? rt->canvas() : nullptr;
            drawText(*text, r, canvas ? canvas->scaleFactor() : 1, uiScale(o));
        }
    }
    for (const GameObject* child : o->children()) drawUITree(child);
}

void SceneDrawer::drawCells(SDL_Texture* texture, const float* xs, const float* ys, const float* us, const float* vs,
                            int n, SDL_Color color, const SDL_FRect* clip) {
    int tw = 0, th = 0;
    // While baking, cells are copied as they are (alpha included) into a clear texture.
    const SDL_BlendMode blend =
        baking_ || (color.a == 255 && texture && opaque_.count(texture)) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (texture) {
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    }
    // Cuts [A, B] to [LO, HI], carrying the texture stops [TA, TB] along.
    auto cut = [](float& a, float& b, float& ta, float& tb, float lo, float hi) {
        float na = std::max(a, lo), nb = std::min(b, hi);
        if (nb <= na) return false;
        float ka = (na - a) / (b - a), kb = (nb - a) / (b - a);
        float sa = ta, sb = tb;
        ta = sa + (sb - sa) * ka;
        tb = sa + (sb - sa) * kb;
        a = na;
        b = nb;
        return true;
    };
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            float x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1];
            float u0 = us[i], u1 = us[i + 1], v0 = vs[j], v1 = vs[j + 1];
            if (x1 <= x0 || y1 <= y0) continue;
            if (clip &&
                (!cut(x0, x1, u0, u1, clip->x, clip->x + clip->w) || !cut(y0, y1, v0, v1, clip->y, clip->y + clip->h)))
                continue;
            SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
            if (!texture) {
                SDL_RenderFillRectF(renderer_, &dst);
                continue;
            }
            // UI is never rotated: plain copies, exact texels on every renderer.
            int sx = static_cast<int>(u0 * static_cast<float>(tw)), sy = static_cast<int>(v0 * static_cast<float>(th));
            int ex = static_cast<int>(std::ceil(u1 * static_cast<float>(tw) - 2e-3f));
            int ey = static_cast<int>(std::ceil(v1 * static_cast<float>(th) - 2e-3f));
            SDL_Rect src{sx, sy, std::max(1, ex - sx), std::max(1, ey - sy)};
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        }
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void SceneDrawer::drawImage(const UIImage& image, const Rect& screen) {
    SDL_Color color = toSdl(image.color);
    if (color.a == 0 || screen.width <= 0 || screen.height <= 0) return;
    Sprite* sprite = nullptr;
    SDL_Texture* texture = nullptr;
    if (!image.sprite.empty()) {
        texture = textureOf(image.sprite, &sprite);
        if (!texture) return;
    }
    // Screen pixels with y down.
    float x = screen.x, y = static_cast<float>(height_) - screen.y - screen.height;
    float w = screen.width, h = screen.height;

    bool sliced = image.sliced && sprite && sprite->width > 0 && sprite->height > 0;
    if (image.preserveAspect && !sliced && texture) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        if (tw > 0 && th > 0) {
            float aspect = static_cast<float>(tw) / static_cast<float>(th);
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

    SDL_FRect fill{x, y, w, h};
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

    float xs[4], ys[4], us[4], vs[4];
    int n = 2;
    if (sliced) {
        // Borders are sprite pixels at 100 per canvas unit, in screen pixels here.
        const auto& b = sprite->border;
        float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
        float k = 100.f / ppu;
        const RectTransform* rt = image.getComponent<RectTransform>();
        Canvas* c = rt ? rt->canvas() : nullptr;
        if (c) k *= c->scaleFactor();
        sliceStops(x, x + w, b[0] * k, b[2] * k, b[0], b[2], sprite->width, xs, us);
        sliceStops(y, y + h, b[3] * k, b[1] * k, b[3], b[1], sprite->height, ys, vs);
        n = 4;
    } else {
        xs[0] = x, xs[1] = x + w, ys[0] = y, ys[1] = y + h;
        us[0] = 0, us[1] = 1, vs[0] = 0, vs[1] = 1;
    }
    if (bake_) {
        // The image as drawn, kept in a texture of its own size: later frames copy it plain.
        const SDL_FRect area = filled ? fill : SDL_FRect{x, y, w, h};
        const int bw = static_cast<int>(std::lround(area.w)), bh = static_cast<int>(std::lround(area.h));
        // An opaque source covers every pixel: the texture needs no alpha channel, and the
        // tint's alpha applies to the whole copy, so a fade keeps its texture.
        const bool solid = !texture || opaque_.count(texture);
        const Cover cover = !solid ? Cover::PerPixel : color.a == 255 ? Cover::Opaque : Cover::Uniform;
        SDL_Color paint = color;
        if (cover == Cover::Uniform) paint.a = 255;
        std::string key = "image ";
        key.append(std::to_string(reinterpret_cast<uintptr_t>(texture))).append(" ");
        key.append(std::to_string(std::lround(w))).append("x").append(std::to_string(std::lround(h))).append(" ");
        for (int i = 1; i + 1 < n; ++i)
            key.append(std::to_string(std::lround((xs[i] - x) * 16)))
                .append(",")
                .append(std::to_string(std::lround((ys[i] - y) * 16)))
                .append(" ");
        if (filled) key.append(image.fillMethod).append(std::to_string(std::lround(clamp01(image.fillAmount) * 1e4)));
        key.append(" ").append(std::to_string(paint.r)).append(",").append(std::to_string(paint.g)).append(",");
        key.append(std::to_string(paint.b)).append(",").append(std::to_string(paint.a));
        SDL_Texture* t = baked(key, bw, bh, cover, [&] {
            float lx[4], ly[4];
            for (int i = 0; i < n; ++i) {
                lx[i] = xs[i] - area.x;
                ly[i] = ys[i] - area.y;
            }
            SDL_FRect local{0, 0, area.w, area.h};
            drawCells(texture, lx, ly, us, vs, n, paint, filled ? &local : nullptr);
        });
        if (t) {
            SDL_FRect dst{std::round(area.x), std::round(area.y), static_cast<float>(bw), static_cast<float>(bh)};
            if (cover == Cover::Uniform) SDL_SetTextureAlphaMod(t, color.a);
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
            return;
        }
    }
    drawCells(texture, xs, ys, us, vs, n, color, filled ? &fill : nullptr);
}

SDL_Texture* SceneDrawer::baked(const std::string& key, int w, int h, Cover cover, const std::function<void()>& paint) {
    auto it = baked_.find(key);
    if (it != baked_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    // Only what looks the same two frames running is kept: a tweened size or colour would
    // make a new texture every frame.
    bool seenBefore = wantedBefore_.count(key) > 0;
    wantedNow_.insert(key);
    if (!seenBefore || w <= 0 || h <= 0 || static_cast<int64_t>(w) * h > kMaxBakedPixels / 4) return nullptr;
    // Without an alpha channel the software blitter copies, or blends by one alpha for the
    // whole texture, several times faster than it blends pixel by pixel.
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, cover == Cover::PerPixel ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                          SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    baking_ = true;
    paint();
    baking_ = false;
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(t, cover == Cover::Opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    bakedPixels_ += static_cast<int64_t>(w) * h;
    return baked_.emplace(key, Baked{t, frame_, static_cast<int64_t>(w) * h}).first->second.texture;
}

void SceneDrawer::drawText(const UIText& text, const Rect& screen, float canvasScale, Vector2 objectScale) {
    if (text.text.empty() || objectScale.x <= 0 || objectScale.y <= 0) return;
    SDL_Color fillColor = toSdl(text.color), outlineColor = toSdl(text.outlineColor);
    if (fillColor.a == 0 && outlineColor.a == 0) return;
    const Font* font = engine_.assets().font(text.font);
    if (!font) font = engine_.assets().font("Body");
    if (!font && !engine_.assets().fonts().empty()) font = engine_.assets().fonts().front().get();
    if (!font) {
        warnOnce("font:" + text.font, "UIText on " + text.gameObject()->path() + ": no font \"" + text.font + "\"");
        return;
    }
    int size = std::max(1, static_cast<int>(std::lround(text.fontSize * canvasScale)));
    int align = text.alignment == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                : text.alignment == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                            : TTF_WRAPPED_ALIGN_CENTER;
    // Glyphs are rendered at the element's unscaled size and scaled with it when drawn, so
    // a pulsing button does not render its label anew every frame.
    int wrap = std::max(0, static_cast<int>(std::lround(screen.width / objectScale.x)));
    const TextTexture* body = textOf(font->file, size, 0, align, wrap, text.text);
    if (!body) return;
    float dw = static_cast<float>(body->width) * objectScale.x, dh = static_cast<float>(body->height) * objectScale.y;
    float x = align == TTF_WRAPPED_ALIGN_LEFT    ? screen.x
              : align == TTF_WRAPPED_ALIGN_RIGHT ? screen.x + screen.width - dw
                                                 : screen.x + (screen.width - dw) / 2;
    float y = static_cast<float>(height_) - screen.y - screen.height + (screen.height - dh) / 2;

    if (outlineColor.a > 0) {
        int outline = std::max(1, static_cast<int>(std::lround(size / 16.0)));
        if (const TextTexture* o = textOf(font->file, size, outline, align, wrap, text.text)) {
            drawTinted(
                *o, outlineColor,
                {x - static_cast<float>(outline) * objectScale.x, y - static_cast<float>(outline) * objectScale.y,
                 static_cast<float>(o->width) * objectScale.x, static_cast<float>(o->height) * objectScale.y});
        }
    }
    if (fillColor.a > 0) drawTinted(*body, fillColor, {x, y, dw, dh});
}

void SceneDrawer::drawTinted(const TextTexture& text, SDL_Color color, SDL_FRect dst) {
    auto tint = [&] {
        SDL_SetTextureColorMod(text.texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(text.texture, color.a);
    };
    if (bake_) {
        std::string key = "text ";
        key.append(std::to_string(color.r)).append(",").append(std::to_string(color.g)).append(",");
        key.append(std::to_string(color.b)).append(",").append(std::to_string(color.a)).append(" ").append(text.key);
        SDL_Texture* t = baked(key, text.width, text.height, Cover::PerPixel, [&] {
            tint();
            SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, text.texture, nullptr, nullptr);
            SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
        });
        if (t) {
            if (std::fabs(dst.w - static_cast<float>(text.width)) < 0.5f &&
                std::fabs(dst.h - static_cast<float>(text.height)) < 0.5f) {
                dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(text.width),
                       static_cast<float>(text.height)};
            }
            SDL_RenderCopyF(renderer_, t, nullptr, &dst);
            return;
        }
    }
    tint();
    SDL_RenderCopyF(renderer_, text.texture, nullptr, &dst);
}

SDL_Texture* SceneDrawer::textureOf(const std::string& name, Sprite** out) {
    Sprite* s = engine_.assets().sprite(name);
    *out = s;
    if (!s) {
        warnOnce("sprite:" + name, "no sprite \"" + name + "\" in the assets");
        return nullptr;
    }
    if (s->texture) return static_cast<SDL_Texture*>(s->texture);
    auto it = textures_.find(s->file);
    if (it == textures_.end()) {
        SDL_Texture* t = nullptr;
        bool opaque = false;
        if (SDL_Surface* loaded = IMG_Load(s->file.c_str())) {
            // The frame's own format: copies need no conversion.
            if (SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
                opaque = fullyOpaque(surface);
                t = SDL_CreateTextureFromSurface(renderer_, surface);
                SDL_FreeSurface(surface);
            }
            SDL_FreeSurface(loaded);
        }
        if (t) {
            prepare(t);
            if (opaque) opaque_.insert(t);
        } else {
            warnOnce("png:" + s->file,
                     "cannot load the sprite \"" + name + "\" from " + s->file + ": " + SDL_GetError());
        }
        it = textures_.emplace(s->file, t).first;
    }
    if (it->second) {
        s->texture = it->second;
        spritesWithTexture_.push_back(s);
    }
    return it->second;
}

TTF_Font* SceneDrawer::fontOf(const std::string& file, int size, int outline) {
    std::string key = file;
    key.append("\n").append(std::to_string(size)).append("\n").append(std::to_string(outline));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (f)
        TTF_SetFontOutline(f, outline);
    else
        warnOnce("ttf:" + file, "cannot open the font " + file + ": " + TTF_GetError());
    fonts_.emplace(key, f);
    return f;
}

const SceneDrawer::TextTexture* SceneDrawer::textOf(const std::string& file, int size, int outline, int align, int wrap,
                                                    const std::string& text) {
    std::string key = file;
    key.append("\n").append(std::to_string(size)).append(" ").append(std::to_string(outline)).append(" ");
    key.append(std::to_string(align)).append(" ").append(std::to_string(wrap)).append("\n").append(text);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = fontOf(file, size, outline);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align);
    // White glyphs, tinted when drawn: a fading or recoloured text keeps its texture.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255}, static_cast<Uint32>(wrap));
    if (!surface) {
        warnOnce("text:" + text, std::string("cannot render the text \"") + text + "\": " + TTF_GetError());
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    TextTexture entry{t, surface->w, surface->h, frame_, key};
    SDL_FreeSurface(surface);
    if (!t) return nullptr;
    prepare(t);
    return &texts_.emplace(std::move(key), entry).first->second;
}

void SceneDrawer::evict() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (frame_ - it->second.lastUsed > kIdleFrames) {
            SDL_DestroyTexture(it->second.texture);
            bakedPixels_ -= it->second.pixels;
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
    // Over the budget: the longest unused go first.
    while (bakedPixels_ > kMaxBakedPixels && !baked_.empty()) {
        auto oldest = std::min_element(baked_.begin(), baked_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        SDL_DestroyTexture(oldest->second.texture);
        bakedPixels_ -= oldest->second.pixels;
        baked_.erase(oldest);
    }
    wantedBefore_.swap(wantedNow_);
    wantedNow_.clear();
}

}  // namespace engine
