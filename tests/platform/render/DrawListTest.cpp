// The draw list: cameras by depth, sprites and particle effects in sprite order sorted by
// layer, order and depth with hierarchy ties, culling, the wobble's deformation, runtime
// sprites' texture areas, and the UI's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/render/RenderFixture.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

using Names = std::vector<std::string>;

class DrawListTest : public RenderFixture {};

struct Placed {
    const char* name;
    int layer, order;
    float z;
};

struct OrderCase {
    const char* title;
    std::vector<Placed> sprites;  // made in this order
    Names expected;
};

const OrderCase kOrder[] = {
    {"layer_beats_order_and_depth", {{"a", 1, 0, 5}, {"b", 0, 9, -5}}, {"b", "a"}},
    {"order_beats_depth", {{"a", 0, 2, 5}, {"b", 0, 1, -5}}, {"b", "a"}},
    {"farther_first_in_one_order", {{"near", 0, 0, -5}, {"far", 0, 0, 5}}, {"far", "near"}},
    {"ties_keep_hierarchy_order", {{"first", 0, 0, 0}, {"second", 0, 0, 0}, {"third", 0, 0, 0}},
     {"first", "second", "third"}},
    {"negative_layers_go_below", {{"a", 0, 0, 0}, {"b", -1, 5, 0}}, {"b", "a"}},
};

