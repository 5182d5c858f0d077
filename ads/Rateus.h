#pragma once
// The rate-us button: the click sound, then the app's store page (setting "links.rateUs").
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class Rateus : public engine::Behaviour {
public:
    void OnClickRateUs();

    static constexpr const char* kStorePageLink = "links.rateUs";

    static void describe(engine::TypeBuilder<Rateus>& b) { b.name("Rateus").op("OnClickRateUs", &Rateus::OnClickRateUs); }
};
