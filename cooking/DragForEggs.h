#pragma once
// The egg: the plainest kitchen tool and usually the first. Dragged onto the bowl it rises
// to `toolUpBowlPos` (1 s), cracks through its `eggLayers` (0.2 s each), its contents
// `materialInBowl` grow to full size while it goes home (0.5 s), then it hands over to
// `nextTool` (unless `isThisLast`) and flies out of view to (50, 50, 50).
// Drag depth 4; the gate covers movement and the drop. Its pulse carries the text id
// "salt", apart from the other tools' shared integer id.
#include <string>
#include <vector>

#include "cooking/DragTool.h"

class DragForEggs : public DragTool {
public:
    static constexpr const char* kPulseId = "salt";
    static constexpr float kDragDepth = 4;

    // The gate.
    bool isDragWork = false;
    // The drop area: its children "BL" and "TR" are the corners.
    engine::GameObject* bowlPostionParent = nullptr;
    // Home, a local position.
    engine::Vector3 oldPosInScene;
    InitDelegate initDelegate;
    engine::GameObject* nextTool = nullptr;
    std::string nextToolEvent;
    // Starts itself on its first frame.
    bool isIAmFirst = false;
    engine::GameObject* materialInBowl = nullptr;
    engine::Vector3 toolUpBowlPos;
    // At least three crack frames.
    std::vector<engine::GameObject*> eggLayers;
    bool isThisLast = false;

    void InitiateObject();
    void ActivateTheHint() { startPulse(kPulseId); }
    void DeActivateTheHint() { stopPulse(kPulseId); }
    void OutOfTheScene();
    void CallNext();
    engine::Task CrackTheEgg();

    void onCreate() override;
    void onStart() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

    static void describe(engine::TypeBuilder<DragForEggs>& b);

private:
    void startCracking() { startSequence("CrackTheEgg", CrackTheEgg()); }
    // Hides every layer, then shows SHOWN (when it exists; -1 shows none).
    void showLayer(int shown);
};