class SpriteOrder : public DrawListTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SpriteOrder, SortsByLayerOrderThenFarthestFirst) {
    for (const Placed& p : GetParam().sprites) {
        SpriteRenderer* sr = sprite(p.name, {0, 0, p.z});
        sr->sortingLayer = p.layer;
        sr->sortingOrder = p.order;
    }
    EXPECT_EQ(drawn(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteOrder, ::testing::ValuesIn(kOrder),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(DrawListTest, ParticlesInSpriteOrderSitBetweenSprites) {
    sprite("bowl", {0, 0, 0})->sortingOrder = 1;
    sprite("batter", {0, 0, 0})->sortingOrder = 3;
    GameObject* pour = e.createObject("pour");
    auto* ps = pour->addComponent<ParticleSystem>();
    ps->burst = 10;
    ps->speed = 0;
    ps->inSpriteOrder = true;
    ps->sortingOrder = 2;
    // Confetti stays with the meshes, before every sprite.
    GameObject* confetti = e.createObject("confetti");
    auto* other = confetti->addComponent<ParticleSystem>();
    other->burst = 10;
    other->speed = 0;
    e.random().seed(1);
    ps->Play();
    other->Play();
    ASSERT_GT(ps->aliveCount(), 0);
    EXPECT_EQ(drawn(), (Names{"bowl", "pour", "batter"}));
    // The first world item after the background is the meshes' pass holding the confetti.
    const auto& items = list.items();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[2].kind, DrawKind::Triangles);
    EXPECT_EQ(items[2].source, nullptr);
    EXPECT_EQ(items[2].vertexCount, 6u * static_cast<uint32_t>(other->aliveCount()));
    EXPECT_EQ(itemOf("pour")->vertexCount, 6u * static_cast<uint32_t>(ps->aliveCount()));
}

TEST_F(DrawListTest, CamerasDrawByDepthEachFromItsBackground) {
    camera->backgroundColor = Color(1, 0, 0);
    camera->depth = 1;
    GameObject* o = e.createObject("Back Camera");
    o->setPosition({0, 0, -10});
    Camera* back = o->addComponent<Camera>();
    back->orthographic = true;
    back->backgroundColor = Color(0, 0, 1);
    GameObject* clear = e.createObject("Overlay Camera");
    clear->setPosition({0, 0, -10});
    Camera* overlay = clear->addComponent<Camera>();
    overlay->depth = 2;
    overlay->backgroundColor = Color(0, 0, 0, 0);  // keeps what is below
    sprite("s", {0, 0, 0});
    build();
    std::vector<std::string> order;
    for (const DrawItem& i : list.items())
        if (i.source) order.push_back(i.source->name());
    // Each camera draws the sprite again over its own background.
    EXPECT_EQ(order, (Names{"Back Camera", "s", "Main Camera", "s", "s"}));
    EXPECT_EQ(list.items()[0].kind, DrawKind::Clear);  // the frame starts black
    EXPECT_EQ(list.items()[0].color, (Pixel32{0, 0, 0, 255}));
}

TEST_F(DrawListTest, SpritesWhollyOffTheViewAreLeftOut) {
    sprite("centre", {0, 0, 0});
    sprite("edge", {-3.9f, 0, 0});   // reaches 20 pixels onto the screen
    sprite("left", {-4.2f, 0, 0});   // ends 20 pixels before it
    sprite("above", {0, 7, 0});
    sprite("behind", {0, 0, -20});  // behind the camera
    SpriteRenderer* tiny = sprite("hidden", {0, 0, 0});
    tiny->color.a = 0;
    SpriteRenderer* off = sprite("disabled", {0, 0, 0});
    off->setEnabled(false);
    EXPECT_EQ(drawn(), (Names{"centre", "edge"}));
}

TEST_F(DrawListTest, QuadSpansTheSizeAboutThePivotWithTheWobblesDeformation) {
    SpriteRenderer* sr = sprite("s", {1, 2, 0});
    EXPECT_EQ(sr->size.x, 1);  // a 100 pixel sprite at 100 per unit
    build();
    const DrawItem* item = itemOf("s");
    ASSERT_TRUE(item);
    ASSERT_EQ(item->vertexCount, 4u);
    ASSERT_EQ(item->indexCount, 6u);
    const DrawVertex* v = list.vertices().data() + item->firstVertex;
    // Top-left, top-right, bottom-left, bottom-right.
    EXPECT_NEAR(v[0].x, 410, 0.01);
    EXPECT_NEAR(v[0].y, 390, 0.01);
    EXPECT_NEAR(v[3].x, 510, 0.01);
    EXPECT_NEAR(v[3].y, 490, 0.01);
    EXPECT_EQ(v[0].u, 0);
    EXPECT_EQ(v[3].v, 1);

    // Scaled about the origin, then sheared: local (0.5, 0.5) -> (1, 0.25) -> (1 + 0.5 * 0.25, 0.25).
    sr->drawScale = {2, 0.5f};
    sr->drawShear = 0.5f;
    build();
    v = list.vertices().data() + itemOf("s")->firstVertex;
    EXPECT_NEAR(v[1].x, 460 + 112.5, 0.01);
    EXPECT_NEAR(v[1].y, 440 - 25, 0.01);
    EXPECT_NEAR(v[2].x, 460 - 112.5, 0.01);
    EXPECT_NEAR(v[2].y, 440 + 25, 0.01);
}

TEST_F(DrawListTest, ARuntimeSpriteOverPartOfATextureDrawsThatPart) {
    auto texture = rendertest::solidTexture(200, 100, {255, 255, 255, 255});
    GameObject* o = e.createObject("part");
    auto* sr = o->addComponent<SpriteRenderer>();
    // The right half's upper 50 rows, pivot at its bottom-left corner, 50 pixels per unit.
    sr->setSprite(Sprite::Create(texture, {100, 50, 100, 50}, {0, 0}, 50));
    EXPECT_EQ(sr->size, (Vector2{2, 1}));
    build();
    const DrawItem* item = itemOf("part");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->texture, texture.get());
    const DrawVertex* v = list.vertices().data() + item->firstVertex;
    EXPECT_NEAR(v[0].x, 360, 0.01);  // the pivot sits at the origin
    EXPECT_NEAR(v[0].y, 540, 0.01);
    EXPECT_NEAR(v[3].x, 560, 0.01);
    EXPECT_NEAR(v[3].y, 640, 0.01);
    // Texture stops run top row first: the upper rows are v 0..0.5.
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0);
    EXPECT_FLOAT_EQ(v[3].u, 1);
    EXPECT_FLOAT_EQ(v[3].v, 0.5f);
}

