// The headless front end draws scenes built in code: cameras, meshes, sprites and UI land
// at the right pixels in the right order, and screenshots and pixel reads give back exactly
// the game's frame. Every case runs on the software renderer, with no display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/sdl/Frontend.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/sdl/TestPng.h"
#include "tests/support/TestKit.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Rgb = std::array<int, 3>;
using Texel = std::array<unsigned char, 4>;

constexpr Rgb kBlue{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kYellow{255, 255, 0}, kWhite{255, 255, 255};
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
    }
    void TearDown() override {
        frontend.reset();
    }

    void open(int w = 720, int h = 1280) {
        e.setScreenSize(w, h);
        FrontendOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        std::string error;
        frontend = Frontend::create(e, o, error);
        ASSERT_TRUE(frontend) << error;
    }
    // Draws the same frame three times: the software renderer draws UI directly the first
    // time and from its baked copies later; both must look the same.
    void draw() {
        frontend->render();
        std::vector<unsigned char> direct, baked;
        ASSERT_TRUE(frontend->readPixels(0, 0, e.screenWidth(), e.screenHeight(), direct));
        frontend->render();
        frontend->render();
        ASSERT_TRUE(frontend->readPixels(0, 0, e.screenWidth(), e.screenHeight(), baked));
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < direct.size(); ++i)
            if (std::abs(direct[i] - baked[i]) > 3 && differ++ == 0) first = i / 4;
        EXPECT_EQ(differ, 0u) << "the redrawn frame differs, first at " << first % static_cast<size_t>(e.screenWidth())
                              << "," << first / static_cast<size_t>(e.screenWidth()) << " (from the bottom)";
    }

    // An orthographic camera at z = -10 showing 100 pixels per world unit at 720 x 1280:
    // world (x, y) is screen (360 + 100 x, 640 + 100 y).
    Camera* camera(Color background = Color(0, 0, 1), bool orthographic = true) {
        GameObject* o = e.createObject("Main Camera");
        o->setTag("MainCamera");
        o->setPosition({0, 0, -10});
        Camera* c = o->addComponent<Camera>();
        c->orthographic = orthographic;
        c->orthographicSize = 6.4f;
        c->backgroundColor = background;
        return c;
    }
    Sprite* sprite(const std::string& name, int w, int h, const std::vector<Texel>& texels,
                   std::array<int, 4> border = {}) {
        std::string file = (dir / (name + ".png")).string();
        EXPECT_TRUE(testpng::write(file, w, h, texels));
        Sprite s;
        s.name = name;
        s.file = file;
        s.width = w;
        s.height = h;
        s.border = border;
        return e.assets().addSprite(s);
    }
    Sprite* solid(const std::string& name, Texel colour) { return sprite(name, 4, 4, std::vector<Texel>(16, colour)); }
    GameObject* canvas(int sortingOrder = 0) {
        GameObject* o = e.createObject("Canvas");
        o->addComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // A UI element at a rectangle in canvas units from the bottom-left corner.
    GameObject* element(GameObject* parent, Rect r) {
        GameObject* o = e.createObject("Element", parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return o;
    }
    UIImage* image(GameObject* parent, Rect r, Color c, const std::string& spriteName = "") {
        auto* img = element(parent, r)->addComponent<UIImage>();
        img->color = c;
        img->sprite = spriteName;
        return img;
    }
    MeshRenderer* mesh(const std::string& kind, Vector3 at, Vector3 size, Color c, bool lit = false) {
        GameObject* o = e.createObject(kind);
        o->setPosition(at);
        o->setLocalScale(size);
        auto* m = o->addComponent<MeshRenderer>();
        m->mesh = kind;
        m->color = c;
        m->lit = lit;
        return m;
    }

    std::array<int, 4> pixel(int x, int y) {
        std::vector<unsigned char> v;
        EXPECT_TRUE(frontend->readPixels(x, y, 1, 1, v)) << x << "," << y;
        if (v.size() < 4) return {};
        return {v[0], v[1], v[2], v[3]};
    }
    ::testing::AssertionResult at(int x, int y, Rgb expected, int tolerance = 2) {
        auto p = pixel(x, y);
        for (int i = 0; i < 3; ++i)
            if (std::abs(p[static_cast<size_t>(i)] - expected[static_cast<size_t>(i)]) > tolerance)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << p[0] << " " << p[1] << " " << p[2] << ", not "
                       << expected[0] << " " << expected[1] << " " << expected[2];
        return ::testing::AssertionSuccess();
    }

    Engine e;
    testkit::TempDir folder;
    fs::path dir = folder.path();
    std::unique_ptr<Frontend> frontend;
};

TEST_F(DrawTest, WorldAndUIComposeAtTheirPlaces) {
    open();
    camera();
    solid("red", {255, 0, 0, 255});
    GameObject* s = e.createObject("sprite");
    s->setPosition({-2, 3, 0});
    auto* sr = s->addComponent<SpriteRenderer>();
    sr->sprite = "red";
    sr->size = {2, 2};
    mesh("Cube", {2, 3, 0}, {2, 2, 2}, Color(0, 1, 0));
    GameObject* ui = canvas();
    image(ui, {200, 900, 60, 60}, Color(1, 1, 0));          // over the sprite
    image(ui, {100, 100, 200, 100}, Color(1, 1, 1, 0.5f));  // half see-through
    draw();

    EXPECT_TRUE(at(10, 10, kBlue));
    EXPECT_TRUE(at(100, 900, kRed));  // sprite: x 60..260, y 840..1040
    EXPECT_TRUE(at(65, 1035, kRed));
    EXPECT_TRUE(at(55, 900, kBlue));
    EXPECT_TRUE(at(560, 940, kGreen));  // cube: x 460..660, y 840..1040
    EXPECT_TRUE(at(665, 940, kBlue));
    EXPECT_TRUE(at(230, 930, kYellow));  // UI on top of the world
    EXPECT_TRUE(at(150, 150, {128, 128, 255}, 3));
    EXPECT_TRUE(at(305, 150, kBlue));
    EXPECT_NE(e.assets().sprite("red")->texture, nullptr);  // loaded on first use, kept
}

TEST_F(DrawTest, SlicedWorldSpritesStretchTheirMiddleAndKeepTheirBorders) {
    open();
    camera();
    // 8 x 4: a red column either side of a green middle, borders of 2 pixels.
    std::vector<Texel> texels(32, Texel{0, 255, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x : {0, 1, 6, 7}) texels[static_cast<size_t>(y * 8 + x)] = {255, 0, 0, 255};
    sprite("bar", 8, 4, texels, {2, 0, 2, 0})->pixelsPerUnit = 20;  // borders 0.1 wide
    GameObject* s = e.createObject("bar");
    auto* sr = s->addComponent<SpriteRenderer>();
    sr->sprite = "bar";
    sr->sliced = true;
    sr->size = {3, 0.5f};  // x 210..510, y 615..665
    draw();
    EXPECT_TRUE(at(360, 640, kGreen));
    EXPECT_TRUE(at(225, 640, kGreen));
    EXPECT_TRUE(at(214, 640, kRed));
    EXPECT_TRUE(at(505, 640, kRed));
    EXPECT_TRUE(at(205, 640, kBlue));
    // Ends between pixels (a bar part filled) leave no seam between the cells.
    for (float w : {2.837f, 3.0155f, 1.4449f}) {
        SCOPED_TRACE(w);
        sr->size = {w, 0.5f};
        draw();
        const int left = static_cast<int>(360 - w * 50) + 2, right = static_cast<int>(360 + w * 50) - 1;
        for (int x = left; x < right; ++x) EXPECT_FALSE(at(x, 640, kBlue)) << x;
    }
}

TEST_F(DrawTest, ImagesFillSliceTintAndKeepTheirAspect) {
    open();
    camera();
    // Left half red, right half green.
    sprite("halves", 4, 1, {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}});
    // A 6 x 6 frame: a red border 2 pixels wide round a green middle.
    std::vector<Texel> frame(36, Texel{255, 0, 0, 255});
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) frame[static_cast<size_t>(y * 6 + x)] = {0, 255, 0, 255};
    sprite("frame", 6, 6, frame, {2, 2, 2, 2});
    sprite("wide", 4, 2, std::vector<Texel>(8, Texel{255, 255, 255, 255}));
    solid("white", {255, 255, 255, 255});

    GameObject* ui = canvas();
    UIImage* h = image(ui, {400, 100, 200, 100}, Color(1, 1, 0));
    h->fillMethod = "horizontal";
    h->fillAmount = 0.25f;
    UIImage* v = image(ui, {400, 300, 200, 100}, Color(1, 1, 0));
    v->fillMethod = "vertical";
    v->fillAmount = 0.5f;
    UIImage* none = image(ui, {400, 500, 200, 100}, Color(1, 1, 0));
    none->fillMethod = "horizontal";
    none->fillAmount = 0;
    UIImage* cut = image(ui, {100, 100, 200, 100}, Color(1, 1, 1), "halves");
    cut->fillMethod = "horizontal";
    cut->fillAmount = 0.5f;
    image(ui, {100, 300, 200, 100}, Color(1, 1, 1), "frame")->sliced = true;
    image(ui, {100, 500, 200, 200}, Color(1, 1, 1), "wide")->preserveAspect = true;
    image(ui, {400, 700, 200, 100}, Color(0, 1, 0, 0.5f), "white");  // tint with alpha
    // Left half opaque red, right half clear.
    sprite("half clear", 2, 1, {{255, 0, 0, 255}, {0, 0, 0, 0}});
    image(ui, {400, 900, 200, 100}, Color(1, 1, 1), "half clear");
    draw();

    EXPECT_TRUE(at(445, 150, kYellow));  // a quarter of 200 from the left
    EXPECT_TRUE(at(455, 150, kBlue));
    EXPECT_TRUE(at(500, 345, kYellow));  // half of 100 from the bottom
    EXPECT_TRUE(at(500, 355, kBlue));
    EXPECT_TRUE(at(401, 550, kBlue));  // nothing at 0
    // The filled half shows the left half of the texture, not the whole squeezed.
    EXPECT_TRUE(at(190, 150, kRed));
    EXPECT_TRUE(at(205, 150, kBlue));
    // Nine-slice: 2-pixel borders all round, the middle stretched.
    EXPECT_TRUE(at(100, 300, kRed));
    EXPECT_TRUE(at(200, 301, kRed));
    EXPECT_TRUE(at(298, 350, kRed));
    EXPECT_TRUE(at(103, 350, kGreen));
    EXPECT_TRUE(at(200, 396, kGreen));
    // A 2:1 sprite in a square: 200 x 100, centred.
    EXPECT_TRUE(at(200, 520, kBlue));
    EXPECT_TRUE(at(105, 600, kWhite));
    EXPECT_TRUE(at(200, 680, kBlue));
    EXPECT_TRUE(at(500, 750, {0, 128, 128}, 3));
    EXPECT_TRUE(at(450, 950, kRed));
    EXPECT_TRUE(at(550, 950, kBlue));
    EXPECT_EQ(Log::count(LogLevel::Warning), 0u);
}

