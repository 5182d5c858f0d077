// Painting the mask: discs clipped at the picture's edges and corners, the half-open disc,
// the secondary press covering again over the primary's disc, exact white alone hiding,
// and a mask of another size refused.
#include "masks/BitmapMask.h"

#include <climits>

#include "platform/render/SpriteRenderer.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

constexpr int kSide = 64;  // 0.64 world units at 100 pixels a unit

std::shared_ptr<Texture> filled(int w, int h, Pixel32 p) {
    auto t = std::make_shared<Texture>(w, h);
    for (int i = 0; i < w * h; ++i) t->data()[i] = p;
    return t;
}

class BitmapMaskTest : public KitchenTest {
protected:
    // The picture is opaque red with its pixel (x, y) marked in green and blue, so a shown
    // pixel tells where it came from.
    void loadPainter(int maskSide = kSide, Pixel32 maskFill = {255, 255, 255, 255}) {
        auto picture = std::make_shared<Texture>(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) picture->data()[x + y * kSide] = {200, uint8_t(x), uint8_t(y), 255};
        Sprite p{"plate_picture", "", kSide, kSide};
        p.texture = picture;
        e.assets().addSprite(p);
        Sprite m{"plate_mask", "", maskSide, maskSide};
        m.texture = filled(maskSide, maskSide, maskFill);
        e.assets().addSprite(m);
        ASSERT_TRUE(load(R"({"name": "Plate", "components": [{"type": "SpriteRenderer"},
            {"type": "BitmapMask", "spriteTexture": "plate_picture", "maskedTexture": "plate_mask", "diameter": 10}]})"));
        painter = find("Plate")->getComponent<BitmapMask>();
        frame();
    }
    // Whether pixel (X, Y) of the shown sprite shows the picture (else it is transparent).
    bool shows(int x, int y) {
        Pixel32 p = painter->image()->texture->pixel32(x, y);
        if (p.a == 0) return false;
        EXPECT_EQ(p, (Pixel32{200, uint8_t(x), uint8_t(y), 255})) << x << ", " << y;
        return true;
    }
    int shownCount() {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) n += shows(x, y);
        return n;
    }
    // The pixels of a disc of radius R about (CX, CY) over the half-open square, within the picture.
    static int discCount(int cx, int cy, int r) {
        int n = 0;
        for (int y = std::max(cy - r, 0); y < std::min(cy + r, kSide); ++y)
            for (int x = std::max(cx - r, 0); x < std::min(cx + r, kSide); ++x)
                n += (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
        return n;
    }
    BitmapMask* painter = nullptr;
};

TEST_F(BitmapMaskTest, DiscsAreClippedAtEveryEdgeAndCornerAndHalfOpen) {
    loadPainter();
    ASSERT_NE(painter->image(), nullptr);
    EXPECT_EQ(shownCount(), 0);  // an all-white mask hides everything
    EXPECT_TRUE(near({find("Plate")->getComponent<SpriteRenderer>()->size.x, 0, 0}, {0.64f, 0, 0}));
    const Color black(0, 0, 0, 1);
    struct Case {
        int x, y;
    } cases[] = {{0, 0}, {kSide - 1, kSide - 1}, {0, kSide - 1}, {kSide - 1, 0}, {-4, 20}, {20, kSide + 4}, {-40, -40}};
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        painter->ChangePixels(c.x, c.y, 11, black);  // odd: the radius rounds down to 5
        expected += discCount(c.x, c.y, 5);
        EXPECT_EQ(shownCount(), expected);
    }
    EXPECT_TRUE(shows(0, 0));
    EXPECT_TRUE(shows(kSide - 1, kSide - 1));
    painter->ChangePixels(32, 32, 10, black);
    EXPECT_TRUE(shows(27, 32));
    EXPECT_FALSE(shows(37, 32));  // the column centre + r is never painted
    EXPECT_FALSE(shows(32, 37));
}

TEST_F(BitmapMaskTest, PrimaryUncoversUnderThePointerAndASecondaryPressCoversAgain) {
    loadPainter();
    // The picture is centred on the world origin: (0, 0) is pixel (32, 32).
    Vector2 centre = screenOf({0, 0, 0});
    pointer::press(e, centre);
    EXPECT_TRUE(shows(32, 32));
    int one = shownCount();
    EXPECT_EQ(one, discCount(32, 32, 5));
    pointer::hold(e, centre);  // held still: the same disc again, nothing more
    EXPECT_EQ(shownCount(), one);
    pointer::hold(e, screenOf({0.1f, 0, 0}));
    EXPECT_TRUE(shows(42, 32));
    // Both buttons in one frame: the black disc first, the white one of 50 over it.
    e.input().setButton(1, true);
    pointer::hold(e, centre);
    e.input().setButton(1, false);
    EXPECT_EQ(shownCount(), 0);
    EXPECT_EQ(painter->maskColors()[32 + 32 * kSide], (Pixel32{255, 255, 255, 255}));
}

// A plate scaled to nearly nothing, a press far off the screen and discs at the ends of the
// int range paint nothing and overflow nothing (the sanitizers fail on any overflow).
TEST_F(BitmapMaskTest, ExtremeScalesPressesAndDiscsPaintNothingAndOverflowNothing) {
    loadPainter();
    find("Plate")->setLocalScale({1e-9f, 1e-9f, 1});
    pointer::press(e, screenOf({0.3f, 0.2f, 0}));
    pointer::release(e, screenOf({0.3f, 0.2f, 0}));
    find("Plate")->setLocalScale({1, 1, 1});
    pointer::press(e, {1e30f, -1e30f});
    pointer::release(e, {1e30f, -1e30f});
    EXPECT_EQ(shownCount(), 0);
    const Color black(0, 0, 0, 1);
    painter->ChangePixels(INT_MAX, INT_MIN, INT_MAX, black);
    painter->ChangePixels(INT_MIN, INT_MAX, INT_MAX, black);
    EXPECT_EQ(shownCount(), 0);
    painter->ChangePixels(32, 32, INT_MAX, black);  // one disc over all of it
    EXPECT_EQ(shownCount(), kSide * kSide);
}

TEST_F(BitmapMaskTest, OnlyExactWhiteHides) {
    loadPainter(kSide, {254, 255, 255, 255});
    EXPECT_EQ(shownCount(), kSide * kSide);
}

TEST_F(BitmapMaskTest, AMaskOfAnotherSizeIsRefusedWithALineNamingBoth) {
    loadPainter(32);
    bool said = false;
    for (const auto& l : Log::lines())
        said |= l.level == LogLevel::Error &&
                l.text == "BitmapMask on \"Plate\": maskedTexture \"plate_mask\" is 32x32 pixels but spriteTexture "
                          "\"plate_picture\" is 64x64; nothing is painted";
    EXPECT_TRUE(said);
    EXPECT_EQ(painter->image(), nullptr);
    pointer::press(e, screenOf({0, 0, 0}));
    painter->ChangePixels(40, 40, 50, Color(0, 0, 0, 1));
    EXPECT_EQ(painter->image(), nullptr);
}

}  // namespace
