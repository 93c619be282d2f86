#pragma once

// New anonymous memory for large buffers: a store file read whole, the blocks of a
// document's arena. An arena's blocks are taken and kept in whole units of 2 MB, so that
// what one document lets go of fits the next.
//
// It is not advised for huge pages: the system gives memory so advised from its largest
// free blocks, which the system of a virtual machine may have handed back to its host
// while they were free, and then clears each such page through the host's faults.
// Entering 500 MB that way took 4 to 6 seconds of kernel time where small pages took
// 0.2. Whether huge pages serve memory nobody asked them for is the system's own policy.

#include <cstddef>
#include <filesystem>
#include <optional>

// 1 where the address checker is built in, else 0: for the sources that must tell the
// preprocessor (to poison memory of their own, or to keep none).
#if defined(__SANITIZE_ADDRESS__)
#define VORN_ADDRESS_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_ADDRESS_CHECKER 1
#endif
#endif
#ifndef VORN_ADDRESS_CHECKER
#define VORN_ADDRESS_CHECKER 0
#endif

namespace vorn {

constexpr std::size_t largeMemoryUnit = std::size_t(2) << 20;

// size bytes (whole pages) of new readable and writable memory, or nullptr when the
// system gives none. Given back with munmap, or with keepLargeMemory.
char* mapLargeMemory(std::size_t size);

// Large memory that its holder let go of, kept for the next one that needs as much: a
// project opened again, or another one, builds its model in memory the system has
// entered already, where new memory would have the system clear each page first. Kept
// memory is marked free, so the system takes its pages back whenever it runs short, and
// no more than keptLargeMemoryLimit bytes are kept (a project of some 10,000 elements),
// so that closing a large project gives nearly all its memory back at once. Under the
// address checker nothing is kept (largeMemoryIsKept is false): memory let go is
// unmapped at once, so that a pointer left into it is caught. Any thread may call these.
constexpr std::size_t keptLargeMemoryLimit = std::size_t(32) << 20;
constexpr bool largeMemoryIsKept = !VORN_ADDRESS_CHECKER;
// Keeps size bytes at start (from mapLargeMemory), or unmaps them when they are less
// than a unit or the limit would be passed.
void keepLargeMemory(char* start, std::size_t size);
// size bytes (whole units) from the smallest kept piece that holds them, the rest
// of which stays kept; nullptr when none does.
char* takeKeptLargeMemory(std::size_t size);
// Gives every kept piece back to the system.
void giveBackKeptLargeMemory();

// Enters size bytes of new memory at start (whole pages) at once: one call rather than
// a fault at each page. False when the system has not the memory to give, which a
// fault would answer by ending the process: the caller gives the memory back and
// refuses what needed it. True also where the system cannot enter memory ahead (the
// pages are then entered as they are touched).
bool enterMemoryAtOnce(void* start, std::size_t size);

// The call enterMemoryAtOnce makes of the system (madvise); tests put in one that
// answers as a system without memory does. Answers the one it replaces.
using MemoryAdviser = int (*)(void* start, std::size_t size, int advice);
MemoryAdviser setMemoryAdviser(MemoryAdviser adviser);

// How many bytes this process may still take before the system ends it for want of
// memory: the least of the room its memory groups leave (each group's limit less what
// the group uses, less the file cache the system would drop first, and the swap it may
// still fill) and the memory the system says is available with its free swap. nullopt
// when none of them can be read. A limit of address
// space is answered by the system at each request (ENOMEM) and is not counted here; a
// memory group's limit is answered by ending the process, so it must be asked first.
std::optional<std::size_t> memoryRoomLeft();

// Where memoryRoomLeft reads: the process's groups, the folder the groups' files are
// mounted under, the system's memory summary. Tests point them at files of their own.
struct MemoryFiles {
    std::filesystem::path processGroups = "/proc/self/cgroup";
    std::filesystem::path groupsRoot = "/sys/fs/cgroup";
    std::filesystem::path memorySummary = "/proc/meminfo";
};
// Answers the files it replaces.
MemoryFiles setMemoryFiles(MemoryFiles files);

}  // namespace vorn
