// Large buffers get huge pages only while the system's free lists hold them.

#include <gtest/gtest.h>

#include "foundation/large_memory.h"

namespace { namespace VORN_UNITY_ID {
using vorn::freeHugePagesIn;

TEST(LargeMemory, CountsTheWholeHugePagesTheFreeListsHold)
{
    // With pages of 4 KB a huge page is a block of order 9; one of order 10 holds two.
    const struct {
        const char* name;
        const char* buddyinfo;
        std::size_t hugePages;
    } cases[] = {
        {"none free", "", 0},
        {"fragmented: only small blocks",
         "Node 0, zone   Normal   4529  36321 115393  38773   8647   3396    769    147      0      0      0\n", 0},
        {"zones added, larger blocks counted whole",
         "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3\n"
         "Node 0, zone    DMA32      2      3      4      2      4      4      1      1      2      2    752\n"
         "Node 0, zone   Normal   4529  36321 115393  38773   8647   3396    769    147      5      6     77\n",
         (1 + 3 * 2) + (2 + 752 * 2) + (6 + 77 * 2)},
        {"no newline at the end", "Node 1, zone   Normal 1 2 3 4 5 6 7 8 9 10 11", 10 + 11 * 2},
        {"a line without a zone is passed over", "something else 1 2 3\nNode 0, zone Normal 0 0 0 0 0 0 0 0 0 4 0\n",
         4},
    };
    for (const auto& c : cases) EXPECT_EQ(freeHugePagesIn(c.buddyinfo, 4096), c.hugePages) << c.name;
    // With pages of 64 KB a huge page of 2 MB is a block of order 5.
    EXPECT_EQ(freeHugePagesIn("Node 0, zone Normal 9 9 9 9 9 3 1\n", 65536), 3u + 2u);
}

// Memory let go serves the next holder of as much, cut from the smallest kept piece
// that holds it, up to the process's limit; under the address checker none is kept.
TEST(LargeMemory, MemoryLetGoServesTheNextHolderWithinTheLimit)
{
    using namespace vorn;
    giveBackKeptLargeMemory();
    constexpr std::size_t huge = hugePageSize;
    char* small = mapLargeMemory(2 * huge);
    char* large = mapLargeMemory(4 * huge);
    ASSERT_TRUE(small && large);
    keepLargeMemory(large, 4 * huge);
    keepLargeMemory(small, 2 * huge);
    char* beyond = mapLargeMemory(keptLargeMemoryLimit);
    ASSERT_TRUE(beyond);
    keepLargeMemory(beyond, keptLargeMemoryLimit);  // past the limit: given back
    char* piece = takeKeptLargeMemory(3 * huge);
    char* twice = takeKeptLargeMemory(2 * huge);
    if (!largeMemoryIsKept) {
        EXPECT_EQ(piece, nullptr);
        EXPECT_EQ(twice, nullptr);
        return;
    }
    EXPECT_EQ(piece, large) << "the smallest piece that holds three huge pages";
    EXPECT_EQ(twice, small);
    EXPECT_EQ(takeKeptLargeMemory(2 * huge), nullptr) << "one huge page of the larger piece is left";
    char* last = takeKeptLargeMemory(huge);
    EXPECT_EQ(last, large + 3 * huge);
    EXPECT_EQ(takeKeptLargeMemory(huge), nullptr) << "nothing past the limit was kept";
    keepLargeMemory(piece, 3 * huge);
    keepLargeMemory(twice, 2 * huge);
    keepLargeMemory(last, huge);
    giveBackKeptLargeMemory();
}
} }  // namespace
