/*
 * Supplies the scene names of the easing curves; a name's position is its enumerator's value.
 */
#include "platform/tween/Ease.h"

#include <iterator>

namespace engine {
namespace {
constexpr const char* kNames[] = {
    "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
    "InSine", "OutSine", "InOutSine", "InBack", "OutBack", "OutBounce", "OutElastic",
};
// Catches a missing name (13 + 1 = 14), not two swapped ones.
static_assert(std::size(kNames) == static_cast<size_t>(Ease::OutElastic) + 1);
}  // namespace

std::span<const char* const> enumNames(Ease) { return kNames; }

}  // namespace engine
