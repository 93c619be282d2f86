#include "language/node_arena.h"

#include <algorithm>
#include <cstdint>

namespace VornCodeCore {

namespace {

// Blocks grow from a page to this, so a one-line expression costs little and a long
// body few blocks.
constexpr std::size_t largestBlock = 64 * 1024;

}  // namespace

void NodeArena::destroy() { delete this; }

void* NodeArena::allocate(std::size_t bytes, std::size_t alignment)
{
    // Alignments are powers of two: the padding is a mask, not a division (a node is
    // made for nearly every word of a body).
    auto paddingAt = [alignment](const std::byte* at) {
        return static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(at)) & (alignment - 1);
    };
    std::size_t padding = next_ ? paddingAt(next_) : 0;
    if (!next_ || padding + bytes > left_) {
        const std::size_t size = std::max(nextBlockSize_, bytes + alignment);
        nextBlockSize_ = std::min(nextBlockSize_ * 2, largestBlock);
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        next_ = blocks_.back().get();
        left_ = size;
        padding = paddingAt(next_);
    }
    std::byte* memory = next_ + padding;
    next_ = memory + bytes;
    left_ -= padding + bytes;
    return memory;
}

}  // namespace VornCodeCore
