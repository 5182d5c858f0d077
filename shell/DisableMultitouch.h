#pragma once
// Switches multi-touch off on its first frame, so every pointer handler sees one touch only.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class DisableMultitouch : public engine::Behaviour {
public:
    void onStart() override;

    static void describe(engine::TypeBuilder<DisableMultitouch>& b) { b.name("DisableMultitouch"); }
};
