// Sprite masks: stamped clones of a mask template hide or reveal exactly the masked sprites
// they should (interaction, custom sorting range), with soft edges, and the composed
// texture is redone (and uploaded) only where a stamp came, moved or went.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/SpriteMask.h"
#include "tests/platform/render/RenderFixture.h"

using namespace engine;
using rendertest::RenderFixture;

namespace {

constexpr float kStep = 1.f / 60;

class SpriteMaskTest : public RenderFixture {
protected:
    SpriteMaskTest() {
        e.time().setFixedStep(kStep);
        // A disc 20 pixels across (0.2 world units), full inside radius 8, fading to 0 at 10.
        auto disc = std::make_shared<Texture>(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                float d = std::hypot(static_cast<float>(x) - 9.5f, static_cast<float>(y) - 9.5f);
                disc->SetPixel(x, y, Color(1, 1, 1, clamp01((10 - d) / 2)));
            }
        assetSprite("disc", disc);
        stamp = e.createTemplate("Stamp");
        stamp->addComponent<SpriteMask>()->sprite = "disc";
        parent = e.createObject("MaskParent");
    }
    // A 100 x 100 opaque sprite over world -0.5..0.5: texel (i, j) is at world
    // (-0.5 + (i + 0.5) / 100, -0.5 + (j + 0.5) / 100).
    SpriteRenderer* cake(SpriteMaskInteraction interaction, int order = 0) {
        SpriteRenderer* sr = sprite("cake", {0, 0, 0}, 100, 100, {200, 100, 50, 255});
        sr->maskInteraction = interaction;
        sr->sortingOrder = order;
        return sr;
    }
    GameObject* stampAt(float x, float y) { return e.instantiate(*stamp, {x, y, 0}, Quaternion(), parent); }
    // The texture the cake is drawn with this frame, or null when it is not drawn.
    Texture* shown() {
        build();
        const DrawItem* item = itemOf("cake");
        return item ? item->texture : nullptr;
    }
    static int alphaAt(Texture* t, int x, int y) { return t->pixel32(x, y).a; }

