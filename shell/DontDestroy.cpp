/*
 * Passes on the object it is given, not its own.
 */
#include "shell/DontDestroy.h"

#include "platform/core/Engine.h"

bool DontDestroy::created = false;

void DontDestroy::DoNotDestroy(engine::GameObject* obj) { engine().markPersistent(obj); }
