// Large buffers: plain pages, and memory let go kept for the next holder.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "foundation/large_memory.h"

namespace { namespace VORN_UNITY_ID {

// The flags /proc/self/smaps gives the mapping that holds at; empty when none does.
std::string mappingFlags(const char* at)
{
    const auto address = reinterpret_cast<std::uintptr_t>(at);
    std::ifstream smaps("/proc/self/smaps");
    bool holds = false;
    for (std::string line; std::getline(smaps, line);) {
        // A mapping's first line starts with its range; the lines of its figures with a name.
        unsigned long from = 0, to = 0;
        if (line.find('-') < line.find(' ') && std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2)
            holds = from <= address && address < to;
        else if (holds && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

// Memory advised for huge pages is filled from the system's largest free blocks, which
// a virtual machine may have handed back to its host: large memory asks nothing of the
// kind, and its pages come as the system gives any others.
TEST(LargeMemory, IsNotAdvisedForHugePages)
{
    constexpr std::size_t size = 8 * vorn::largeMemoryUnit;
    char* memory = vorn::mapLargeMemory(size);
    ASSERT_NE(memory, nullptr);
    memory[0] = 1;
    memory[size - 1] = 1;
    const std::string flags = mappingFlags(memory);
    ::munmap(memory, size);
    ASSERT_FALSE(flags.empty()) << "no mapping of the memory in /proc/self/smaps";
    EXPECT_EQ((flags + " ").find(" hg "), std::string::npos) << flags;
}

// Memory let go serves the next holder of as much, cut from the smallest kept piece
// that holds it, up to the process's limit; under the address checker none is kept.
TEST(LargeMemory, MemoryLetGoServesTheNextHolderWithinTheLimit)
{
    using namespace vorn;
    giveBackKeptLargeMemory();
    constexpr std::size_t unit = largeMemoryUnit;
    char* small = mapLargeMemory(2 * unit);
    char* large = mapLargeMemory(4 * unit);
    ASSERT_TRUE(small && large);
    keepLargeMemory(large, 4 * unit);
    keepLargeMemory(small, 2 * unit);
    char* beyond = mapLargeMemory(keptLargeMemoryLimit);
    ASSERT_TRUE(beyond);
    keepLargeMemory(beyond, keptLargeMemoryLimit);  // past the limit: given back
    char* piece = takeKeptLargeMemory(3 * unit);
    char* twice = takeKeptLargeMemory(2 * unit);
    if (!largeMemoryIsKept) {
        EXPECT_EQ(piece, nullptr);
        EXPECT_EQ(twice, nullptr);
        return;
    }
    EXPECT_EQ(piece, large) << "the smallest piece that holds three units";
    EXPECT_EQ(twice, small);
    EXPECT_EQ(takeKeptLargeMemory(2 * unit), nullptr) << "one unit of the larger piece is left";
    char* last = takeKeptLargeMemory(unit);
    EXPECT_EQ(last, large + 3 * unit);
    EXPECT_EQ(takeKeptLargeMemory(unit), nullptr) << "nothing past the limit was kept";
    keepLargeMemory(piece, 3 * unit);
    keepLargeMemory(twice, 2 * unit);
    keepLargeMemory(last, unit);
    giveBackKeptLargeMemory();
}
} }  // namespace
