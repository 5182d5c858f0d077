#pragma once
// A world object's entrance: on its first frame it is pushed 50 units the way `direction`
// says (none for `empty`) and, after `delay`, slides back onto its place over `time`.
// MoveFromToOrignalPos slides it onto wherever it is at that moment.
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class HelperPreTweenSprites : public engine::Behaviour {
public:
    enum class Direction { right = 0, left = 1, up = 2, down = 3, empty = 4 };
    friend std::span<const char* const> enumNames(Direction) {
        static constexpr const char* names[] = {"right", "left", "up", "down", "empty"};
        return names;
    }

    Direction direction = Direction::empty;
    float delay = 1;
    float time = 1;
    // Unused.
    float jumpForce = 10;

    void MoveFromToOrignalPos();

    void onCreate() override;
    void onStart() override;

    static void describe(engine::TypeBuilder<HelperPreTweenSprites>& b);

private:
    engine::Vector3 originalPosObj;
    engine::GameObject* originalPosObjRect = nullptr;  // its own transform
};
