#pragma once
// A real engine at 60 frames a second on a 720 x 1280 screen with one canvas whose units
// are pixels, plus pointer gestures fed between frames.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/UIImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISystem.h"
#include "tests/support/PointerDriver.h"

namespace uitest {

using namespace engine;

class UIFixture : public ::testing::Test {
public:  // tables of cases build scenes through these
    UIFixture() {
        Log::clear();
        e.time().setFixedStep(1.f / 60);
        e.setScreenSize(720, 1280);
        canvasObject = e.createObject("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
    }

    // A UI element whose centre sits at CENTER in canvas units (pixels on this canvas).
    GameObject* element(const std::string& name, Vector2 center, Vector2 size = {100, 100},
                        GameObject* parent = nullptr) {
        GameObject* o = e.createObject(name, parent ? parent : canvasObject);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        return o;
    }
    UIImage* image(const std::string& name, Vector2 center, Vector2 size = {100, 100}, GameObject* parent = nullptr) {
        return element(name, center, size, parent)->addComponent<UIImage>();
    }
    UIButton* button(const std::string& name, Vector2 center, Vector2 size = {100, 100},
                     GameObject* parent = nullptr) {
        GameObject* o = image(name, center, size, parent)->gameObject();
        return o->addComponent<UIButton>();
    }
    // The main camera: orthographic, 5 units above and below the screen's centre, at z = -10.
    Camera* orthographicCamera() {
        GameObject* c = e.createObject("Main Camera");
        c->setTag("MainCamera");
        c->setPosition({0, 0, -10});
        auto* cam = c->addComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 5;
        return cam;
    }
    // Counts the clicks of B in CLICKS.
    static void count(UIButton* b, int& clicks) {
        b->addListener([&clicks] { ++clicks; });
    }

    void press(Vector2 at) { pointer::press(e, at); }
    void hold(Vector2 at) { pointer::hold(e, at); }
    void release(Vector2 at) { pointer::release(e, at); }
    void tap(Vector2 at) {
        press(at);
        release(at);
    }

    Engine e;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// A test name made of TEXT's letters and digits.
inline std::string caseName(std::string_view text) {
    std::string n;
    for (char c : text) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

}  // namespace uitest
