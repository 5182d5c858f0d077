// Kept lists for walks that may start other walks from inside.
#include <gtest/gtest.h>

#include "platform/core/ScratchLists.h"

using engine::ScratchLists;

// A walk started inside another gets a list of its own, so the outer one's entries stay as
// they were; a list taken again comes back empty with its room kept.
TEST(ScratchLists, NestedWalksKeepApartAndListsComeBackEmptyWithTheirRoom) {
    ScratchLists<int> lists;
    lists.reserve(1, 8);
    const int* outerStorage = nullptr;
    {
        ScratchLists<int>::Lease outer(lists);
        outer->assign({1, 2, 3});
        outerStorage = outer->data();
        {
            ScratchLists<int>::Lease inner(lists);
            EXPECT_TRUE(inner->empty());
            inner->push_back(9);
            EXPECT_GE(inner->capacity(), 8u) << "a deeper list made later gets the room too";
            {
                ScratchLists<int>::Lease deepest(lists);
                deepest->push_back(7);
                EXPECT_NE(deepest->data(), inner->data());
            }
            EXPECT_EQ(*inner, std::vector<int>{9});
        }
        EXPECT_EQ(*outer, (std::vector<int>{1, 2, 3}));
    }
    ScratchLists<int>::Lease again(lists);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(again->data(), outerStorage) << "the first depth's list, reused";
}

// Room made while a walk goes through its list leaves that list where it is (the walk holds
// references into it) and reaches it when it is next taken.
TEST(ScratchLists, RoomMadeDuringAWalkLeavesItsListInPlace) {
    ScratchLists<int> lists;
    const int* walked = nullptr;
    {
        ScratchLists<int>::Lease outer(lists);
        outer->push_back(1);
        walked = outer->data();
        const int& first = outer->front();
        lists.reserve(4, 1000);
        EXPECT_EQ(outer->data(), walked);
        EXPECT_EQ(first, 1);
        ScratchLists<int>::Lease inner(lists);
        EXPECT_GE(inner->capacity(), 1000u);
    }
    ScratchLists<int>::Lease again(lists);
    EXPECT_GE(again->capacity(), 1000u);
}
