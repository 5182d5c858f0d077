/*
 * Plays the egg's part from drag to exit as a chain in which each step starts the next. An
 * accepted drop shuts the gate isDragWork and starts a move whose end launches the CrackTheEgg
 * coroutine; that ends in OutOfTheScene, whose own move ends in CallNext. The gate opens again
 * through InitiateObject.
 */
#include "cooking/DragForEggs.h"

#include "platform/core/ComponentFieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

void DragForEggs::describe(engine::TypeBuilder<DragForEggs>& b) {
    using Self = DragForEggs;
    // The scene's CrackTheEgg is bound to startCracking, because the coroutine only returns a
    // Task, which has to be passed to startSequence.
    b.name("DragForEggs")
        .field("isDragWork", &Self::isDragWork)
        .field("bowlPostionParent", &Self::bowlPostionParent)
        .field("oldPosInScene", &Self::oldPosInScene)
        .field("nextTool", &Self::nextTool)
        .field("nextToolEvent", &Self::nextToolEvent)
        .field("isIAmFirst", &Self::isIAmFirst)
        .field("materialInBowl", &Self::materialInBowl)
        .field("toolUpBowlPos", &Self::toolUpBowlPos)
        .field("eggLayers", &Self::eggLayers)
        .field("isThisLast", &Self::isThisLast)
        .op("InitiateObject", &Self::InitiateObject)
        .op("ActivateTheHint", &Self::ActivateTheHint)
        .op("DeActivateTheHint", &Self::DeActivateTheHint)
        .op("OutOfTheScene", &Self::OutOfTheScene)
        .op("CallNext", &Self::CallNext)
        .op("CrackTheEgg", &Self::startCracking);
}

void DragForEggs::onCreate() {
    findCorners(bowlPostionParent, "bowlPostionParent");
    requireWiring({{"materialInBowl", materialInBowl}});
    if (eggLayers.size() < 3)
        reportWiring("eggLayers holds " + std::to_string(eggLayers.size()) + " crack frames, at least 3 are needed");
}

void DragForEggs::onStart() {
    // An egg that is not first stays shut until a message calls InitiateObject.
    if (isIAmFirst) InitiateObject();
}

void DragForEggs::InitiateObject() {
    engine::Log::info("InitiateObject");
    ActivateTheHint();
    isDragWork = true;
    if (initDelegate) initDelegate();
}

void DragForEggs::onPointerDown() {
    pressed();
    if (isDragWork) DeActivateTheHint();
}

void DragForEggs::onPointerDrag() { followPointer(isDragWork, kDragDepth); }

void DragForEggs::onPointerUp() {
    released();
    if (!isDragWork) return;
    if (!insideDropArea(gameObject()->position())) {
        returnHome(oldPosInScene);
        ActivateTheHint();
        return;
    }
    engine().tweens().localMove(gameObject(), toolUpBowlPos, 1.0f).onComplete(then(&DragForEggs::startCracking));
    isDragWork = false;
    DeActivateTheHint();
}

void DragForEggs::showLayer(int shown) {
    // With three layers, showLayer(1) switches 0 off, 1 on and 2 off. An index past the end hides
    // them all, so a short list gives blank frames instead of a bad access.
    for (size_t i = 0; i < eggLayers.size(); ++i)
        if (eggLayers[i]) eggLayers[i]->setActive(static_cast<int>(i) == shown);
}

// The layers appear at about 0, 0.2 and 0.4 s, the third goes at 0.6 s, and the contents start to
// grow at 0.8 s. That growth is not awaited, so it runs alongside the egg's move home.
engine::Task DragForEggs::CrackTheEgg() {
    for (int frame = 0; frame < 3; ++frame) {
        showLayer(frame);
        co_await engine::WaitSeconds{0.2f};
    }
    if (eggLayers.size() > 2 && eggLayers[2]) eggLayers[2]->setActive(false);
    co_await engine::WaitSeconds{0.2f};
    engine().tweens().localScale(materialInBowl, engine::Vector3::one(), 0.5f);
    OutOfTheScene();
}

void DragForEggs::OutOfTheScene() {
    engine().tweens().localMove(gameObject(), oldPosInScene, 0.5f).onComplete(then(&DragForEggs::CallNext));
}

// The message goes before the last move, so the next tool starts while the egg is home.
void DragForEggs::CallNext() {
    if (!isThisLast) handOver(nextTool, nextToolEvent);
    engine().tweens().localMove(gameObject(), {50, 50, 50}, 0.5f);
}
