#include "foundation/large_memory.h"

#include <sys/mman.h>

#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

namespace vorn {

namespace {

MemoryAdviser memoryAdviser = &::madvise;

}  // namespace

MemoryAdviser setMemoryAdviser(MemoryAdviser adviser)
{
    return std::exchange(memoryAdviser, adviser ? adviser : &::madvise);
}

bool enterMemoryAtOnce(void* start, std::size_t size)
{
#ifdef MADV_POPULATE_WRITE
    if (size == 0) return true;
    // An older system does not know the advice (EINVAL): the pages come at their faults.
    return memoryAdviser(start, size, MADV_POPULATE_WRITE) == 0 || errno != ENOMEM;
#else
    (void)start;
    (void)size;
    return true;
#endif
}

char* mapLargeMemory(std::size_t size)
{
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

namespace {

class KeptMemory {
public:
    static KeptMemory& shared()
    {
        static KeptMemory* kept = new KeptMemory();  // never ends: memory may be let go at exit
        return *kept;
    }

    void keep(char* start, std::size_t size)
    {
        if (largeMemoryIsKept) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (size >= largeMemoryUnit && held_ + size <= keptLargeMemoryLimit) {
#ifdef MADV_FREE
                ::madvise(start, size, MADV_FREE);
#endif
                pieces_.push_back({start, size});
                held_ += size;
                return;
            }
        }
        ::munmap(start, size);
    }

    char* take(std::size_t size)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto best = pieces_.end();
        for (auto it = pieces_.begin(); it != pieces_.end(); ++it)
            if (it->second >= size && (best == pieces_.end() || it->second < best->second)) best = it;
        if (best == pieces_.end()) return nullptr;
        char* start = best->first;
        if (best->second > size) *best = {start + size, best->second - size};
        else pieces_.erase(best);
        held_ -= size;
        return start;
    }

    void giveBack()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [start, size] : pieces_) ::munmap(start, size);
        pieces_.clear();
        held_ = 0;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<char*, std::size_t>> pieces_;
    std::size_t held_ = 0;
};

}  // namespace

void keepLargeMemory(char* start, std::size_t size)
{
    if (start) KeptMemory::shared().keep(start, size);
}

char* takeKeptLargeMemory(std::size_t size) { return KeptMemory::shared().take(size); }

void giveBackKeptLargeMemory() { KeptMemory::shared().giveBack(); }

}  // namespace vorn
