#pragma once

// How Vorn's heap is set up at start-up, so that opening a large project does not
// pay for its memory one small page at a time.
//
// Opening a project of 10,000 elements makes some 60 MB of small objects. A fresh
// process gets each new page of its heap from the kernel on first touch, and on a
// virtual machine every such fault is costly: with 4 KB pages the first open of a
// project took six times as long as opening it again in the same process. glibc's
// allocator can ask for transparent huge pages (2 MB each) for its heap, but only
// through the "glibc.malloc.hugetlb" tunable, which the dynamic loader reads from the
// environment when the process starts. Calls made at run time (mallopt for the growth
// step, madvise on the heap) would reach only the part of the heap that exists when
// they are made, not its later growth nor the heaps of other threads. So the start-up
// step sets the tunable and executes the program once more (about a millisecond of
// loading), and the second start puts the environment back as it was, so that
// programs Vorn starts (the compiler, the built product) see exactly the environment
// Vorn was given.

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Call first thing in main(), before any thread starts. Where the kernel offers
// transparent huge pages and the user has not chosen the allocator's huge-page
// setting, executes the program again with huge pages switched on and the heap
// growing in large steps. Does nothing more when that cannot be done (no huge
// pages, no /proc, exec failing, a sanitizer's allocator in place): the program
// then runs on with ordinary pages.
void prepareMemoryForLargeProjects();

// The pieces of the step above, apart so that they can be checked.
namespace large_project_memory {

// The environment variable that carries the caller's GLIBC_TUNABLES across the
// second start: "0" when it was not set, "1" followed by its value when it was.
inline constexpr const char* kSavedTunablesVariable = "VORN_SAVED_GLIBC_TUNABLES";

// Whether the kernel's setting (the text of
// /sys/kernel/mm/transparent_hugepage/enabled, e.g. "always [madvise] never") lets a
// program ask for huge pages.
bool hugePagesOffered(std::string_view kernelSetting);

// The GLIBC_TUNABLES value to start again with, given the current one (nullptr when
// unset): the current pairs, then those of ours the current value does not set;
// nothing when the current value already chooses the huge-page setting.
std::optional<std::string> tunablesWithHugePages(const char* current);

// After the second start: puts GLIBC_TUNABLES back as the saved variable says and
// removes the saved variable. Answers false, changing nothing, when there is nothing
// saved (this is not the second start).
bool restoreEnvironmentAfterRestart();

// The first start's half: when huge pages are offered and GLIBC_TUNABLES leaves the
// huge-page setting free, saves GLIBC_TUNABLES, sets it as tunablesWithHugePages
// says and executes the program again with its own arguments; answers only when
// that is not done or fails, with the environment as it was.
void startAgainWithHugePages();

}  // namespace large_project_memory
}  // namespace vorn