TEST_F(DrawListTest, UIDrawsAfterTheWorldByCanvasOrderParentsBeforeChildren) {
    sprite("world", {0, 0, 0});
    auto canvasAt = [&](const char* name, int order) {
        GameObject* c = e.createObject(name);
        c->addComponent<Canvas>()->sortingOrder = order;
        return c;
    };
    auto element = [&](const char* name, GameObject* parent) {
        GameObject* o = e.createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->sizeDelta = {100, 100};
        return o;
    };
    e.assets().addFont({"Body", "/nowhere/font.ttf"});
    GameObject* top = canvasAt("top", 1);
    GameObject* bottom = canvasAt("bottom", 0);
    element("topImage", top)->addComponent<UIImage>();
    GameObject* panel = element("panel", bottom);
    panel->addComponent<UIImage>();
    panel->addComponent<UIText>()->text = "Play";
    element("child", panel)->addComponent<UIImage>();
    element("hidden", bottom)->addComponent<UIImage>()->setEnabled(false);
    GameObject* off = element("inactive", bottom);
    off->addComponent<UIImage>();
    off->setActive(false);
    EXPECT_EQ(drawn(), (Names{"world", "panel", "panel", "child", "topImage"}));
    const DrawItem* text = nullptr;
    for (const DrawItem& i : list.items())
        if (i.kind == DrawKind::Text) text = &i;
    ASSERT_TRUE(text);
    EXPECT_EQ(*text->text, "Play");
    EXPECT_EQ(*text->fontFile, "/nowhere/font.ttf");
}

// The engine tells a draw list of objects made while the list draws its scenes: a list may
// outlive the engine it drew, move on to another, and go before it.
TEST(DrawListEngines, AListMayOutliveItsEngineAndMoveToAnother) {
    DrawList list;
    auto withCamera = [](Engine& e) {
        e.setScreenSize(720, 1280);
        GameObject* o = e.createObject("Main Camera");
        o->setPosition({0, 0, -10});
        auto* camera = o->addComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 6.4f;
    };
    {
        Engine first;
        withCamera(first);
        list.build(first);
    }
    Engine second;
    withCamera(second);
    list.build(second);
    GameObject* stamp = second.createTemplate("Stamp");
    stamp->addComponent<SpriteRenderer>()->setSprite(Sprite::Create(rendertest::solidTexture(8, 8, {1, 2, 3, 255}), {0, 0, 8, 8}));
    for (int i = 0; i < 200; ++i) second.instantiate(*stamp);
    list.build(second);
    EXPECT_EQ(std::count_if(list.items().begin(), list.items().end(),
                            [](const DrawItem& item) { return item.kind == DrawKind::Triangles; }),
              200);
}

}  // namespace

// A mesh marked see-through fades as the camera comes within seeThroughNear of it, down to
// seeThroughAlpha of its colour's alpha at three quarters of it; unmarked meshes stay opaque.
TEST_F(DrawListTest, SeeThroughMeshesFadeNearTheCamera) {
    struct Case {
        float near, depth, colourAlpha;
        int alpha;  // of every vertex drawn
    } cases[] = {
        {0, 1, 1, 255}, {6, 8, 1, 255}, {6, 6, 1, 255},      {6, 5.25f, 1, 166},
        {6, 4.5f, 1, 77}, {6, 1, 1, 77}, {6, 4, 0.5f, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seeThroughNear " + std::to_string(c.near) + " at depth " + std::to_string(c.depth));
        GameObject* o = e.createObject("Wall");
        o->setPosition({0, 0, -10 + c.depth});
        o->setLocalScale({0.5f, 0.5f, 0.5f});
        auto* mr = o->addComponent<MeshRenderer>();
        mr->color.a = c.colourAlpha;
        mr->seeThroughNear = c.near;
        build();
        ASSERT_FALSE(list.vertices().empty());
        for (const DrawVertex& v : list.vertices()) EXPECT_EQ(v.a, c.alpha);
        mr->setEnabled(false);
    }
}

// Opaque mesh triangles reach half a pixel past their edges, so two that share an edge leave
// no hairline between them; see-through ones keep their exact edges.
TEST_F(DrawListTest, OpaqueMeshTrianglesOverlapTheirNeighbours) {
    for (float alpha : {1.f, 0.5f}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        GameObject* o = e.createObject("Quad");
        auto* mr = o->addComponent<MeshRenderer>();
        mr->mesh = "Quad";
        mr->color.a = alpha;
        mr->lit = false;
        build();
        ASSERT_FALSE(list.vertices().empty());
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (const DrawVertex& v : list.vertices()) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
        }
        // The unit quad spans screen x 310..410 and y 590..690.
        const float past = alpha >= 1 ? 0.3f : 0;
        EXPECT_LE(left, 310 - past + 1e-3f);
        EXPECT_GE(right, 410 + past - 1e-3f);
        EXPECT_LE(top, 590 - past + 1e-3f);
        EXPECT_GE(bottom, 690 + past - 1e-3f);
        if (alpha < 1) {
            EXPECT_NEAR(left, 310, 1e-3f);
            EXPECT_NEAR(right, 410, 1e-3f);
        }
        mr->setEnabled(false);
    }
}

