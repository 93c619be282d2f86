#pragma once

// New anonymous memory for large buffers: a store file read whole, the blocks of a
// document's arena. Huge pages make such memory cheaper to enter (one fault for 2 MB)
// and to walk, but only while the system has whole huge pages free: on a machine whose
// memory is fragmented, a fault in memory advised for them stops to compact memory
// first, which costs more than they save. So they are asked for only when the
// system's free lists hold them, and small pages serve otherwise.

#include <cstddef>
#include <string_view>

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

constexpr std::size_t hugePageSize = std::size_t(2) << 20;

// size bytes (whole pages) of new readable and writable memory, or nullptr when the
// system gives none. Memory of hugePageSize or more starts on a huge page's edge and
// is advised for huge pages when freeHugePagesCover(size). Given back with munmap, or
// with keepLargeMemory.
char* mapLargeMemory(std::size_t size);

// Large memory that its holder let go of, kept for the next one that needs as much: a
// project opened again, or another one, reads its store and builds its model in memory
// the system has entered already, where new memory would have the system clear each
// page first. Kept memory is marked free, so the system takes its pages back whenever it
// runs short, and no more than keptLargeMemoryLimit bytes are kept (a project of some
// 10,000 elements), so that closing a large project gives nearly all its memory back at
// once. Under the address checker nothing is kept (largeMemoryIsKept is false): memory
// let go is unmapped at once, so that a pointer left into it is caught. Any thread may
// call these.
constexpr std::size_t keptLargeMemoryLimit = std::size_t(32) << 20;
constexpr bool largeMemoryIsKept = !VORN_ADDRESS_CHECKER;
// Keeps size bytes at start (from mapLargeMemory), or unmaps them when they are less
// than a huge page or the limit would be passed.
void keepLargeMemory(char* start, std::size_t size);
// size bytes (whole huge pages) from the smallest kept piece that holds them, the rest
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

// Whether the system's free lists hold now, with room to spare, the whole huge pages
// bytes of memory take.
bool freeHugePagesCover(std::size_t bytes);

// How many whole huge pages the free lists hold, as the text of /proc/buddyinfo
// counts them (for each zone, the free blocks of 1, 2, 4, ... pages of pageSize).
std::size_t freeHugePagesIn(std::string_view buddyinfo, std::size_t pageSize);

}  // namespace vorn
