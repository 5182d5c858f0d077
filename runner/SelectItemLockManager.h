#pragma once
// A marker on the shop's lock objects; it has no settings and does nothing.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class SelectItemLockManager : public engine::Behaviour {
public:
    static void describe(engine::TypeBuilder<SelectItemLockManager>& b) { b.name("SelectItemLockManager"); }
};
