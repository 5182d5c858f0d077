#include "masks/DetermineIsMouseMoving.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

bool DetermineIsMouseMoving::isMouseMoving = false;

void DetermineIsMouseMoving::onUpdate() {
    engine::Input& input = engine().input();
    engine::Vector3 pointer = input.mousePosition();
    // The press frame compares the position with itself, so it always publishes false.
    if (input.getMouseButtonDown(0)) currentMousePos = pointer;
    if (!input.getMouseButton(0)) return;
    isMouseMoving = engine::distance(currentMousePos, pointer) > threshold;
    currentMousePos = pointer;
}
