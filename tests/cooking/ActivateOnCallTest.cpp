// A station's call switches its waiting behaviour on (and another off); sending the station
// off stage switches it off again.
#include "cooking/ActivateOnCall.h"
#include "tests/cooking/KitchenFixture.h"

using namespace kitchen;

namespace {

class ActivateOnCallTest : public KitchenTest {};

TEST_F(ActivateOnCallTest, CallSwitchesOnAndOffAndLeavingSwitchesOff) {
    ASSERT_TRUE(load(R"({"name": "Station", "components": [
        {"type": "ActivateOnCall", "activate": [{"ref": "Rub"}], "deactivate": [{"ref": "Old"}]}]},
      {"name": "Rub", "active": false}, {"name": "Old"})"));
    GameObject* station = find("Station");
    // An inactive object is not found by path; the behaviour's own reference reaches it.
    GameObject *rub = station->getComponent<ActivateOnCall>()->activate.at(0), *old = find("Old");
    frame();
    e.sendMessage(station, "InitiateObject");
    EXPECT_TRUE(rub->activeSelf());
    EXPECT_FALSE(old->activeSelf());
    e.sendMessage(station, "Leave");
    EXPECT_FALSE(rub->activeSelf());
    EXPECT_FALSE(old->activeSelf());
}

}  // namespace