    GameObject* stamp = nullptr;
    GameObject* parent = nullptr;
};

TEST_F(SpriteMaskTest, InsideShowsOnlyUnderStampsOutsideHidesThere) {
    SpriteRenderer* sr = cake(SpriteMaskInteraction::VisibleInsideMask);
    EXPECT_EQ(shown(), nullptr);  // no mask: nothing of it shows
    stampAt(0, 0);
    stampAt(0.3f, 0.3f);
    Texture* t = shown();
    ASSERT_TRUE(t);
    EXPECT_NE(t, sr->runtimeSprite()->texture.get());
    EXPECT_EQ(alphaAt(t, 50, 50), 255);
    EXPECT_EQ(alphaAt(t, 80, 80), 255);
    EXPECT_EQ(alphaAt(t, 10, 10), 0);
    EXPECT_EQ(alphaAt(t, 50, 75), 0);
    EXPECT_EQ(t->pixel32(50, 50), (Pixel32{200, 100, 50, 255}));  // the sprite's own colour
    // Masks draw nothing themselves.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"cake"}));

    sr->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    t = shown();
    ASSERT_TRUE(t);
    EXPECT_EQ(alphaAt(t, 50, 50), 0);
    EXPECT_EQ(alphaAt(t, 10, 10), 255);

    // A stamp off the sprite touches nothing: the plain sprite is drawn as it is.
    for (GameObject* c : parent->children()) c->setActive(false);
    stampAt(3, 3);
    EXPECT_EQ(shown(), sr->runtimeSprite()->texture.get());
    sr->maskInteraction = SpriteMaskInteraction::None;
    EXPECT_EQ(shown(), sr->runtimeSprite()->texture.get());
}

TEST_F(SpriteMaskTest, ACustomRangeMasksOnlyRenderersSortedWithinIt) {
    auto* mask = stamp->getComponent<SpriteMask>();
    mask->isCustomRangeActive = true;
    mask->backSortingOrder = 2;   // above layer 0 order 2 ...
    mask->frontSortingOrder = 5;  // ... up to order 5
    stampAt(0, 0);
    struct Case {
        int order;
        bool masked;
    };
    for (Case c : {Case{2, false}, Case{3, true}, Case{5, true}, Case{6, false}}) {
        SpriteRenderer* sr = cake(SpriteMaskInteraction::VisibleOutsideMask, c.order);
        Texture* t = shown();
        ASSERT_TRUE(t) << c.order;
        EXPECT_EQ(alphaAt(t, 50, 50), c.masked ? 0 : 255) << "order " << c.order;
        sr->gameObject()->setActive(false);
        e.step(kStep);
    }
    // Layers count first: any order of a higher layer is above the front.
    EXPECT_FALSE(mask->appliesTo(1, -100));
    EXPECT_FALSE(mask->appliesTo(-1, 100));
    EXPECT_TRUE(mask->appliesTo(0, 4));
}

TEST_F(SpriteMaskTest, EdgesAreSoftFollowingTheMasksAlpha) {
    cake(SpriteMaskInteraction::VisibleInsideMask);
    stampAt(0.003f, 0.0f);
    Texture* t = shown();
    ASSERT_TRUE(t);
    // From the centre outwards along a row: full, then falling through values between.
    int previous = 255, between = 0;
    for (int x = 50; x < 64; ++x) {
        int a = alphaAt(t, x, 50);
        EXPECT_LE(a, previous) << x;
        if (a > 0 && a < 255) ++between;
        previous = a;
    }
    EXPECT_GE(between, 2);
    EXPECT_EQ(previous, 0);
}

TEST_F(SpriteMaskTest, OnlyTheFootprintOfANewMovedOrRemovedStampIsRedone) {
    cake(SpriteMaskInteraction::VisibleInsideMask);
    for (int i = 0; i < 30; ++i) stampAt(-0.4f + 0.027f * static_cast<float>(i), -0.3f);
    Texture* t = shown();
    ASSERT_TRUE(t);
    t->takeUpload();
    const std::vector<Color> before = t->GetPixels();
    const uint64_t composed = list.masks().texelsComposed();

    // Nothing changed: nothing is redone.
    shown();
    EXPECT_EQ(list.masks().texelsComposed(), composed);
    EXPECT_TRUE(t->pendingUpload().empty());

    // A new stamp: its footprint only (the disc's 20 x 20 texels and a texel's margin).
    GameObject* extra = stampAt(0.2f, 0.25f);
    EXPECT_EQ(shown(), t);
    const PixelRect area = t->pendingUpload();
    EXPECT_LE(area.width, 22);
    EXPECT_LE(area.height, 22);
    EXPECT_TRUE(area.intersected({60, 65, 20, 20}) == (PixelRect{60, 65, 20, 20}));
    EXPECT_EQ(list.masks().texelsComposed() - composed, static_cast<uint64_t>(area.width * area.height));
    EXPECT_EQ(alphaAt(t, 70, 75), 255);
    t->takeUpload();

    // Moved: the old and the new place.
    extra->setPosition({0.2f, 0.1f, 0});
    shown();
    EXPECT_EQ(alphaAt(t, 70, 75), 0);
    EXPECT_EQ(alphaAt(t, 70, 60), 255);
    EXPECT_LE(t->takeUpload().height, 22 + 15);

    // Removed: back to what it was.
    e.destroy(extra);
    e.step(kStep);
    shown();
    EXPECT_EQ(t->GetPixels(), before);
    EXPECT_LE(t->takeUpload().width, 22);
}

TEST_F(SpriteMaskTest, AGroupMovingAsOneIsNotComposedAgainButAMaskOutsideItIs) {
    // The cake and its stamps under one root; one stamp stands outside it.
    GameObject* group = e.createObject("Group");
    cake(SpriteMaskInteraction::VisibleInsideMask)->gameObject()->setParent(group);
    parent->setParent(group);
    for (int i = 0; i < 10; ++i) stampAt(-0.3f + 0.06f * static_cast<float>(i), 0.1f);
    Texture* t = shown();
    ASSERT_TRUE(t);
    t->takeUpload();
    const std::vector<Color> before = t->GetPixels();
    const uint64_t composed = list.masks().texelsComposed();

    // Slid, turned and scaled as one: the same pixels, nothing composed or uploaded.
    group->setPosition({1.7f, -0.9f, 0});
    group->setLocalRotation(Quaternion::euler(0, 0, 30));
    group->setLocalScale({1.5f, 1.5f, 1});
    EXPECT_EQ(shown(), t);
    EXPECT_EQ(list.masks().texelsComposed(), composed);
    EXPECT_TRUE(t->pendingUpload().empty());
    EXPECT_EQ(t->GetPixels(), before);

    // A stamp of another root over the cake: the group moving under it redoes its footprint.
    GameObject* outside = e.instantiate(*stamp, group->transformPoint({0.3f, -0.3f, 0}), Quaternion());
    shown();
    EXPECT_EQ(alphaAt(t, 80, 20), 255);
    t->takeUpload();
    group->setPosition(group->position() + Vector3{0.15f, 0, 0});
    shown();
    EXPECT_GT(list.masks().texelsComposed(), composed);
    EXPECT_EQ(alphaAt(t, 80, 20), 0);
    EXPECT_LE(t->takeUpload().height, 40);
    e.destroy(outside);
}

// A masked sprite out of sight for a while keeps its composed texture, so showing it again
// composes nothing; once the textures kept pass their budget, those out of sight go.
TEST_F(SpriteMaskTest, TexturesOutOfSightAreKeptWithinABudget) {
    SpriteRenderer* small = cake(SpriteMaskInteraction::VisibleInsideMask);
    for (int i = 0; i < 5; ++i) stampAt(-0.3f + 0.12f * static_cast<float>(i), 0);
    Texture* t = shown();
    ASSERT_TRUE(t);
    const uint64_t composed = list.masks().texelsComposed();
    small->gameObject()->setActive(false);
    for (int i = 0; i < 300; ++i) build();
    small->gameObject()->setActive(true);
    EXPECT_EQ(shown(), t);
    EXPECT_EQ(list.masks().texelsComposed(), composed);

    // 1500 x 1500 texels more: past the budget.
    SpriteRenderer* big = sprite("big", {0, 0, 0}, 1500, 1500);
    big->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    build();
    EXPECT_EQ(list.masks().entryCount(), 2u);
    const uint64_t withBig = list.masks().texelsComposed();
    small->gameObject()->setActive(false);
    big->gameObject()->setActive(false);
    for (int i = 0; i < 300; ++i) build();
    EXPECT_EQ(list.masks().entryCount(), 0u);
    small->gameObject()->setActive(true);
    ASSERT_TRUE(shown());
    EXPECT_GT(list.masks().texelsComposed(), withBig);
}

}  // namespace
