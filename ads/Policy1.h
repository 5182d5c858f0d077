#pragma once
// A privacy-policy button for one publisher account: opens that account's page, the
// setting "links.accountPolicy.<account name>" (an http or https address).
#include <span>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

class Policy1 : public engine::Behaviour {
public:
    enum class Acount { Aldrena, Brimoss, Corvitt, Dunmere, Estrova, Fallowick, Gantrel, None };
    friend std::span<const char* const> enumNames(Acount) {
        static constexpr const char* names[] = {"Aldrena", "Brimoss", "Corvitt", "Dunmere",
                                                "Estrova", "Fallowick", "Gantrel", "None"};
        return names;
    }

    // None opens nothing.
    Acount account = Acount::None;

    void PrivacyPolicy();

    // The account's name, or an empty text for None and values outside the enumeration.
    static std::string_view accountName(Acount a);
    static constexpr const char* kLinkPrefix = "links.accountPolicy.";

    static void describe(engine::TypeBuilder<Policy1>& b);
};
