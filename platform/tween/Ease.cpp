/*
 * Converts between easing curves and their names, using the enumerator's value as the index into
 * one table.
 */
#include "platform/tween/Ease.h"

#include <iterator>

namespace engine {
namespace {
// Keep the enum's order: the assert below checks only the count. easeNames() repeats the list by
// hand.
constexpr const char* kNames[] = {
    "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
    "InSine", "OutSine", "InOutSine", "InBack", "OutBack", "OutBounce", "OutElastic",
};
static_assert(std::size(kNames) == static_cast<size_t>(Ease::OutElastic) + 1);
}  // namespace

std::optional<Ease> easeFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i]) return static_cast<Ease>(i);
    return std::nullopt;
}

const char* easeName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    // A value cast from beyond the table gives "?" instead of reading past its end.
    return i < std::size(kNames) ? kNames[i] : "?";
}

const char* easeNames() {
    return "Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, "
           "InBack, OutBack, OutBounce, OutElastic";
}

}  // namespace engine
