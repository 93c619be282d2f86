#pragma once

// The memory of one document. Its elements, attribute nodes and attribute records
// are carved out of a few large blocks instead of being asked of the heap one by
// one: a project of 10,000 elements makes some hundred thousand small objects, and
// a process that has just started would pay for each new page they touch. Blocks
// grow as the document does (a reader that knows the size of what it reads asks for
// room up front). Freed objects are kept for reuse by size; the blocks go back to the
// system whole once the document is closed and nothing made from them remains (an
// element still held elsewhere keeps its block), except that large blocks are kept for
// the next document, within the process's limit of kept memory (large_memory.h). Under
// the address checker the blocks are freed with their document, so that a pointer left
// into it is caught rather than reading the next document's data. Larger freed pieces
// (the old room of a list that grew, a reader's table) are cut up again for what comes
// next, so that a growing document does not leave a trail of unused memory.
//
// A document and everything made from its arena live on one thread.
//
// The arena is a memory resource: texts read from a store are placed in it
// (Variant::textIn) as well as the document's nodes.

#include <array>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

namespace VornDocCore {

class DocumentArena final : public std::pmr::memory_resource {
public:
    // A new arena, held by its maker until release().
    static DocumentArena* create();

    DocumentArena(const DocumentArena&) = delete;
    DocumentArena& operator=(const DocumentArena&) = delete;

    // The maker lets go: the arena ends as soon as nothing made from it is left.
    void release();

    // allocate(bytes, alignment) gives room at an alignment of at most that of
    // std::max_align_t; deallocate(p, bytes) gives back what allocate(bytes) answered.

    // A reader's word that about bytes more will be made: when the present block has
    // not that much room, a block large enough for them is made at once, so a large
    // document is made in one block.
    void expect(std::size_t bytes);

    // What the arena holds from the system, and how many of its allocations live.
    std::size_t bytesReserved() const { return reserved_; }
    std::size_t liveAllocations() const { return live_; }
    // The bytes of the allocations that live, each counted as the arena rounds it.
    std::size_t bytesInUse() const { return inUse_; }

private:
    DocumentArena() = default;
    ~DocumentArena() override;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    struct Block {
        char* start;
        std::size_t size;
    };
    void addBlock(std::size_t atLeast);
    void endIfUnused();
    // A piece of size bytes (a multiple of kGrain) cut from a spare piece, or nullptr.
    char* fromSpare(std::size_t size);
    void keepSpare(char* start, std::size_t size);

    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargestKept = 512;

    std::vector<Block> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    std::size_t nextBlockSize_ = 0;
    std::size_t reserved_ = 0;
    std::size_t live_ = 0;
    std::size_t inUse_ = 0;
    bool released_ = false;
    // Freed pieces by size in grains, each holding the next.
    std::array<void*, kLargestKept / kGrain + 1> free_{};
    // Freed pieces larger than kLargestKept, and the unused end of a block left for a
    // new one, the latest last.
    std::vector<Block> spare_;
};

// The standard allocator interface over a document's arena; with no arena it is the
// ordinary heap, for objects made outside any document.
template <class T>
class ArenaAllocator {
public:
    using value_type = T;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    ArenaAllocator() noexcept = default;
    explicit ArenaAllocator(DocumentArena* arena) noexcept : arena_(arena) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(other.arena())
    {
    }

    T* allocate(std::size_t n)
    {
        if (!arena_) return std::allocator<T>().allocate(n);
        return static_cast<T*>(arena_->allocate(n * sizeof(T), alignof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (!arena_) std::allocator<T>().deallocate(p, n);
        else arena_->deallocate(p, n * sizeof(T));
    }

    DocumentArena* arena() const noexcept { return arena_; }

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const noexcept
    {
        return arena_ == other.arena();
    }

private:
    DocumentArena* arena_ = nullptr;
};

// make_shared in an arena (the heap when there is none): object and count together.
template <class T, class... Args>
std::shared_ptr<T> makeInArena(DocumentArena* arena, Args&&... args)
{
    return std::allocate_shared<T>(ArenaAllocator<T>(arena), std::forward<Args>(args)...);
}

}  // namespace VornDocCore
