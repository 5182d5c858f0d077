/*
 * Turns the chosen account into a settings key, looks the address up under it and hands that to
 * the device to open; with no account or no address, nothing opens.
 */
#include "ads/Policy1.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

void Policy1::describe(engine::TypeBuilder<Policy1>& b) {
    b.name("Policy1").field("account", &Policy1::account).op("PrivacyPolicy", &Policy1::PrivacyPolicy);
}

// None has an entry in the names table as well, so it is sorted out here; otherwise PrivacyPolicy
// would look up a key ending in "None".
std::string_view Policy1::accountName(Acount a) { return a == Acount::None ? std::string_view{} : engine::enumName(a); }

void Policy1::PrivacyPolicy() {
    std::string_view name = accountName(account);
    if (name.empty()) return;
    std::string key = kLinkPrefix + std::string(name);
    std::string link = engine().settings().get(key);
    if (link.empty()) {
        engine::Log::warning("No address is set for " + key);
        return;
    }
    engine().device().openURL(link);
}
