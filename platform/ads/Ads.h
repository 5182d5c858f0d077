#pragma once
// The simulated ads stack: the mediation package, the ad networks and the service that
// runs them.
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdTypes.h"
#include "platform/ads/AdsMediation.h"
#include "platform/ads/AdsSystem.h"
