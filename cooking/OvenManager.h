#pragma once
// The oven. Instantiate (a hand-over) shows the tap hint on `ovenHint` and enables the
// oven's BoxCollider2D; a tap on the oven (the press over that collider, or
// OnClickOpenDoor by name) clicks, hides the hint, slides `ovenDoor` open over 0.5 s,
// disables the collider (so further taps do nothing until the next Instantiate) and
// raises opendoorEvent, or logs "Open Door Event is NULL" when nobody listens. OpenDoor
// and OnClickCloseDoor only move the door.
//
// The oven's own object carries the BoxCollider2D, disabled in the scene until Instantiate.
#include "cooking/DragTool.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

class HandHint;

class OvenManager : public engine::Behaviour {
public:
    engine::GameObject* ovenDoor = nullptr;
    HandHint* ovenHint = nullptr;
    engine::Vector3 posOpenOvenDoor;
    engine::Vector3 posCloseOvenDoor;

    int addOpendoorEvent(ToolEvent::Callback c) { return opendoorEvent.add(std::move(c)); }
    void removeOpendoorEvent(int s) { opendoorEvent.remove(s); }

    void Instantiate();
    void OnClickOpenDoor();
    void OpenDoor();
    void OnClickCloseDoor();

    void onCreate() override;
    void onPointerDown() override { OnClickOpenDoor(); }

    static void describe(engine::TypeBuilder<OvenManager>& b);

private:
    void setTappable(bool on);

    ToolEvent opendoorEvent;
};
