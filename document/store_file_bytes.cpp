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
#include <utility>

#include "foundation/file_item.h"

namespace VornDocCore {

namespace {

// The largest buffer kept between reads; a larger one goes back to the system.
constexpr std::size_t keptAtMost = std::size_t(256) << 20;

std::mutex keptLock;
std::unique_ptr<char[]> keptMemory;
std::size_t keptCapacity = 0;

// Room for at least capacity bytes: the kept buffer when it is large enough, else new
// memory, entered in one call when it is large (not at one fault per page as the read
// reaches it).
std::unique_ptr<char[]> room(std::size_t capacity, std::size_t& got)
{
    {
        const std::lock_guard<std::mutex> lock(keptLock);
        if (keptMemory && keptCapacity >= capacity) {
            got = std::exchange(keptCapacity, 0);
            return std::move(keptMemory);
        }
    }
    auto memory = std::make_unique_for_overwrite<char[]>(capacity);
    got = capacity;
#ifdef MADV_POPULATE_WRITE
    if (capacity >= (std::size_t(1) << 20)) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<std::uintptr_t>(memory.get());
        const std::uintptr_t from = (start + page - 1) & ~(page - 1);
        const std::uintptr_t to = (start + capacity) & ~(page - 1);
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    }
#endif
    return memory;
}

void keep(std::unique_ptr<char[]> memory, std::size_t capacity)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under the address checker the memory is freed, so that a text still pointing
    // into a store read earlier is caught, not shown the next store's bytes.
    (void)memory;
    (void)capacity;
#else
    if (!memory || capacity > keptAtMost) return;
    const std::lock_guard<std::mutex> lock(keptLock);
    if (capacity <= keptCapacity) return;
    keptMemory = std::move(memory);
    keptCapacity = capacity;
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
    Buffer buffer;
    buffer.memory = room(static_cast<std::size_t>(info.st_size) + 1, buffer.capacity);
    std::size_t size = 0;
    for (;;) {
        if (size + 1 == buffer.capacity) {
            char probe[4096];
            const ssize_t n = ::read(fd, probe, sizeof probe);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) break;
                error = "Could not read \"" + file.string() + "\": " + std::strerror(errno);
                keep(std::move(buffer.memory), buffer.capacity);
                return std::nullopt;
            }
            if (size + static_cast<std::size_t>(n) > limit) {
                error = "Could not read \"" + file.string() + "\": it is larger than Vorn reads (1 GB)";
                keep(std::move(buffer.memory), buffer.capacity);
                return std::nullopt;
            }
            const std::size_t capacity = std::max(buffer.capacity * 2, size + static_cast<std::size_t>(n) + 1);
            auto larger = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(larger.get(), buffer.memory.get(), size);
            std::memcpy(larger.get() + size, probe, static_cast<std::size_t>(n));
            size += static_cast<std::size_t>(n);
            buffer.memory = std::move(larger);
            buffer.capacity = capacity;
            continue;
        }
        const ssize_t n = ::read(fd, buffer.memory.get() + size, buffer.capacity - 1 - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "Could not read \"" + file.string() + "\": " + std::strerror(errno);
            keep(std::move(buffer.memory), buffer.capacity);
            return std::nullopt;
        }
        if (n == 0) break;
        size += static_cast<std::size_t>(n);
    }
    buffer.memory[size] = '\0';
    return StoreFileBytes(std::move(buffer), size);
}

StoreFileBytes::StoreFileBytes(StoreFileBytes&& other) noexcept
    : buffer_(std::move(other.buffer_)), capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0))
{
}

StoreFileBytes::~StoreFileBytes() { keep(std::move(buffer_), capacity_); }

}  // namespace VornDocCore