// A bar that clips its children: a panel sliding past its edge shows only inside it, and one
// wholly outside not at all; an image beside the bar is not clipped.
TEST_F(DrawTest, ImagesUnderAClippingImageShowOnlyInsideIt) {
    open();
    camera();
    solid("white", {255, 255, 255, 255});
    GameObject* ui = canvas();
    UIImage* bar = image(ui, {100, 100, 300, 200}, Color(1, 0, 0));
    bar->clipsChildren = true;
    // Placed from the bar's corner: x 200..500 (half out to the right), and wholly outside.
    image(bar->gameObject(), {100, 50, 300, 100}, Color(0, 1, 0), "white");
    image(bar->gameObject(), {400, 300, 100, 100}, Color(0, 1, 0));
    image(ui, {450, 600, 100, 100}, Color(0, 1, 0));                          // not under the bar
    draw();
    EXPECT_TRUE(at(300, 200, kGreen));
    EXPECT_TRUE(at(395, 200, kGreen));
    EXPECT_TRUE(at(405, 200, kBlue));
    EXPECT_TRUE(at(450, 200, kBlue));
    EXPECT_TRUE(at(150, 120, kRed));
    EXPECT_TRUE(at(550, 450, kBlue));
    EXPECT_TRUE(at(500, 650, kGreen));
}