namespace {

// Distance fog: a mesh's colour fades towards the fog colour from fogStart to fogEnd along
// the view, by up to the fog colour's alpha.
TEST_F(DrawListTest, FogFadesMeshesWithTheirDistance) {
    camera->fogColor = {0, 0, 1, 1};
    camera->fogStart = 5;
    camera->fogEnd = 15;
    struct Case {
        float depth, fogAlpha;
        int r, b;
    } cases[] = {{3, 1, 255, 255}, {5, 1, 255, 255}, {10, 1, 128, 255}, {20, 1, 0, 255}, {20, 0.5f, 128, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + ", fog alpha " + std::to_string(c.fogAlpha));
        camera->fogColor.a = c.fogAlpha;
        GameObject* o = e.createObject("Wall");
        o->setPosition({0, 0, -10 + c.depth});
        auto* mr = o->addComponent<MeshRenderer>();
        mr->mesh = "Quad";
        mr->lit = false;
        build();
        ASSERT_FALSE(list.vertices().empty());
        for (const DrawVertex& v : list.vertices()) {
            EXPECT_NEAR(v.r, c.r, 1);
            EXPECT_EQ(v.b, c.b);
        }
        e.destroy(o);
        e.step(0);
    }
}

// A floor reaching far into the fog is drawn in pieces, each corner fogged for its own
// distance, so the fog deepens evenly along it rather than between its far-apart corners.
TEST_F(DrawListTest, FogDeepensEvenlyAlongALongFloor) {
    camera->fogColor = {0, 0, 0, 1};
    camera->fogStart = 20;
    camera->fogEnd = 50;
    GameObject* o = e.createObject("Floor");
    o->setPosition({0, 0, 25});
    o->setRotation(Quaternion::euler({-60, 0, 0}));
    o->setLocalScale({2, 20, 1});  // y from -5 to 5 and depth from 26.3 to 43.7
    auto* mr = o->addComponent<MeshRenderer>();
    mr->mesh = "Quad";
    mr->lit = false;
    build();
    const auto& v = list.vertices();
    ASSERT_GT(v.size(), 6u * 2) << "cut into pieces";
    for (const DrawVertex& p : v) {
        const float worldY = (640 - p.y) / 100;                      // 100 pixels a unit
        const float depth = 35 - worldY * std::sqrt(3.f);  // along the floor, tilted 60° towards the camera
        const float fog = std::clamp((depth - 20) / 30, 0.f, 1.f);
        EXPECT_NEAR(p.r, 255 * (1 - fog), 4) << "at screen y " << p.y;
    }
}

// The sky: behind every mesh, the background colour at the top of the view fading to the
// horizon colour at the horizon (here the middle of the screen), that colour below it.
TEST_F(DrawListTest, SkyFadesToTheHorizonBehindTheMeshes) {
    camera->backgroundColor = {0, 0, 1, 1};
    camera->horizonColor = {1, 1, 1, 1};
    GameObject* o = e.createObject("Block");
    auto* mr = o->addComponent<MeshRenderer>();
    mr->mesh = "Quad";
    mr->lit = false;
    mr->color = {1, 0, 0, 1};
    build();
    const auto& v = list.vertices();
    const size_t withSky = v.size();
    ASSERT_GE(withSky, 12u + 6u);
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE("sky vertex " + std::to_string(i));
        if (v[i].y < 1) EXPECT_EQ(std::vector<int>({v[i].r, v[i].g, v[i].b}), std::vector<int>({0, 0, 255}));
        else EXPECT_EQ(std::vector<int>({v[i].r, v[i].g, v[i].b}), std::vector<int>({255, 255, 255}));
        EXPECT_TRUE(v[i].y < 1 || std::abs(v[i].y - 640) < 1 || v[i].y > 1279) << v[i].y;
    }
    for (size_t i = 12; i < v.size(); ++i) {  // the block over it
        EXPECT_EQ(v[i].r, 255);
        EXPECT_EQ(v[i].g, 0);
    }

