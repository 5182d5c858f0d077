#pragma once
// A scene for draw list cases: an orthographic camera at z = -10 showing 100 pixels per
// world unit on a 720 x 1280 screen (world (x, y) is screen (360 + 100 x, 640 - 100 y),
// y down), and helpers for sprites over textures of solid colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

namespace rendertest {

using namespace engine;

inline std::shared_ptr<Texture> solidTexture(int w, int h, Pixel32 colour) {
    auto t = std::make_shared<Texture>(w, h);
    std::fill(t->data(), t->data() + static_cast<size_t>(w) * h, colour);
    return t;
}

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() {
        registerPlatformTypes();
        e.setScreenSize(720, 1280);
        GameObject* o = e.createObject("Main Camera");
        o->setTag("MainCamera");
        o->setPosition({0, 0, -10});
        camera = o->addComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 6.4f;
    }

    // A sprite renderer on a new object NAME at AT showing a W x H texture of COLOUR at 100
    // pixels per unit.
    SpriteRenderer* sprite(const std::string& name, Vector3 at, int w = 100, int h = 100,
                           Pixel32 colour = {255, 255, 255, 255}, GameObject* parent = nullptr) {
        GameObject* o = e.createObject(name, parent);
        o->setPosition(at);
        auto* sr = o->addComponent<SpriteRenderer>();
        sr->setSprite(Sprite::Create(solidTexture(w, h, colour), {0, 0, w, h}));
        return sr;
    }
    // Declares an asset sprite NAME over TEXTURE (no file).
    Sprite* assetSprite(const std::string& name, std::shared_ptr<Texture> texture) {
        Sprite s;
        s.name = name;
        s.width = texture->width();
        s.height = texture->height();
        s.texture = std::move(texture);
        return e.assets().addSprite(std::move(s));
    }

    const DrawList& build() {
        list.build(e);
        return list;
    }
    // The names of the objects the items draw, in order (backgrounds and meshes unnamed).
    std::vector<std::string> drawn() {
        build();
        std::vector<std::string> out;
        for (const DrawItem& i : list.items())
            if (i.source && i.kind != DrawKind::Clear) out.push_back(i.source->name());
        return out;
    }
    const DrawItem* itemOf(const std::string& name) const {
        for (const DrawItem& i : list.items())
            if (i.source && i.source->name() == name) return &i;
        return nullptr;
    }

    Engine e;
    Camera* camera = nullptr;
    DrawList list;
};

}  // namespace rendertest
