#pragma once
// The start-up scene's sequence: the loading overlay for 2 s, then the main menu once the
// player has agreed to the consent screen, else the consent screen.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Sequence.h"

class LoadNextScene : public engine::Behaviour {
public:
    // Invoked by the start-up scene (the end of the splash animation).
    void LoadNewLevel();

    static void describe(engine::TypeBuilder<LoadNextScene>& b);

private:
    engine::Task startUp();
};