// On a landscape screen the canvas scales by 0.5625, so a sliced image's cells meet at
// fractions of a pixel; they must still meet without a hairline of what lies behind.
TEST_F(DrawTest, SlicedUIAtAFractionalScaleLeavesNoGapsBetweenCells) {
    open(1280, 720);
    camera();
    sprite("frame", 8, 8, std::vector<Texel>(64, Texel{0, 255, 0, 255}), {3, 3, 3, 3});
    GameObject* ui = canvas();
    UIImage* img = image(ui, {101.3f, 203.7f, 333.3f, 177.7f}, Color(1, 1, 1), "frame");
    img->sliced = true;
    draw();
    const Rect r = img->getComponent<RectTransform>()->screenRect();
    std::vector<unsigned char> v;
    ASSERT_TRUE(frontend->readPixels(0, 0, e.screenWidth(), e.screenHeight(), v));
    int gaps = 0;
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; ++y)
        for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; ++x)
            if (v[static_cast<size_t>((y * e.screenWidth() + x) * 4 + 1)] < 250) ++gaps;
    EXPECT_EQ(gaps, 0);
}

// An envelope image keeps its sprite's aspect and covers its whole rectangle, cutting off
// the overflow evenly: an 8 x 4 sprite (red left half, green right) in a square shows its
// middle, in a tall rectangle a narrow middle column.
TEST_F(DrawTest, EnvelopeImagesCoverTheirRectangleAtTheSpritesAspect) {
    open();
    camera();
    std::vector<Texel> texels(32, Texel{0, 255, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texels[static_cast<size_t>(y * 8 + x)] = {255, 0, 0, 255};
    sprite("halves8", 8, 4, texels);
    GameObject* ui = canvas();
    image(ui, {100, 100, 200, 200}, Color(1, 1, 1), "halves8")->envelope = true;
    image(ui, {400, 100, 100, 400}, Color(1, 1, 1), "halves8")->envelope = true;
    draw();
    // Square: the middle half of the sprite, red then green, edge to edge.
    EXPECT_TRUE(at(102, 200, kRed));
    EXPECT_TRUE(at(195, 102, kRed));
    EXPECT_TRUE(at(205, 298, kGreen));
    EXPECT_TRUE(at(298, 200, kGreen));
    EXPECT_TRUE(at(302, 200, kBlue));
    // Tall: the middle eighth shows its two middle columns, one red, one green.
    EXPECT_TRUE(at(420, 300, kRed));
    EXPECT_TRUE(at(480, 300, kGreen));
    EXPECT_TRUE(at(420, 495, kRed));
    EXPECT_TRUE(at(450, 505, kBlue));
}

TEST_F(DrawTest, DrawingOrderFollowsDepthSortingAndHierarchy) {
    open();
    Camera* front = camera(Color(1, 0, 0));
    front->depth = 1;
    camera(Color(0, 0, 1))->depth = 0;     // made later, drawn first: hidden by the red one
    camera(Color(0, 1, 0, 0))->depth = 2;  // a clear background keeps what is below
    solid("white", {255, 255, 255, 255});
    // Sprites: a higher sorting order wins over nearness; at equal order the nearer wins.
    auto spriteAt = [&](Vector3 p, int order, Color c) {
        GameObject* o = e.createObject("sprite");
        o->setPosition(p);
        auto* sr = o->addComponent<SpriteRenderer>();
        sr->sprite = "white";
        sr->size = {1, 1};
        sr->sortingOrder = order;
        sr->color = c;
        return sr;
    };
    spriteAt({-2, -3, -5}, 0, Color(0, 0, 0));  // nearer, lower order
    spriteAt({-2, -3, 5}, 1, Color(1, 1, 0));
    spriteAt({2, -3, -5}, 0, Color(0, 1, 1));  // nearer, same order
    spriteAt({2, -3, 5}, 0, Color(0, 0, 0));
    spriteAt({0, -3, 0}, 0, Color(0, 0, 0))->setEnabled(false);

    GameObject* top = canvas(1);
    GameObject* bottom = canvas(0);  // made later, lower order
    image(top, {100, 900, 100, 100}, Color(0, 1, 0));
    image(bottom, {100, 900, 200, 200}, Color(0, 0, 0));
    UIImage* parent = image(bottom, {400, 900, 200, 200}, Color(0, 0, 0));
    image(parent->gameObject(), {0, 0, 100, 100}, Color(1, 1, 1));  // children draw over parents
    image(bottom, {400, 100, 100, 100}, Color(0, 0, 0))->gameObject()->setActive(false);
    image(bottom, {550, 100, 100, 100}, Color(0, 0, 0))->setEnabled(false);
    draw();

    EXPECT_TRUE(at(10, 10, kRed));
    EXPECT_TRUE(at(160, 340, kYellow));
    EXPECT_TRUE(at(560, 340, {0, 255, 255}));
    EXPECT_TRUE(at(360, 340, kRed));
    EXPECT_TRUE(at(150, 950, kGreen));
    EXPECT_TRUE(at(250, 1050, {0, 0, 0}));
    EXPECT_TRUE(at(450, 950, kWhite));
    EXPECT_TRUE(at(550, 1050, {0, 0, 0}));
    EXPECT_TRUE(at(450, 150, kRed));
    EXPECT_TRUE(at(600, 150, kRed));
}

TEST_F(DrawTest, EveryPrimitiveShowsItsFrontFromAnyAngle) {
    open();
    Camera* cam = camera(Color(0, 0, 1), false);
    (void)cam;
    struct Case {
        const char* kind;
        Vector3 euler;
        Vector2 sample;  // screen offset from the centre
    };
    // At 10 units a 60-degree view spans 11.55 units over 1280 pixels: 110.85 per unit.
    const Case cases[] = {
        {"Cube", {0, 0, 0}, {0, 0}},       {"Cube", {35, 40, 10}, {0, 0}},  {"Sphere", {0, 0, 0}, {0, 0}},
        {"Sphere", {80, 10, 0}, {0, 0}},   {"Cylinder", {0, 0, 0}, {0, 0}}, {"Cylinder", {90, 0, 0}, {0, 0}},
        {"Cylinder", {-60, 0, 0}, {0, 0}}, {"Quad", {0, 0, 0}, {0, 0}},     {"Quad", {0, 50, 0}, {0, 0}},
        {"Ring", {0, 0, 0}, {177, 0}},     {"Ring", {0, 0, 70}, {0, 177}},  {"Ring", {0, 180, 0}, {-177, 0}},
    };
    for (const auto& c : cases) {
        MeshRenderer* m = mesh(c.kind, {0, 0, 0}, {4, 4, 4}, Color(1, 1, 0));
        m->gameObject()->setLocalEulerAngles(c.euler);
        draw();
        EXPECT_TRUE(at(360 + static_cast<int>(c.sample.x), 640 + static_cast<int>(c.sample.y), kYellow))
            << c.kind << " turned " << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        if (std::string(c.kind) == "Ring") {
            EXPECT_TRUE(at(360, 640, kBlue)) << "the ring's hole";
        }
        m->gameObject()->setActive(false);
    }
}

TEST_F(DrawTest, MeshesAreSortedCulledClippedAndLit) {
    open();
    camera(Color(0, 0, 1), false);
    // The near red quad is made first; without sorting the far green one would cover it.
    mesh("Quad", {0, 0, 0}, {1, 1, 1}, Color(1, 0, 0));
    mesh("Quad", {0, 0, 5}, {6, 6, 1}, Color(0, 1, 0));
    // Turned away: its back faces the camera and is culled.
    mesh("Quad", {-3, 2, 0}, {1, 1, 1}, Color(1, 1, 1))->gameObject()->setLocalEulerAngles({0, 180, 0});
    // A floor reaching behind the camera is cut at the near plane.
    mesh("Cube", {0, -2, 0}, {6, 0.1f, 100}, Color(1, 1, 0));
    draw();
    EXPECT_TRUE(at(360, 640, kRed));
    EXPECT_TRUE(at(360, 800, kGreen));
    EXPECT_TRUE(at(360 - 333, 640 + 222, kBlue));
    EXPECT_TRUE(at(360, 60, kYellow));
    EXPECT_TRUE(at(360, 1250, kBlue));

    // A box standing on the floor far away is drawn after it, though the floor's triangles
    // reach nearer than the box.
    for (auto* m : e.findObjectsOfType<MeshRenderer>())
        if (m->mesh == "Quad") m->gameObject()->setActive(false);
    mesh("Cube", {0, -1.5f, 30}, {1, 1, 1}, Color(1, 0, 1));
    draw();
    EXPECT_TRUE(at(360, 598, {255, 0, 255}));

    for (auto* m : e.findObjectsOfType<MeshRenderer>()) m->gameObject()->setActive(false);
    MeshRenderer* lit = mesh("Quad", {-1.5f, 0, 0}, {2, 2, 1}, Color(0.5f, 0.5f, 0.5f), true);
    mesh("Quad", {1.5f, 0, 0}, {2, 2, 1}, Color(0.5f, 0.5f, 0.5f), false);
    (void)lit;
    GameObject* sun = e.createObject("Light");
    auto* light = sun->addComponent<Light>();
    light->ambient = Color(0.2f, 0.2f, 0.2f);
    struct Case {
        const char* name;
        Vector3 euler;
        int expected;
    };
    // The quad faces -Z; the light shines along its object's +Z.
    for (Case c : {Case{"head-on", {0, 0, 0}, 153}, Case{"at 60 degrees", {0, 60, 0}, 89},
                   Case{"grazing", {0, 90, 0}, 26}, Case{"from behind", {0, 180, 0}, 26}}) {
        sun->setLocalEulerAngles(c.euler);
        draw();
        EXPECT_TRUE(at(360 - 166, 640, {c.expected, c.expected, c.expected})) << c.name;
        EXPECT_TRUE(at(360 + 166, 640, {128, 128, 128})) << c.name << ": unlit stays flat";
    }
}

TEST_F(DrawTest, MeshEdgesAreSmoothedAndTheirInsidesStayFlat) {
    open();
    Camera* cam = camera();
    // A red square turned 20 degrees, 300 pixels across: its edges cross rows on a slant.
    mesh("Quad", {0, 0, 0}, {3, 3, 1}, Color(1, 0, 0))->gameObject()->setLocalEulerAngles({0, 0, 20});
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "smooth edges" : "smoothEdges off");
        cam->smoothEdges = smooth;
        draw();
        EXPECT_TRUE(at(360, 640, kRed));
        EXPECT_TRUE(at(10, 640, kBlue));
        // On the rows through the middle both slanted edges have pixels between the two
        // colours (a jagged edge has none), and those are mixes of red and blue only.
        constexpr int kRows = 80;
        std::vector<unsigned char> rows;
        ASSERT_TRUE(frontend->readPixels(0, 600, 720, kRows, rows));
        int blendedLeft = 0, blendedRight = 0;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < 720; ++x) {
                const unsigned char* p = &rows[(static_cast<size_t>(y) * 720 + static_cast<size_t>(x)) * 4];
                if (p[0] < 16 || p[0] > 239) continue;
                EXPECT_LE(p[1], 2) << "at " << x << "," << 600 + y;
                EXPECT_NEAR(p[0] + p[2], 255, 4) << "at " << x << "," << 600 + y;
                ++(x < 360 ? blendedLeft : blendedRight);
            }
        if (smooth) {
            EXPECT_GE(blendedLeft, kRows / 8);
            EXPECT_GE(blendedRight, kRows / 8);
        } else {
            EXPECT_EQ(blendedLeft + blendedRight, 0);
        }
    }
}

