#pragma once

// The memory of the syntax trees that one parser builds. A tree is thousands of small
// nodes made one after another and dropped together; carving them from a few large
// blocks spares the allocator a call per node and keeps a tree's nodes side by side.
// Every node made through a NodeAllocator keeps its arena alive, so a tree (or any
// node of it) may outlive the parser; the blocks go with the last node.
//
// The arena is also the memory of the lists inside the nodes (a block's lines, a
// call's arguments, an expression's further terms): a node is only made through an
// allocator of its arena, which keeps the arena alive until the node is gone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

namespace VornCodeCore {

class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Room for bytes at the given alignment; it is given back only with the arena.
    // Inline: a node is made for nearly every word of a body, and most fit the block
    // at hand.
    void* allocate(std::size_t bytes, std::size_t alignment)
    {
        // Alignments are powers of two: the padding is a mask, not a division. A new
        // arena has no block yet: its first request takes one.
        const std::size_t padding =
            static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(next_)) & (alignment - 1);
        if (!next_ || padding + bytes > left_) return allocateInNewBlock(bytes, alignment);
        std::byte* memory = next_ + padding;
        next_ = memory + bytes;
        left_ -= padding + bytes;
        return memory;
    }
    // The arena as the memory of the lists kept inside its nodes.
    std::pmr::memory_resource* listMemory() { return &listMemory_; }

private:
    class ListMemory final : public std::pmr::memory_resource {
    public:
        explicit ListMemory(NodeArena& arena) : arena_(arena) {}

    private:
        void* do_allocate(std::size_t bytes, std::size_t alignment) override { return arena_.allocate(bytes, alignment); }
        // A list that grows leaves its old room behind until the tree goes.
        void do_deallocate(void* /*memory*/, std::size_t /*bytes*/, std::size_t /*alignment*/) override {}
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
        NodeArena& arena_;
    };

    template <class T>
    friend class NodeAllocator;
    // The allocators that refer to the arena; the last one to go deletes it. Trees are
    // made and dropped on one thread, so the count needs no atomic operations (every
    // node's allocator is copied several times as the node is made).
    void retain() { ++users_; }
    void release()
    {
        if (--users_ == 0) destroy();
    }
    // Takes a new block, large enough for bytes at the alignment, and carves them from it.
    void* allocateInNewBlock(std::size_t bytes, std::size_t alignment);
    // Deletes the arena; out of line, as it runs once per tree while release runs
    // inline for every allocator copy.
    void destroy();

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlockSize_ = 4096;
    std::size_t users_ = 0;
    ListMemory listMemory_{*this};
};

template <class T>
class NodeAllocator {
public:
    using value_type = T;

    // An allocator of a new arena of its own.
    NodeAllocator() : arena_(new NodeArena) { arena_->retain(); }
    NodeAllocator(const NodeAllocator& other) : arena_(other.arena_) { arena_->retain(); }
    template <class U>
    NodeAllocator(const NodeAllocator<U>& other) : arena_(other.arena_)
    {
        arena_->retain();
    }
    NodeAllocator& operator=(const NodeAllocator& other)
    {
        other.arena_->retain();
        arena_->release();
        arena_ = other.arena_;
        return *this;
    }
    ~NodeAllocator() { arena_->release(); }

    T* allocate(std::size_t count) { return static_cast<T*>(arena_->allocate(count * sizeof(T), alignof(T))); }
    // The arena as the memory of a list kept inside a node made by this allocator.
    std::pmr::memory_resource* memory() const { return arena_->listMemory(); }
    void deallocate(T* /*memory*/, std::size_t /*count*/) noexcept {}

    template <class U>
    bool operator==(const NodeAllocator<U>& other) const
    {
        return arena_ == other.arena_;
    }

private:
    template <class U>
    friend class NodeAllocator;
    NodeArena* arena_;
};

}  // namespace VornCodeCore
