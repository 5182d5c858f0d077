// Masked sprites on the SDL software renderer (headless) show exactly what the draw list
// composed, stamps added later included; a runtime sprite painted by game code shows its
// pixels after Apply; and the screen reads back into a texture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/sdl/Frontend.h"

using namespace engine;

namespace {

// World (x, y) is screen (360 + 100 x, 640 + 100 y), y up; a 100 x 100 sprite at the
// origin covers screen pixels 310..409 both ways, one texel a pixel.
class MaskDraw : public ::testing::Test {
protected:
    void SetUp() override {
        e.time().setFixedStep(1.f / 60);
        FrontendOptions o;
        o.headless = true;
        std::string error;
        frontend = Frontend::create(e, o, error);
        ASSERT_TRUE(frontend) << error;
        GameObject* cam = e.createObject("Main Camera");
        cam->setPosition({0, 0, -10});
        Camera* c = cam->addComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 6.4f;
        c->backgroundColor = Color(0, 0, 0);

        // A picture with detail in every texel, and a soft disc mask 24 pixels across.
        picture = std::make_shared<Texture>(100, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                picture->SetPixel(x, y, Color::rgba8(x * 2, y * 2, (x * y) % 256, 255));
        auto disc = std::make_shared<Texture>(24, 24);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                float d = std::hypot(static_cast<float>(x) - 11.5f, static_cast<float>(y) - 11.5f);
                disc->SetPixel(x, y, Color(1, 1, 1, clamp01((12 - d) / 3)));
            }
        Sprite s;
        s.name = "disc";
        s.width = s.height = 24;
        s.texture = disc;
        e.assets().addSprite(s);
        stamp = e.createTemplate("Stamp");
        stamp->addComponent<SpriteMask>()->sprite = "disc";

        GameObject* cake = e.createObject("cake");
        renderer = cake->addComponent<SpriteRenderer>();
        renderer->setSprite(Sprite::Create(picture, {0, 0, 100, 100}));
        renderer->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    }
    void frame() {
        e.update(1.f / 60);
        frontend->render();
        e.endFrame();
    }
    // Compares the screen under the sprite with the composed texture the draw list gives,
    // blended over the black background.
    void expectScreenShowsComposition() {
        DrawList list;
        list.build(e);
        Texture* composed = nullptr;
        for (const DrawItem& i : list.items())
            if (i.source == renderer->gameObject()) composed = i.texture;
        ASSERT_TRUE(composed);
        ASSERT_EQ(composed->width(), 100);
        std::vector<unsigned char> screen;
        ASSERT_TRUE(frontend->readPixels(310, 590, 100, 100, screen));
        int worst = 0, shown = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const Pixel32 p = composed->pixel32(x, y);
                const unsigned char* s = &screen[(static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 4];
                const int expect[3] = {p.r * p.a / 255, p.g * p.a / 255, p.b * p.a / 255};
                for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(s[k] - expect[k]));
                if (p.a > 0) ++shown;
            }
        EXPECT_LE(worst, 2);
        EXPECT_GT(shown, 300);
    }

    Engine e;
    std::unique_ptr<Frontend> frontend;
    std::shared_ptr<Texture> picture;
    GameObject* stamp = nullptr;
    SpriteRenderer* renderer = nullptr;
};

TEST_F(MaskDraw, TheScreenShowsWhatTheDrawListComposed) {
    e.instantiate(*stamp, {-0.2f, 0.1f, 0}, Quaternion());
    e.instantiate(*stamp, {0.13f, -0.21f, 0}, Quaternion());
    frame();
    {
        SCOPED_TRACE("first frame");
        expectScreenShowsComposition();
    }
    // A stamp added later reaches the screen through the partial upload.
    e.instantiate(*stamp, {0.25f, 0.3f, 0}, Quaternion());
    frame();
    expectScreenShowsComposition();
    std::vector<unsigned char> px;
    ASSERT_TRUE(frontend->readPixels(385, 670, 1, 1, px));
    EXPECT_GT(px[0] + px[1] + px[2], 0);
}

TEST_F(MaskDraw, APaintedRuntimeSpriteShowsAfterApply) {
    renderer->maskInteraction = SpriteMaskInteraction::None;
    frame();
    std::vector<unsigned char> px;
    ASSERT_TRUE(frontend->readPixels(320, 600, 1, 1, px));
    EXPECT_EQ(px[0], 20);  // texel (10, 10)
    EXPECT_EQ(px[1], 20);
    picture->SetPixels(5, 5, 10, 10, std::vector<Color>(100, Color(1, 1, 1, 1)));
    frame();
    ASSERT_TRUE(frontend->readPixels(320, 600, 1, 1, px));
    EXPECT_EQ(px[0], 20);  // not applied yet
    picture->Apply();
    frame();
    ASSERT_TRUE(frontend->readPixels(320, 600, 1, 1, px));
    EXPECT_EQ(px[0], 255);
    ASSERT_TRUE(frontend->readPixels(330, 600, 1, 1, px));
    EXPECT_EQ(px[0], 40);  // outside the painted block
}

TEST_F(MaskDraw, TheScreenReadsBackIntoATexture) {
    renderer->maskInteraction = SpriteMaskInteraction::None;
    frame();
    Texture shot(e.screenWidth(), e.screenHeight());
    std::string error;
    ASSERT_TRUE(ScreenCapture::ReadPixels(e, 0, 0, e.screenWidth(), e.screenHeight(), shot, 0, 0, error)) << error;
    EXPECT_EQ(shot.GetPixel(320, 600), Color::rgba8(20, 20, 100, 255));
    EXPECT_EQ(shot.GetPixel(10, 10), Color::rgba8(0, 0, 0, 255));
    // The texture's pixels, read in the frame's own format, agree with the plain RGBA read,
    // and a rectangle lands where it is put, cut to the texture.
    std::vector<unsigned char> rgba;
    ASSERT_TRUE(frontend->readPixels(0, 0, e.screenWidth(), e.screenHeight(), rgba));
    size_t differing = 0;
    for (size_t i = 0; i < rgba.size() / 4; ++i) {
        const Pixel32 p = shot.data()[i];
        differing += Pixel32{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]} != p;
    }
    EXPECT_EQ(differing, 0u);
    Texture part(64, 64);
    ASSERT_TRUE(ScreenCapture::ReadPixels(e, 300, 580, 40, 40, part, 40, 10, error)) << error;
    EXPECT_EQ(part.GetPixel(60, 30), shot.GetPixel(320, 600));
    EXPECT_EQ(part.GetPixel(39, 30), Color(0, 0, 0, 0)) << "left of where it was put";
    EXPECT_FALSE(ScreenCapture::ReadPixels(e, 700, 0, 100, 10, shot, 0, 0, error));
    EXPECT_NE(error.find("not on the"), std::string::npos);
    frontend.reset();
    EXPECT_FALSE(ScreenCapture::ReadPixels(e, 0, 0, 1, 1, shot, 0, 0, error));
}

}  // namespace
