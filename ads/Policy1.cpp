/*
 * Opens the privacy-policy page of the account chosen in the scene. The field trait turns the
 * scene's text into an enum value; a press turns that value back into the name, adds it to the
 * link prefix and opens the address stored under that key. Both directions use kAccounts, so the
 * table and the enum must keep the same order.
 */
#include "ads/Policy1.h"

#include <array>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

namespace {
constexpr std::array<std::string_view, 7> kAccounts = {"Aldrena", "Brimoss", "Corvitt", "Dunmere",
                                                      "Estrova", "Fallowick", "Gantrel"};
}

// Scenes name the account ("Aldrena" ... "Gantrel", or "None").
template <>
struct engine::FieldTraits<Policy1::Acount> {
    static FieldType type() { return {FieldValue::Kind::String, "", nullptr}; }
    // Returns an empty text on success and otherwise the error, in which case the field keeps its
    // old value.
    static std::string set(Policy1::Acount& f, const FieldValue& v) {
        if (v.kind != FieldValue::Kind::String) return "expected an account name";
        if (v.text == "None") {
            f = Policy1::Acount::None;
            return "";
        }
        for (size_t i = 0; i < kAccounts.size(); ++i)
            if (v.text == kAccounts[i]) {
                // The table index is the enum value: "Corvitt" is found at index 2, which is
                // Acount::Corvitt.
                f = static_cast<Policy1::Acount>(i);
                return "";
            }
        return "unknown account \"" + v.text + "\"";
    }
};

void Policy1::describe(engine::TypeBuilder<Policy1>& b) {
    b.name("Policy1").field("account", &Policy1::account).op("PrivacyPolicy", &Policy1::PrivacyPolicy);
}

std::string_view Policy1::accountName(Acount a) {
    auto i = static_cast<int>(a);
    // None has the value 7, one past the last index 6, so it falls out of range and gives the
    // empty text.
    return i >= 0 && i < static_cast<int>(kAccounts.size()) ? kAccounts[static_cast<size_t>(i)] : std::string_view{};
}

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
