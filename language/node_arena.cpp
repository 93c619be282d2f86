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

void* NodeArena::allocateInNewBlock(std::size_t bytes, std::size_t alignment)
{
    const std::size_t size = std::max(nextBlockSize_, bytes + alignment);
    nextBlockSize_ = std::min(nextBlockSize_ * 2, largestBlock);
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    next_ = blocks_.back().get();
    left_ = size;
    return allocate(bytes, alignment);
}

}  // namespace VornCodeCore
