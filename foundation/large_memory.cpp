#include "foundation/large_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace vorn {

namespace {

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

std::size_t freeHugePagesIn(std::string_view buddyinfo, std::size_t pageSize)
{
    int hugeOrder = 0;
    while ((pageSize << hugeOrder) < hugePageSize) ++hugeOrder;
    std::size_t free = 0;
    while (!buddyinfo.empty()) {
        const std::size_t eol = buddyinfo.find('\n');
        std::string_view line = buddyinfo.substr(0, eol);
        buddyinfo = eol == std::string_view::npos ? std::string_view() : buddyinfo.substr(eol + 1);
        // "Node 0, zone   Normal   4529  36321 ...": the counts follow the zone's name.
        const std::size_t zone = line.find("zone");
        if (zone == std::string_view::npos) continue;
        line.remove_prefix(zone + 4);
        const auto skipSpaces = [&] {
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        };
        skipSpaces();
        while (!line.empty() && line.front() != ' ' && line.front() != '\t') line.remove_prefix(1);
        for (int order = 0;; ++order) {
            skipSpaces();
            std::size_t count = 0;
            const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
            if (error != std::errc() || end == line.data()) break;
            line.remove_prefix(static_cast<std::size_t>(end - line.data()));
            if (order >= hugeOrder && order - hugeOrder < 32) free += count << (order - hugeOrder);
        }
    }
    return free;
}

bool freeHugePagesCover(std::size_t bytes)
{
    std::FILE* info = std::fopen("/proc/buddyinfo", "r");
    if (!info) return false;
    std::string text;
    char piece[1024];
    while (const std::size_t n = std::fread(piece, 1, sizeof piece, info)) text.append(piece, n);
    std::fclose(info);
    const std::size_t free = freeHugePagesIn(text, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
    // Twice what is asked: the system keeps some free memory back, and other
    // programs take their share meanwhile.
    return free >= 2 * (roundUp(bytes, hugePageSize) / hugePageSize);
}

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
    const bool huge = size >= hugePageSize && freeHugePagesCover(size);
    const std::size_t asked = huge ? size + hugePageSize : size;
    void* p = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    char* start = static_cast<char*>(p);
    if (!huge) return start;
    char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), hugePageSize));
    if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
    char* end = aligned + size;
    if (start + asked > end) ::munmap(end, static_cast<std::size_t>(start + asked - end));
#ifdef MADV_HUGEPAGE
    ::madvise(aligned, size, MADV_HUGEPAGE);
#endif
    return aligned;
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
            if (size >= hugePageSize && held_ + size <= keptLargeMemoryLimit) {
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
