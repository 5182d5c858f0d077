#pragma once
// Types shared by the simulated ads mediation package and the simulated ad networks.
#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

// Outcome of a video of the engine ad network.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

enum class BannerPosition { Top, Bottom };
enum class BannerType { Plain, Smart };

// Raised by a simulated network on the calls its "fail" setting names
// (ads.<network>.fail = "show,load,..."), so callers' failure paths run for real.
class AdFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The network names as the mediation package reports them in its advertiser entries.
namespace adnetwork {
inline constexpr const char* AdMob = "Admob";
inline constexpr const char* AppLovin = "AppLovin";
inline constexpr const char* Chartboost = "Chartboost";
inline constexpr const char* EngineAds = "EngineAds";
}  // namespace adnetwork

using AdClosedAction = std::function<void()>;
// completed: the video was watched to the end; advertiser: the network that showed it.
using RewardedAction = std::function<void(bool completed, std::string advertiser)>;
using ShowResultAction = std::function<void(ShowResult)>;

}  // namespace engine
