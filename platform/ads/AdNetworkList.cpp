// Every simulated network, in the default mediation order. A network is its own file under
// platform/ads/networks/ that defines its maker (an AdNetworkMaker); listing it is one line
// here, X(itsMaker).
#include "platform/ads/AdNetwork.h"

#define AD_NETWORKS(X)       \
    X(makeAdMobNetwork)      \
    X(makeAppLovinNetwork)   \
    X(makeChartboostNetwork) \
    X(makeEngineAdsNetwork)

namespace engine {

#define DECLARE_MAKER(maker) AdNetworkMaker maker;
AD_NETWORKS(DECLARE_MAKER)

std::vector<AdNetworkMaker*>& adNetworkList() {
#define LIST_MAKER(maker) maker,
    static std::vector<AdNetworkMaker*> list{AD_NETWORKS(LIST_MAKER)};
    return list;
}

}  // namespace engine
