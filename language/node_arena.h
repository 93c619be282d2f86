#pragma once

// The memory of the syntax trees that one parser builds. A tree is thousands of small
// nodes made one after another and dropped together; carving them from a few large
// blocks spares the allocator a call per node and keeps a tree's nodes side by side.
// Every node made through a NodeAllocator keeps its arena alive, so a tree (or any
// node of it) may outlive the parser; the blocks go with the last node.

#include <cstddef>
#include <memory>
#include <vector>

namespace VornCodeCore {

class NodeArena {
public:
    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    // Room for bytes at the given alignment; it is given back only with the arena.
    void* allocate(std::size_t bytes, std::size_t alignment);

private:
    template <class T>
    friend class NodeAllocator;
    // The allocators that refer to the arena; the last one to go deletes it. Trees are
    // made and dropped on one thread, so the count needs no atomic operations (every
    // node's allocator is copied several times as the node is made).
    void retain() { ++users_; }
    void release()
    {
        if (--users_ == 0) delete this;
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t nextBlockSize_ = 4096;
    std::size_t users_ = 0;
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
