#pragma once
// Marks the food that is eaten (the cupcake); it has no fields and does nothing itself:
// CreateEatingMasks takes the bites.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class Eat : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<Eat>& b) { b.name("Eat"); }
};
