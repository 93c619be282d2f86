#include "document/store_file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "foundation/file_item.h"
#include "foundation/large_memory.h"
#include "model/store_file_identity.h"

namespace VornDocCore {

namespace {

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// The bytes are let go once the model is built from them, while the model lives on: their
// memory goes back to the system at once. (Kept, it would stay resident beside the model
// until the system ran short.)
void giveBack(StoreFileBytes::Buffer buffer)
{
    if (buffer.memory) ::munmap(buffer.memory, buffer.capacity);
}

// Memory of at least capacity bytes, entered at once (the bytes read fill it), or
// nothing when the system has not that much to give. It is never taken from the memory
// kept for documents (large_memory.h): the bytes go back to the system as soon as the
// model is built, so memory they took from there would leave the process with them,
// and the model built next from them would enter as much new memory in its place.
StoreFileBytes::Buffer newBuffer(std::size_t capacity)
{
    const std::size_t size = roundUp(capacity, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
    char* start = vorn::mapLargeMemory(size);
    if (!start) return {};
    // Memory the system has not to give is refused here, where it can be said, rather
    // than at the fault of a page the read fills, which would end Vorn.
    if (!vorn::enterMemoryAtOnce(start, size)) {
        ::munmap(start, size);
        return {};
    }
    return {start, size};
}

// The buffer being filled, given back on every way out but the one that hands it on.
struct HeldBuffer {
    StoreFileBytes::Buffer buffer;
    ~HeldBuffer() { giveBack(buffer); }
};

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
    // is read on, up to the limit. Memory the system cannot give is std::bad_alloc,
    // as for any other allocation; nothing read so far is kept.
    HeldBuffer held{newBuffer(static_cast<std::size_t>(info.st_size) + 1)};
    Buffer& buffer = held.buffer;
    if (!buffer.memory) throw std::bad_alloc();
    // Read and hashed a piece at a time, each piece hashed while the cache still holds it.
    constexpr std::size_t piece = std::size_t(256) << 10;
    StoreBytesHashing hashing;
    std::size_t size = 0;
    for (;;) {
        if (size + 1 == buffer.capacity) {
            char probe[4096];
            const ssize_t n = ::read(fd, probe, sizeof probe);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n == 0) break;
                error = "Could not read \"" + file.string() + "\": " + std::strerror(errno);
                return std::nullopt;
            }
            if (size + static_cast<std::size_t>(n) > limit) {
                error = "Could not read \"" + file.string() + "\": it is larger than Vorn reads (1 GB)";
                return std::nullopt;
            }
            const Buffer larger = newBuffer(std::max(buffer.capacity * 2, size + static_cast<std::size_t>(n) + 1));
            if (!larger.memory) throw std::bad_alloc();
            std::memcpy(larger.memory, buffer.memory, size);
            std::memcpy(larger.memory + size, probe, static_cast<std::size_t>(n));
            hashing.add({probe, static_cast<std::size_t>(n)});
            size += static_cast<std::size_t>(n);
            giveBack(std::exchange(buffer, larger));
            continue;
        }
        const ssize_t n = ::read(fd, buffer.memory + size, std::min(piece, buffer.capacity - 1 - size));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "Could not read \"" + file.string() + "\": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;
        hashing.add({buffer.memory + size, static_cast<std::size_t>(n)});
        size += static_cast<std::size_t>(n);
    }
    buffer.memory[size] = '\0';
    return StoreFileBytes(std::exchange(buffer, {}), size, hashing.value());
}

StoreFileBytes::StoreFileBytes(StoreFileBytes&& other) noexcept
    : buffer_(std::exchange(other.buffer_, nullptr)), capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)), hash_(other.hash_)
{
}

StoreFileBytes::~StoreFileBytes() { giveBack({buffer_, capacity_}); }

}  // namespace VornDocCore
