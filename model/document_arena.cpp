#include "model/document_arena.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <new>

#include "foundation/large_memory.h"

#if VORN_ADDRESS_CHECKER
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace VornDocCore {

namespace {

constexpr std::size_t kFirstBlock = 64 * 1024;
// Large blocks are made and kept in whole units of large memory.
constexpr std::size_t kLargeUnit = vorn::largeMemoryUnit;
constexpr std::size_t kLargestBlock = 64 * 1024 * 1024;
// How many of the latest spare pieces a request looks through before taking new room.
constexpr std::size_t kSpareSearch = 8;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

#if VORN_ADDRESS_CHECKER
// Under the address checker a block is the checker's own heap memory: freed with its
// document, it is held back from reuse for a while and every read of it is reported,
// so a pointer left into a closed document never reads the next document's data.
char* mapBlock(std::size_t size)
{
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
}
#else
// Anonymous memory of size bytes (see large_memory.h).
char* mapBlock(std::size_t size)
{
    char* start = vorn::mapLargeMemory(size);
    if (!start) throw std::bad_alloc();
    return start;
}
#endif

}  // namespace

DocumentArena* DocumentArena::create() { return new DocumentArena(); }

DocumentArena::~DocumentArena()
{
    // The large blocks are kept for the next document (see large_memory.h).
    for (const Block& block : blocks_) {
#if VORN_ADDRESS_CHECKER
        ASAN_UNPOISON_MEMORY_REGION(block.start, block.size);
        __lsan_unregister_root_region(block.start, block.size);
        std::free(block.start);
#else
        vorn::keepLargeMemory(block.start, block.size);
#endif
    }
}

void DocumentArena::release()
{
    released_ = true;
    endIfUnused();
}

void DocumentArena::endIfUnused()
{
    if (released_ && live_ == 0) delete this;
}

void DocumentArena::expect(std::size_t bytes)
{
    const std::size_t room = static_cast<std::size_t>(end_ - next_);
    if (bytes <= room) return;
    addBlock(std::min(bytes, kLargestBlock));
}

void DocumentArena::keepSpare(char* start, std::size_t size)
{
#if VORN_ADDRESS_CHECKER
    // Under the address checker nothing is handed out twice.
    (void)start;
    (void)size;
#else
    if (size > kLargestKept) {
        spare_.push_back({start, size});
    } else if (size > 0) {
        *reinterpret_cast<void**>(start) = free_[size / kGrain];
        free_[size / kGrain] = start;
    }
#endif
}

char* DocumentArena::fromSpare(std::size_t size)
{
    const std::size_t searched = std::min(spare_.size(), kSpareSearch);
    for (std::size_t i = spare_.size(); i > spare_.size() - searched; --i) {
        Block& piece = spare_[i - 1];
        if (piece.size < size) continue;
        char* p = piece.start;
        piece.start += size;
        piece.size -= size;
        if (piece.size <= kLargestKept) {
            const Block rest = piece;
            spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(i - 1));
            keepSpare(rest.start, rest.size);
        }
        return p;
    }
    return nullptr;
}

void DocumentArena::addBlock(std::size_t atLeast)
{
    std::size_t size = std::max({nextBlockSize_, kFirstBlock, atLeast});
    // A block of half a unit or more is made whole ones, which a later document can take
    // again once this one lets them go.
    if (size >= kLargeUnit / 2) size = roundUp(size, kLargeUnit);
    char* start = vorn::largeMemoryIsKept && size >= kLargeUnit ? vorn::takeKeptLargeMemory(size) : nullptr;
    if (!start) start = mapBlock(size);
    blocks_.push_back({start, size});
    // What is left of the present block serves later requests.
    if (next_ != end_) keepSpare(next_, static_cast<std::size_t>(end_ - next_));
    reserved_ += size;
#if VORN_ADDRESS_CHECKER
    ASAN_POISON_MEMORY_REGION(start, size);
    // The leak checker looks through the block for what its objects hold on the heap.
    __lsan_register_root_region(start, size);
#endif
    next_ = start;
    end_ = start + size;
    // Each block twice the last, up to a limit: a large document needs few of them.
    nextBlockSize_ = std::min(size * 2, kLargestBlock);
}

void* DocumentArena::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (alignment > kGrain) throw std::bad_alloc();
    const std::size_t size = roundUp(std::max<std::size_t>(bytes, 1), kGrain);
    void* p = nullptr;
    const std::size_t cls = size / kGrain;
    if (size <= kLargestKept && free_[cls]) {
        p = free_[cls];
#if VORN_ADDRESS_CHECKER
        ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
        free_[cls] = *static_cast<void**>(p);
    } else if (char* spare = spare_.empty() ? nullptr : fromSpare(size)) {
        p = spare;
#if VORN_ADDRESS_CHECKER
        ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
    } else {
        if (static_cast<std::size_t>(end_ - next_) < size) addBlock(size);
        p = next_;
        next_ += size;
#if VORN_ADDRESS_CHECKER
        ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
    }
    ++live_;
    inUse_ += size;
    return p;
}

void DocumentArena::do_deallocate(void* p, std::size_t bytes, std::size_t /*alignment*/)
{
    if (!p) return;
    const std::size_t size = roundUp(std::max<std::size_t>(bytes, 1), kGrain);
#if VORN_ADDRESS_CHECKER
    // Under the address checker freed pieces are never handed out again, so that a
    // read of a freed object is caught.
    ASAN_POISON_MEMORY_REGION(p, size);
#else
    keepSpare(static_cast<char*>(p), size);
#endif
    --live_;
    inUse_ -= size;
    endIfUnused();
}

}  // namespace VornDocCore

