#pragma once
// On the ring's collecting trigger and on the finish ring. A cube ("Cube", or "Cube" and a
// copy number after a space) entering bursts, vibrates the device and scores a point and a
// coin; on the finish ring ("EndingRing(Clone)") any entry asks the level manager to decide
// the end and plays the cheer, whether the level is won or lost.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class cusPlayerColliderController : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider* other) override;

    // The first space-separated word of an object's name: "Cube 12" gives "Cube".
    static std::string_view firstWord(std::string_view name) { return name.substr(0, name.find(' ')); }

    static void describe(engine::TypeBuilder<cusPlayerColliderController>& b) {
        b.name("cusPlayerColliderController");
    }
};
