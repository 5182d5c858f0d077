#pragma once
// Plays animation clips authored in the scene data on its object and the object's
// descendants (sprite frames; local position, rotation, scale and colour keys), through a
// controller of states and triggers, with events that call named operations on the
// object's behaviours at a set time of a clip or at its end.
//
// The public operations below are the contract the game's behaviours use; the clip and
// controller data and their evaluation are the animator's own.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace engine {

class Animator : public Behaviour {
public:
    float speed = 1;  // playback speed: 0 holds the current picture, 1 plays

    // Sets the trigger NAME: the first transition of the current state that waits for it
    // takes it (and clears it). Triggers no transition waits for stay set, as on the phone.
    void SetTrigger(std::string name) {
        if (!isTriggerSet(name)) triggers_.push_back(std::move(name));
    }
    void ResetTrigger(std::string name) {
        for (size_t i = 0; i < triggers_.size(); ++i)
            if (triggers_[i] == name) triggers_.erase(triggers_.begin() + static_cast<long>(i--));
    }
    bool isTriggerSet(std::string_view name) const {
        for (const auto& t : triggers_)
            if (t == name) return true;
        return false;
    }

    static void describe(TypeBuilder<Animator>& b) {
        b.name("Animator").field("speed", &Animator::speed).op("SetTrigger", &Animator::SetTrigger).op("ResetTrigger", &Animator::ResetTrigger);
    }

private:
    std::vector<std::string> triggers_;
};

}  // namespace engine
