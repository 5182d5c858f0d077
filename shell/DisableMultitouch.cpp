/*
 * Sets the engine's shared input service and never switches multi-touch back on.
 */
#include "shell/DisableMultitouch.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

void DisableMultitouch::onStart() { engine().input().setMultiTouchEnabled(false); }
