/*
 * Gives every network adapter its slots, load timing, fill draws and simulated failures, while the
 * load list and the screen stay with the shared service behind ads_. An adapter makes a slot with
 * newSlot, begins its countdown with startLoad and shows the result through showAd.
 */
#include "platform/ads/AdNetwork.h"

#include "platform/ads/AdsInternal.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace engine {

float AdNetwork::loadDelay() const { return service().numberSetting(ads_.settingKey(settingsName, ".loadDelay"), 2); }

bool AdNetwork::drawFill() const {
    if (shouldFail("load")) return false;
    float rate = service().numberSetting(ads_.settingKey(settingsName, ".fillRate"), 1);
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    // At a rate of 0.3 a draw of 0.25 fills and 0.3 does not. Rates of 1 and above or 0 and below
    // return earlier, without using up a random number.
    return engine().random().value() < rate;
}

bool AdNetwork::shouldFail(std::string_view call) const { return service().shouldFail(settingsName, call); }

void AdNetwork::failIf(std::string_view call) const {
    if (shouldFail(call)) throw AdFailure(name + ": simulated failure of " + std::string(call));
}

AdSlot& AdNetwork::newSlot(bool retryOnNoFill) {
    auto slot = std::make_unique<AdSlot>();
    slot->network = this;
    slot->retryOnNoFill = retryOnNoFill;
    slots_.push_back(std::move(slot));
    // slots_ owns the slot; the service's list borrows its address, which stays valid when slots_
    // grows.
    ads_.loads.push_back(slots_.back().get());
    return *slots_.back();
}

void AdNetwork::startLoad(AdSlot& slot) {
    if (slot.state != AdSlot::State::Empty) return;
    slot.state = AdSlot::State::Loading;
    slot.remaining = loadDelay();
}

bool AdNetwork::showAd(AdKind kind, std::function<void(ShowResult)> done, std::function<void()> onVisit) {
    return ads_.showAd(kind, *this, std::move(done), std::move(onVisit));
}

bool AdNetwork::interstitialCapped() const { return ads_.interstitialCapped(); }
AdsSystem& AdNetwork::service() const { return ads_.engine.ads(); }
Engine& AdNetwork::engine() const { return ads_.engine; }

}  // namespace engine
