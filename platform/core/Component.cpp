/*
 * Carries a component's requests to the engine and scheduler its object belongs to, and gives
 * components their memory. gameObject_ starts null: setEnabled() and the sequence calls check for
 * that, while engine() does not and needs a component that has its object.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SizePool.h"

namespace engine {

void* Component::operator new(std::size_t size) { return componentPool().allocate(size); }

// The virtual destructor makes SIZE that of the actual derived type, matching what allocate() was
// given.
void Component::operator delete(void* p, std::size_t size) noexcept { componentPool().release(p, size); }

Engine& Component::engine() const { return gameObject_->engine(); }

void Component::setEnabled(bool value) {
    // Setting the same value again does nothing, so the engine hears of real changes only.
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) engine().onComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->isTemplate();
}

SequenceHandle Component::startSequence(std::string_view name, Task task) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || gameObject_->isTemplate()) {
        Log::error("Sequence \"" + std::string(name) + "\" could not start: \"" + (gameObject_ ? gameObject_->name() : "") +
                   "\" is inactive");
        return {};
    }
    return engine().scheduler().start(this, name, std::move(task));
}

void Component::stopSequence(std::string_view name) {
    if (gameObject_) engine().scheduler().stop(this, name);
}

void Component::stopSequence(SequenceHandle handle) {
    if (gameObject_) engine().scheduler().stop(handle);
}

void Component::stopAllSequences() {
    if (gameObject_) engine().scheduler().stopAll(this);
}

}  // namespace engine
