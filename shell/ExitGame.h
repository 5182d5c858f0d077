#pragma once
// Quits the app when the back key goes down, in any scene that holds it.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class ExitGame : public engine::Behaviour {
public:
    void onUpdate() override;
    static void describe(engine::TypeBuilder<ExitGame>& b) { b.name("ExitGame"); }
};
