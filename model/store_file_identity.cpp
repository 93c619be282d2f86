#include "model/store_file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

// The hash is compiled in here, from the header alone.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include "foundation/file_item.h"

namespace VornDocCore {

namespace {

std::int64_t nanoseconds(const struct timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The file's status without its bytes; false when there is no file to look at.
bool statusOf(const std::filesystem::path& path, StoreFileIdentity& identity)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    identity.exists = true;
    identity.size = static_cast<std::uintmax_t>(info.st_size);
    identity.modified = nanoseconds(info.st_mtim);
    identity.changed = nanoseconds(info.st_ctim);
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    return true;
}

bool sameStatus(const StoreFileIdentity& a, const StoreFileIdentity& b)
{
    return a.exists == b.exists && a.size == b.size && a.modified == b.modified && a.changed == b.changed &&
           a.device == b.device && a.inode == b.inode;
}

struct Contents {
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
};

// The file's length and a hash of its bytes, read through a small buffer: the file is
// looked at once and never held in memory whole. None when it cannot be read, or is
// no file to read whole (a pipe, a device, one over the reading limit).
std::optional<Contents> contentsOf(const std::filesystem::path& path)
{
    if (vorn::FileItem(path).unreadableReason()) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    XXH3_state_t hashing;
    XXH3_64bits_reset(&hashing);
    Contents contents;
    std::array<unsigned char, 65536> buffer;
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        XXH3_64bits_update(&hashing, buffer.data(), static_cast<std::size_t>(got));
        contents.size += static_cast<std::uintmax_t>(got);
    }
    ::close(fd);
    if (got < 0) return std::nullopt;
    contents.hash = XXH3_64bits_digest(&hashing);
    return contents;
}

// Completes an identity whose status was taken before the bytes were read: the file
// must still have that status and the bytes its length, or it was written meanwhile
// and no file will ever be taken for it.
void settle(StoreFileIdentity& identity, const std::optional<Contents>& contents)
{
    StoreFileIdentity after;
    if (!contents || !statusOf(identity.path, after) || !sameStatus(identity, after) ||
        contents->size != identity.size) {
        identity.inode = 0;
        identity.device = 0;
        identity.modified = identity.changed = -1;
        identity.hash = contents ? ~contents->hash : 0;
        identity.size = ~std::uintmax_t{0};
        return;
    }
    identity.hash = contents->hash;
}

}  // namespace

StoreFileIdentity StoreFileIdentity::of(const std::filesystem::path& path)
{
    StoreFileIdentity identity = beforeReading(path);
    if (identity.exists) settle(identity, contentsOf(path));
    return identity;
}

StoreFileIdentity StoreFileIdentity::beforeReading(const std::filesystem::path& path)
{
    StoreFileIdentity identity;
    identity.path = path;
    statusOf(path, identity);
    return identity;
}

std::uint64_t StoreFileIdentity::hashOf(std::string_view bytes)
{
    return XXH3_64bits(bytes.data(), bytes.size());
}

void StoreFileIdentity::afterReading(std::uintmax_t bytesRead, std::uint64_t hashRead)
{
    if (exists) settle(*this, Contents{bytesRead, hashRead});
}

bool StoreFileIdentity::allowsWriting(const std::filesystem::path& target) const
{
    if (path.empty()) return true;
    StoreFileIdentity now;
    if (!statusOf(target, now)) return true;
    if (target != path || !exists) return false;
    if (now.size != size) return false;
    // Untouched since: the same file with the same times. The change time is the
    // system's own and cannot be set back; a write of the same length still moves it.
    if (sameStatus(now, *this)) return true;
    const std::optional<Contents> contents = contentsOf(target);
    return contents && contents->size == size && contents->hash == hash;
}

}  // namespace VornDocCore
