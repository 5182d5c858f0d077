// clampedInt: toward zero like a cast inside the range, the nearest end past it (infinities
// too), the low end for NaN, and exact at the ends of the 64-bit range, where a double
// cannot hold the largest integer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Math.h"

using engine::clampedInt;

namespace {

TEST(ClampedInt, SaturatesWhereACastWouldBeUndefined) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int expected;
    } cases[] = {
        {2.9, 2},          {-2.9, -2},        {0, 0},
        {1e10, INT32_MAX}, {-1e10, INT32_MIN}, {kInf, INT32_MAX},
        {-kInf, INT32_MIN}, {kNaN, INT32_MIN}, {2147483647.5, INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(clampedInt(c.v), c.expected) << c.v;
    EXPECT_EQ(clampedInt(1e30, 0, 1000), 1000);
    EXPECT_EQ(clampedInt(-5.0, 0, 1000), 0);
    EXPECT_EQ(clampedInt(kNaN, 1, 1000), 1);
    EXPECT_EQ(clampedInt(999.99, 0, 1000), 999);
    EXPECT_EQ(clampedInt<int64_t>(9.3e18), INT64_MAX);
    EXPECT_EQ(clampedInt<int64_t>(std::ldexp(1.0, 63)), INT64_MAX);
    EXPECT_EQ(clampedInt<int64_t>(-std::ldexp(1.0, 63)), INT64_MIN);
    EXPECT_EQ(clampedInt<uint8_t>(300.0), 255);
    EXPECT_EQ(clampedInt<uint8_t>(-3.0), 0);
}

}  // namespace