TEST_F(DrawTest, TextIsDrawnWithItsFontAlignmentColourAndOutline) {
    if (!fs::exists(kFontFile)) GTEST_SKIP() << "no " << kFontFile;
    e.assets().addFont({"Body", kFontFile});
    open();
    camera(Color(1, 1, 1));
    GameObject* ui = canvas();
    UIText* text = element(ui, {100, 600, 520, 120})->addComponent<UIText>();
    text->text = "Hello";
    text->fontSize = 60;

    struct Box {
        int minX = 100000, maxX = -1, minY = 100000, maxY = -1, count = 0;
    };
    auto inked = [&](Rgb ink) {
        std::vector<unsigned char> v;
        EXPECT_TRUE(frontend->readPixels(100, 600, 520, 120, v));
        Box b;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 520; ++x) {
                const unsigned char* p = &v[static_cast<size_t>(y * 520 + x) * 4];
                if (std::abs(p[0] - ink[0]) + std::abs(p[1] - ink[1]) + std::abs(p[2] - ink[2]) > 60) continue;
                b = {std::min(b.minX, x), std::max(b.maxX, x), std::min(b.minY, y), std::max(b.maxY, y), b.count + 1};
            }
        return b;
    };
    struct Case {
        const char* alignment;
        Color colour, outline;
        Rgb ink;
        int centreX;  // of the inked box in the rectangle, or -1 for left / -2 for right
    };
    const Case cases[] = {
        {"center", Color(0, 0, 0), Color(0, 0, 0, 0), {0, 0, 0}, 260},
        {"left", Color(1, 0, 0), Color(0, 0, 0, 0), {255, 0, 0}, -1},
        {"right", Color(0, 0, 1), Color(0, 0, 0, 0), {0, 0, 255}, -2},
        {"center", Color(1, 1, 1), Color(0, 0, 0), {0, 0, 0}, 260},  // white on white: only the outline shows
    };
    for (const auto& c : cases) {
        text->alignment = c.alignment;
        text->color = c.colour;
        text->outlineColor = c.outline;
        draw();
        Box b = inked(c.ink);
        ASSERT_GT(b.count, 100) << c.alignment;
        EXPECT_NEAR((b.minY + b.maxY) / 2, 60, 12) << c.alignment << ": centred vertically";
        EXPECT_GT(b.maxY - b.minY, 30) << c.alignment;
        EXPECT_LT(b.maxY - b.minY, 70) << c.alignment;
        if (c.centreX >= 0) {
            EXPECT_NEAR((b.minX + b.maxX) / 2, c.centreX, 12) << c.alignment;
        } else if (c.centreX == -1) {
            EXPECT_LT(b.minX, 12);
        } else {
            EXPECT_GT(b.maxX, 520 - 12);
        }
    }
    text->outlineColor = Color(0, 0, 0, 0);
    text->color = Color(1, 1, 1);
    draw();
    EXPECT_EQ(inked({0, 0, 0}).count, 0) << "no outline when its alpha is 0";
    text->color = Color(0, 0, 0);
    text->gameObject()->setActive(false);
    draw();
    EXPECT_EQ(inked({0, 0, 0}).count, 0) << "inactive text is not drawn";
}

