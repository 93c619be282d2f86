#include "document/store_file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "foundation/file_item.h"

namespace VornDocCore {

namespace {

// The largest buffer kept between reads; a larger one goes back to the system.
constexpr std::size_t keptAtMost = std::size_t(256) << 20;
constexpr std::size_t hugePage = std::size_t(2) << 20;

std::mutex keptLock;
StoreFileBytes::Buffer kept;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

void giveBack(StoreFileBytes::Buffer buffer)
{
    if (buffer.memory) ::munmap(buffer.memory, buffer.capacity);
}

// New memory of at least capacity bytes, entered at once; a large one starts on a huge
// page's edge and is advised for huge pages, so that it is entered in a few faults
// rather than one for each small page.
StoreFileBytes::Buffer newBuffer(std::size_t capacity)
{
    const bool large = capacity >= hugePage / 2;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t size = large ? roundUp(capacity, hugePage) : roundUp(capacity, page);
    const std::size_t asked = large ? size + hugePage : size;
    void* p = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(p);
    if (large) {
        char* aligned = reinterpret_cast<char*>(roundUp(reinterpret_cast<std::uintptr_t>(start), hugePage));
        if (aligned > start) ::munmap(start, static_cast<std::size_t>(aligned - start));
        if (start + asked > aligned + size) ::munmap(aligned + size, static_cast<std::size_t>(start + asked - aligned - size));
        start = aligned;
#ifdef MADV_HUGEPAGE
        ::madvise(start, size, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
        ::madvise(start, size, MADV_POPULATE_WRITE);
#endif
    }
    return {start, size};
}

// Room for at least capacity bytes: the kept buffer when it is large enough, else new
// memory.
StoreFileBytes::Buffer room(std::size_t capacity)
{
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        if (kept.memory && kept.capacity >= capacity) return std::exchange(kept, {});
    }
    return newBuffer(capacity);
}

void keep(StoreFileBytes::Buffer buffer)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under the address checker the memory is given back, so that a text still pointing
    // into a store read earlier is caught, not shown the next store's bytes.
    giveBack(buffer);
#else
    if (!buffer.memory) return;
    if (buffer.capacity > keptAtMost) return giveBack(buffer);
    const std::lock_guard<std::mutex> lock(keptLock);
    if (buffer.capacity <= kept.capacity) return giveBack(buffer);
    giveBack(std::exchange(kept, buffer));
#endif
}

}  // namespace

std::optional<StoreFileBytes> StoreFileBytes::read(const std::filesystem::path& file, std::string& error)
{
    // The same refusals as every other store read: nothing but a regular file within
    // the read limit. The open does not wait, so a pipe never blocks.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "Could not open \"" + file.string() + "\" for reading: " + std::strerror(errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    constexpr std::uintmax_t limit = vorn::FileItem::maxReadLength;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || static_cast<std::uintmax_t>(info.st_size) > limit) {
        error = "Could not read \"" + file.string() + "\": " +
                (regular ? "it is larger than Vorn reads (1 GB)" : "it is not a file");
        return std::nullopt;
    }
    // Room for the bytes and the zero after them. A file that grows while it is read
    // is read on, up to the limit.
    Buffer buffer = room(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t size = 0;
    for (;;) {
        if (size + 1 == buffer.capacity) {
            char probe[4096];
            const ssize_t n = ::read(fd, probe, sizeof probe);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) break;
                error = "Could not read \"" + file.string() + "\": " + std::strerror(errno);
                keep(buffer);
                return std::nullopt;
            }
            if (size + static_cast<std::size_t>(n) > limit) {
                error = "Could not read \"" + file.string() + "\": it is larger than Vorn reads (1 GB)";
                keep(buffer);
                return std::nullopt;
            }
            const Buffer larger = newBuffer(std::max(buffer.capacity * 2, size + static_cast<std::size_t>(n) + 1));
            std::memcpy(larger.memory, buffer.memory, size);
            std::memcpy(larger.memory + size, probe, static_cast<std::size_t>(n));
            size += static_cast<std::size_t>(n);
            keep(std::exchange(buffer, larger));
            continue;
        }
        const ssize_t n = ::read(fd, buffer.memory + size, buffer.capacity - 1 - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "Could not read \"" + file.string() + "\": " + std::strerror(errno);
            keep(buffer);
            return std::nullopt;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    buffer.memory[size] = '\0';
    return StoreFileBytes(std::move(buffer), size);
}

StoreFileBytes::StoreFileBytes(StoreFileBytes&& other) noexcept
    : buffer_(std::exchange(other.buffer_, nullptr)), capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0))
{
}

StoreFileBytes::~StoreFileBytes() { keep({buffer_, capacity_}); }

}  // namespace VornDocCore
