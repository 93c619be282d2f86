#include "foundation/large_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <mutex>
#include <string>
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

namespace {

MemoryFiles memoryFiles;

// What file holds (the system's small files, read whole), or nullopt when it cannot be
// read. Read with read(): no stream machinery for a few lines.
std::optional<std::string> textOf(const std::filesystem::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string text;
    char piece[4096];
    for (ssize_t n; text.size() < (std::size_t(1) << 20) && (n = ::read(fd, piece, sizeof piece)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(piece, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// The first line of file, or nullopt when it cannot be read.
std::optional<std::string> firstLine(const std::filesystem::path& file)
{
    auto text = textOf(file);
    if (text) text->resize(std::min(text->find('\n'), text->size()));
    return text;
}

// Calls f with each line of text.
template <typename F>
void forEachLine(std::string_view text, F f)
{
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        f(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

std::optional<std::size_t> numberIn(std::string_view text)
{
    std::size_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end != text.data() ? std::optional<std::size_t>(n) : std::nullopt;
}

// The number after key (a line "key value") in file, times unit; nullopt when there is none.
std::optional<std::size_t> valueOf(const std::filesystem::path& file, std::string_view key, std::size_t unit = 1)
{
    std::optional<std::size_t> value;
    const auto text = textOf(file);
    forEachLine(text ? std::string_view(*text) : std::string_view(), [&](std::string_view line) {
        if (value || !line.starts_with(key) || line.size() == key.size() ||
            (line[key.size()] != ' ' && line[key.size()] != ':'))
            return;
        std::string_view rest = line.substr(key.size() + 1);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        if (const auto n = numberIn(rest)) value = *n * unit;
    });
    return value;
}

// The room a memory group's folder leaves: its limit less its use, less the file cache
// it would drop first, and the swap the group may still fill (the system's free swap at
// most). nullopt where the folder sets no limit.
struct GroupFiles {
    const char* limit;
    const char* usage;
    const char* inactiveCache;  // the key in memory.stat
    // The group's limit of swap and what it holds there (unified hierarchy), or of its
    // memory and swap together (older controller: swapTogether).
    const char* swapLimit;
    const char* swapUsage;
    bool swapTogether;
};
std::optional<std::size_t> roomInGroup(const std::filesystem::path& folder, const GroupFiles& names,
                                       std::size_t systemSwapFree)
{
    const auto limitText = firstLine(folder / names.limit);
    if (!limitText || *limitText == "max") return std::nullopt;
    const auto limit = numberIn(*limitText);
    const auto usageText = firstLine(folder / names.usage);
    const auto usage = usageText ? numberIn(*usageText) : std::nullopt;
    if (!limit || !usage) return std::nullopt;
    const std::size_t cache = valueOf(folder / "memory.stat", names.inactiveCache).value_or(0);
    const std::size_t used = *usage - std::min(cache, *usage);
    const std::size_t memoryRoom = *limit > used ? *limit - used : 0;
    // A group without a limit of swap of its own swaps as far as the system's swap goes.
    std::size_t swapRoom = systemSwapFree;
    const auto swapLimitText = firstLine(folder / names.swapLimit);
    const auto swapUsageText = firstLine(folder / names.swapUsage);
    const auto swapLimit = swapLimitText ? numberIn(*swapLimitText) : std::nullopt;
    const auto swapUsage = swapUsageText ? numberIn(*swapUsageText) : std::nullopt;
    if (swapLimit && swapUsage) {
        if (names.swapTogether) {
            const std::size_t together = *swapLimit > *limit ? *swapLimit - *limit : 0;
            const std::size_t swapped = *swapUsage > *usage ? *swapUsage - *usage : 0;
            swapRoom = std::min(swapRoom, together > swapped ? together - swapped : 0);
        } else {
            swapRoom = std::min(swapRoom, *swapLimit > *swapUsage ? *swapLimit - *swapUsage : 0);
        }
    }
    return memoryRoom + swapRoom;
}

// The least room that folder and the folders above it, up to root, leave.
std::optional<std::size_t> roomInGroups(const std::filesystem::path& root, std::string_view groupPath,
                                        const GroupFiles& names, std::size_t systemSwapFree)
{
    std::optional<std::size_t> least;
    std::filesystem::path folder = root;
    auto take = [&] {
        if (const auto room = roomInGroup(folder, names, systemSwapFree)) least = std::min(least.value_or(*room), *room);
    };
    take();
    std::string_view rest = groupPath;
    while (!rest.empty()) {
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
        const std::string_view part = rest.substr(0, rest.find('/'));
        rest.remove_prefix(part.size());
        if (part.empty() || part == "." || part == "..") continue;
        folder /= std::string(part);
        take();
    }
    return least;
}

}  // namespace

MemoryFiles setMemoryFiles(MemoryFiles files) { return std::exchange(memoryFiles, std::move(files)); }

std::optional<std::size_t> memoryRoomLeft()
{
    const MemoryFiles files = memoryFiles;
    // Memory the system would swap out to make room counts as room: the process goes on,
    // if more slowly.
    const std::size_t swapFree = valueOf(files.memorySummary, "SwapFree", 1024).value_or(0);
    std::optional<std::size_t> least = valueOf(files.memorySummary, "MemAvailable", 1024);
    if (least) *least += swapFree;
    auto take = [&](std::optional<std::size_t> room) {
        if (room) least = std::min(least.value_or(*room), *room);
    };
    static constexpr GroupFiles unified = {"memory.max", "memory.current", "inactive_file",
                                           "memory.swap.max", "memory.swap.current", false};
    static constexpr GroupFiles legacy = {"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file",
                                          "memory.memsw.limit_in_bytes", "memory.memsw.usage_in_bytes", true};
    // Lines "id:controllers:path": "0::path" for the unified hierarchy (mounted at the
    // root, or under "unified" beside the older controllers), "n:...memory...:path" for
    // the older memory controller.
    const auto groups = textOf(files.processGroups);
    forEachLine(groups ? std::string_view(*groups) : std::string_view(), [&](std::string_view line) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) return;
        std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (line.starts_with("0::")) {
            std::error_code ec;
            const bool hybrid = std::filesystem::is_directory(files.groupsRoot / "unified", ec);
            take(roomInGroups(hybrid ? files.groupsRoot / "unified" : files.groupsRoot, path, unified, swapFree));
            return;
        }
        while (!controllers.empty()) {
            const std::size_t end = std::min(controllers.find(','), controllers.size());
            if (controllers.substr(0, end) == "memory") take(roomInGroups(files.groupsRoot / "memory", path, legacy, swapFree));
            controllers.remove_prefix(std::min(end + 1, controllers.size()));
        }
    });
    return least;
}

}  // namespace vorn
