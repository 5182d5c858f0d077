// A tool's event: subscribers called in subscription order, and changes made while it is
// raised (a subscriber joining, one leaving, even the one being called) taking effect from
// the next raise.
#include <gtest/gtest.h>

#include <string>

#include "cooking/DragTool.h"

namespace {

TEST(ToolEvent, ChangesDuringARaiseTakeEffectFromTheNextOne) {
    ToolEvent event;
    std::string calls;
    int second = 0, late = 0;
    event.add([&] { calls += "a"; });
    second = event.add([&] {
        calls += "b";
        event.remove(second);  // itself, while it runs
        if (!late) late = event.add([&] { calls += "c"; });
    });
    event.add([&] { calls += "d"; });
    event.raise();
    EXPECT_EQ(calls, "abd");
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, "adc");
    event.remove(late);
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, "ad");
    EXPECT_FALSE(event.empty());
}

TEST(ToolEvent, ASubscriberThatJoinsAndLeavesDuringOneRaiseIsNeverCalled) {
    ToolEvent event;
    int calls = 0;
    event.add([&] {
        const int s = event.add([&] { ++calls; });
        event.remove(s);
    });
    event.raise();
    event.raise();
    EXPECT_EQ(calls, 0);
}

}  // namespace