// Sizes no scene data may give can still come from a tween or a scale: a sprite a million
// units wide, one on an object scaled by a million, a UI image and a text of a million
// pixels. They cover the screen without the renderer asking for memory by their size.
TEST_F(DrawTest, HugeSpritesImagesAndTextsCoverTheScreenWithoutHugeTextures) {
    open();
    e.assets().addFont({"Body", kFontFile});
    camera(Color(0, 0, 0));
    solid("red", {255, 0, 0, 255});
    solid("green", {0, 255, 0, 255});
    GameObject* big = e.createObject("Big");
    auto* r = big->addComponent<SpriteRenderer>();
    r->sprite = "red";
    r->size = {1e6f, 1e6f};
    GameObject* scaled = e.createObject("Scaled");
    scaled->setLocalScale({1e6f, 1e6f, 1});
    scaled->setPosition({0, 0, -1});
    auto* s = scaled->addComponent<SpriteRenderer>();
    s->sprite = "green";
    s->sortingOrder = 1;
    GameObject* turned = e.createObject("Turned");
    turned->setLocalRotation(Quaternion::euler({0, 0, 30}));
    auto* tr = turned->addComponent<SpriteRenderer>();
    tr->sprite = "red";
    tr->size = {1e6f, 1e6f};
    tr->sortingOrder = -2;
    mesh("Cube", {0, 0, 5}, {1e6f, 1e6f, 1e6f}, Color(1, 0, 0));
    GameObject* c = canvas();
    solid("white", {255, 255, 255, 255});
    image(c, {-5e5f, 640, 1e6f, 1e6f}, Color(0, 0, 1), "white");  // the top half
    auto* t = element(c, {0, 0, 720, 200})->addComponent<UIText>();
    t->text = "Huge";
    t->font = "Body";
    t->fontSize = 1e6f;
    draw();
    EXPECT_TRUE(at(360, 900, {0, 0, 255}));
    EXPECT_TRUE(at(5, 300, kGreen)) << "the scaled sprite, over the wide one";
    s->sortingOrder = -1;
    draw();
    EXPECT_TRUE(at(700, 300, kRed));
}