    camera->horizonColor.a = 0;  // no sky: the meshes alone
    build();
    EXPECT_EQ(list.vertices().size(), withSky - 12);
}

// A blob shadow: a soft ellipse on the ground under its object, its colour at the centre and
// clear at the rim, sized by the object's scale, drawn before what stands above it and faded
// with the fog.
TEST_F(DrawListTest, BlobShadowLiesSoftlyUnderItsObject) {
    GameObject* o = e.createObject("Ring");
    o->setPosition({1, 2, 0});
    o->setLocalScale({2, 2, 2});
    auto* shadow = o->addComponent<BlobShadow>();
    shadow->size = {0.5f, 0.25f};
    shadow->groundY = -1;
    GameObject* cube = e.createObject("Cube");
    cube->setPosition({1, 0, -1});
    cube->setLocalScale({0.2f, 0.2f, 0.2f});
    auto* mr = cube->addComponent<MeshRenderer>();
    mr->lit = false;
    mr->color = {1, 0, 0, 1};
    for (float fog : {0.f, 0.5f}) {
        SCOPED_TRACE("fog " + std::to_string(fog));
        camera->fogColor = {1, 1, 1, fog};
        camera->fogStart = 0;
        camera->fogEnd = 10;  // the shadow's centre is 10 along the view: all the fog's share
        build();
        const auto& v = list.vertices();
        float left = 1e9f, right = -1e9f;
        size_t shadowVertices = 0, lastShadow = 0, firstCube = v.size();
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].a == 255) {  // the cube, opaque
                firstCube = std::min(firstCube, i);
                continue;
            }
            ++shadowVertices;
            lastShadow = i;
            left = std::min(left, v[i].x);
            right = std::max(right, v[i].x);
            EXPECT_NEAR(v[i].y, 740, 1);  // ground y = -1
            // Each triangle of the fan starts at the centre (460, 740), dark; the rim is clear.
            if (i % 3 == 0) EXPECT_EQ(v[i].a, static_cast<int>(std::lround(0.35f * (1 - fog) * 255)));
            else EXPECT_EQ(v[i].a, 0);
        }
        EXPECT_EQ(shadowVertices, 3u * 20u);
        EXPECT_NEAR(left, 360, 0.5f);  // 0.5 x scale 2 either side of x = 1
        EXPECT_NEAR(right, 560, 0.5f);
        EXPECT_LT(lastShadow, firstCube);  // the shadow first, the cube above it after
    }
    shadow->setEnabled(false);
    build();
    for (const DrawVertex& v : list.vertices()) EXPECT_EQ(v.r, 255);
}

}  // namespace

namespace {

// The bevelled cube: the unit cube with its edges and corners cut off, closed, every facet
// facing out, so the light and the culling treat it as the solid it is.
TEST(UnitMeshes, BevelCubeIsAClosedBoxWithCutEdges) {
    const Mesh m = makeUnitMesh("BevelCube");
    ASSERT_EQ(m.indices.size(), 3u * (6 * 2 + 12 * 2 + 8));
    float volume = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vector3 a = m.vertices[static_cast<size_t>(m.indices[t])].position,
                      b = m.vertices[static_cast<size_t>(m.indices[t + 1])].position,
                      c = m.vertices[static_cast<size_t>(m.indices[t + 2])].position;
        const Vector3 face = cross(b - a, c - a);
        EXPECT_GT(dot(face, (a + b + c) * (1.f / 3)), 0) << "triangle " << t / 3 << " faces in";
        volume += dot(a, cross(b, c)) / 6;
    }
    for (const MeshVertex& v : m.vertices) {
        const Vector3 p = v.position;
        EXPECT_LE(std::max({std::abs(p.x), std::abs(p.y), std::abs(p.z)}), 0.5f + 1e-6f);
        // No corner of the plain cube is left: at most one coordinate reaches a face.
        const int onFaces = (std::abs(p.x) > 0.4999f) + (std::abs(p.y) > 0.4999f) + (std::abs(p.z) > 0.4999f);
        EXPECT_EQ(onFaces, 1);
    }
    EXPECT_GT(volume, 0.95f);  // closed: a hole would lose its share of the volume
    EXPECT_LT(volume, 1.f);
    EXPECT_TRUE(MeshRenderer::knownMesh("BevelCube"));
}

}  // namespace
