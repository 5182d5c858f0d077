#pragma once
// A tool that is placed rather than used (the tray, the baked tin). Dropped on its area it
// settles over 0.5 s at `toopupPos` with `toopupRotation` and `toopupScale`, then tells
// `nextTool` with `nextToolEvent`, its own scene object as the argument. A drop anywhere
// else sends it home over 0.5 s. No hint. It moves only when the pointer moved, at depth 4;
// the area's "BL" and "TR" are looked up afresh at every release.
#include <cstdint>
#include <span>
#include <string>

#include "cooking/DragTool.h"

class DragTray : public DragTool {
public:
    enum class Turn : int32_t { AmIFirst = 0, AmILast = 1, Middle = 2 };
    friend std::span<const char* const> enumNames(Turn) {
        static constexpr const char* names[] = {"AmIFirst", "AmILast", "Middle"};
        return names;
    }
    static constexpr float kDragDepth = 4;

    bool IsDragWork = true;
    engine::Vector3 oldPos;
    engine::Vector3 toopupPos;
    engine::Vector3 toopupScale;
    // Euler angles in degrees.
    engine::Vector3 toopupRotation;
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;
    engine::GameObject* bowlPostionParent = nullptr;
    InitDelegate initDelegate;
    // AmILast has no effect.
    Turn turn = Turn::Middle;

    void InitiateObject();
    void TaskCompleted() { handOver(nextTool, nextToolEvent, gameObject()); }

    void onCreate() override;
    void onStart() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragTray>& b);

private:
    engine::Vector3 currentPosition;
};