TEST_F(DrawTest, ReadPixelsGivesTheExactFrameBottomRowFirst) {
    open(360, 640);
    camera();
    GameObject* ui = canvas();                   // scale 0.5 at this size
    image(ui, {0, 0, 720, 20}, Color(1, 0, 0));  // the bottom 10 pixels
    std::vector<unsigned char> v;
    EXPECT_FALSE(frontend->readPixels(0, 0, 1, 1, v)) << "nothing drawn yet";
    draw();
    ASSERT_TRUE(frontend->readPixels(0, 0, 1, 20, v));
    ASSERT_EQ(v.size(), 80u);
    EXPECT_EQ((std::array<int, 4>{v[0], v[1], v[2], v[3]}), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(v[9 * 4], 255);
    EXPECT_EQ(v[10 * 4], 0);
    EXPECT_EQ(v[10 * 4 + 2], 255);
    EXPECT_TRUE(frontend->readPixels(0, 0, 360, 640, v));
    EXPECT_EQ(v.size(), 360u * 640 * 4);
    for (auto [x, y, w, h] : {std::array<int, 4>{0, 0, 361, 1}, {0, 630, 1, 11}, {-1, 0, 1, 1}, {5, 5, 0, 1}})
        EXPECT_FALSE(frontend->readPixels(x, y, w, h, v)) << x << " " << y << " " << w << " " << h;
}

// The temporary name of earlier builds was predictable; a link planted under it (or any
// name) is never written through: the screenshot goes to its own new file only.
TEST_F(DrawTest, ScreenshotNeverWritesThroughALinkPlantedUnderItsTemporaryName) {
    open();
    camera();
    draw();
    const fs::path victim = dir / "victim", planted = dir / (".shot.png.tmp" + std::to_string(getpid()));
    std::ofstream(victim) << "not a screenshot";
    fs::create_symlink(victim, planted);
    std::string error;
    ASSERT_TRUE(frontend->screenshot((dir / "shot.png").string(), error)) << error;
    EXPECT_EQ(testpng::size((dir / "shot.png").string()), std::make_pair(720, 1280));
    std::ifstream in(victim);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a screenshot");
    EXPECT_TRUE(fs::is_symlink(planted));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".shot.png.tmp-"), std::string::npos) << "left behind";
}

// Files the front end holds open (fonts) are close-on-exec, so a link opener started
// while the game runs does not inherit them.
TEST_F(DrawTest, FontsAreHeldCloseOnExec) {
    if (!fs::exists(kFontFile)) GTEST_SKIP() << "no " << kFontFile;
    e.assets().addFont({"Body", kFontFile});
    open();
    camera();
    UIText* text = element(canvas(), {100, 600, 520, 120})->addComponent<UIText>();
    text->text = "Hello";
    text->fontSize = 60;
    draw();
    const std::string font = fs::canonical(kFontFile).string();
    int held = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec).string() != font) continue;
        ++held;
        const int flags = ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
        EXPECT_TRUE(flags >= 0 && (flags & FD_CLOEXEC)) << "descriptor " << entry.path().filename();
    }
    EXPECT_GT(held, 0) << "the font is held open while it is used";
}

TEST_F(DrawTest, ScreenshotWritesTheFrameAsAPngOfTheScreenSize) {
    open();
    camera();
    solid("red", {255, 0, 0, 255});
    GameObject* ui = canvas();
    image(ui, {0, 0, 360, 640}, Color(1, 1, 1), "red");
    image(ui, {500, 1000, 100, 100}, Color(0, 1, 0, 0.5f));
    std::string path = (dir / "shot.png").string();
    std::string error;
    EXPECT_FALSE(frontend->screenshot(path, error)) << "nothing drawn yet";
    draw();
    {
        std::ofstream old(path);
        old << "an older file, replaced";
    }
    ASSERT_TRUE(frontend->screenshot(path, error)) << error;
    EXPECT_EQ(testpng::size(path), std::make_pair(720, 1280));
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"red.png", "shot.png"})) << "no temporary file left";

    EXPECT_FALSE(frontend->screenshot((dir / "missing" / "shot.png").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // The PNG drawn back full-screen in another engine shows the same pixels.
    std::vector<unsigned char> original, copy;
    ASSERT_TRUE(frontend->readPixels(0, 0, 720, 1280, original));
    Engine other;
    Sprite shot;
    shot.name = "shot";
    shot.file = path;
    shot.width = 720;
    shot.height = 1280;
    other.assets().addSprite(shot);
    GameObject* c = other.createObject("Canvas");
    c->addComponent<Canvas>();
    GameObject* full = other.createObject("Full", c);
    auto* rt = full->addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    full->addComponent<UIImage>()->sprite = "shot";
    FrontendOptions o;
    o.headless = true;
    auto second = Frontend::create(other, o, error);
    ASSERT_TRUE(second) << error;
    second->render();
    ASSERT_TRUE(second->readPixels(0, 0, 720, 1280, copy));
    ASSERT_EQ(original.size(), copy.size());
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < original.size(); ++i)
        if (original[i] != copy[i] && differ++ == 0) first = i;
    EXPECT_EQ(differ, 0u) << "first at byte " << first << ": " << int(original[first]) << " vs " << int(copy[first]);
    EXPECT_EQ(original[(10 * 720 + 10) * 4], 255);              // red sprite
    EXPECT_NEAR(original[(1050 * 720 + 550) * 4 + 1], 128, 1);  // green over blue
    EXPECT_EQ(original[(1200 * 720 + 700) * 4 + 2], 255);       // background
}

TEST_F(DrawTest, MissingArtIsReportedOnceAndSkipped) {
    open();
    camera();
    Sprite s;
    s.name = "gone";
    s.file = (dir / "gone.png").string();
    s.width = s.height = 4;
    e.assets().addSprite(s);
    GameObject* ui = canvas();
    image(ui, {0, 0, 100, 100}, Color(1, 1, 1), "gone");
    image(ui, {200, 0, 100, 100}, Color(1, 1, 1), "never declared");
    draw();
    draw();
    EXPECT_TRUE(at(50, 50, kBlue));
    EXPECT_TRUE(at(250, 50, kBlue));
    EXPECT_EQ(Log::count(LogLevel::Warning), 2u);
    EXPECT_TRUE(Log::contains("gone.png"));
}

TEST(FrontendWindow, NoDisplayIsAOneLineErrorPointingAtTheWayOut) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    Engine e;
    std::string error;
    auto f = Frontend::create(e, FrontendOptions{}, error);
    EXPECT_EQ(f, nullptr);
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

}  // namespace
