#include "model/store_file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <optional>

#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
#define XXH_DISPATCH_DISABLE_REPLACE
#include <xxh_x86dispatch.h>
#endif

#include "foundation/atomic_file.h"
#include "foundation/file_item.h"

namespace VornDocCore {

namespace {

// A store's whole bytes are hashed with the widest vector instructions the processor
// has, which the library picks as it runs; the hash is the same whichever it picks.
#if defined(__x86_64__) || defined(__i386__)
XXH64_hash_t hashOfBytes(const void* data, std::size_t size) { return XXH3_64bits_dispatch(data, size); }
void addToHash(XXH3_state_t* state, const void* data, std::size_t size)
{
    XXH3_64bits_update_dispatch(state, data, size);
}
#else
XXH64_hash_t hashOfBytes(const void* data, std::size_t size) { return XXH3_64bits(data, size); }
void addToHash(XXH3_state_t* state, const void* data, std::size_t size) { XXH3_64bits_update(state, data, size); }
#endif

std::int64_t clockNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return vorn::nanoseconds(now);
}

// How long after a write its file's times may still fail to show a second write: the
// coarsest clock of the file systems a package may lie on (some keep two seconds).
constexpr std::int64_t timesSettleAfter = 2'000'000'000;

// The file's status without its bytes; false when there is no file to look at, and
// then error (when given) holds the system's word why (ENOENT: there is none).
bool statusOf(const std::filesystem::path& path, StoreFileIdentity& identity, int* error = nullptr)
{
    identity.file = vorn::FileIdentity::at(path);
    if (!identity.file.known && error) *error = errno;
    return identity.file.known;
}

struct Contents {
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
};

// The file's length and a hash of its bytes, read through a small buffer: the file is
// looked at once and never held in memory whole. None when it cannot be read, or is
// no file to read whole (a pipe, a device, one over the reading limit); why (when
// given) then says so.
std::optional<Contents> contentsOf(const std::filesystem::path& path, std::string* why = nullptr)
{
    if (auto reason = vorn::FileItem(path).unreadableReason()) {
        if (why) *why = *reason;
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (why) *why = "it is not a regular file";
        ::close(fd);
        return std::nullopt;
    }
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> hashing(XXH3_createState(), &XXH3_freeState);
    if (!hashing) {
        if (why) *why = std::strerror(ENOMEM);
        ::close(fd);
        return std::nullopt;
    }
    XXH3_64bits_reset(hashing.get());
    Contents contents;
    std::array<unsigned char, 65536> buffer;
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        addToHash(hashing.get(), buffer.data(), static_cast<std::size_t>(got));
        contents.size += static_cast<std::uintmax_t>(got);
    }
    if (got < 0 && why) *why = std::strerror(errno);
    ::close(fd);
    if (got < 0) return std::nullopt;
    contents.hash = XXH3_64bits_digest(hashing.get());
    return contents;
}

// An identity no file on disk matches: the file changed while it was looked at.
void forget(StoreFileIdentity& identity, std::uint64_t hash)
{
    identity.file.inode = 0;
    identity.file.device = 0;
    identity.file.modified = identity.file.changed = -1;
    identity.hash = ~hash;
    identity.file.size = ~std::uintmax_t{0};
}

// Completes an identity whose status was taken before the bytes were read: the file
// must still have that status and the bytes its length, or it was written meanwhile
// and no file will ever be taken for it (false).
bool settle(StoreFileIdentity& identity, const std::optional<Contents>& contents)
{
    StoreFileIdentity after;
    if (!contents || !statusOf(identity.path, after) || !identity.file.sameStatus(after.file) ||
        contents->size != identity.file.size) {
        forget(identity, contents ? contents->hash : ~std::uint64_t{0});
        return false;
    }
    identity.hash = contents->hash;
    return true;
}

}  // namespace

StoreFileIdentity StoreFileIdentity::beforeReading(const std::filesystem::path& path)
{
    StoreFileIdentity identity;
    identity.path = path;
    identity.recordedAt = clockNow();
    statusOf(path, identity);
    return identity;
}

StoreFileIdentity StoreFileIdentity::written(const std::filesystem::path& path, const vorn::FileIdentity& renamed,
                                             std::string_view bytes)
{
    StoreFileIdentity identity;
    identity.path = path;
    identity.recordedAt = clockNow();
    identity.file = renamed;
    identity.file.known = true;
    identity.hash = hashOf(bytes);
    // Written into between the write and the rename, the file holds what nobody knows.
    if (!renamed.known || renamed.size != bytes.size()) forget(identity, identity.hash);
    return identity;
}

std::uint64_t StoreFileIdentity::hashOf(std::string_view bytes)
{
    return hashOfBytes(bytes.data(), bytes.size());
}

StoreBytesHashing::StoreBytesHashing() : state_(XXH3_createState())
{
    if (!state_) throw std::bad_alloc();
    XXH3_64bits_reset(state_);
}

StoreBytesHashing::~StoreBytesHashing() { XXH3_freeState(state_); }

void StoreBytesHashing::add(std::string_view bytes) { addToHash(state_, bytes.data(), bytes.size()); }

std::uint64_t StoreBytesHashing::value() const { return XXH3_64bits_digest(state_); }

bool StoreFileIdentity::afterReading(std::uintmax_t bytesRead, std::uint64_t hashRead)
{
    return !file.known || settle(*this, Contents{bytesRead, hashRead});
}

bool StoreFileIdentity::allowsWriting(const std::filesystem::path& target, std::string* cannotTell) const
{
    if (path.empty()) return true;
    StoreFileIdentity now;
    int error = 0;
    if (!statusOf(target, now, &error)) {
        if (error == ENOENT || error == ENOTDIR) return true;
        if (cannotTell) *cannotTell = std::strerror(error);
        return false;
    }
    if (target != path || !file.known) return false;
    if (now.file.size != file.size) return false;
    // Untouched since: the same file with the same times. The change time is the
    // system's own and cannot be set back; a write of the same length still moves it,
    // unless it came within the same tick of the file system's clock as the times
    // recorded: then only the bytes tell.
    const bool timesSettled = recordedAt - std::max(file.modified, file.changed) > timesSettleAfter;
    if (timesSettled && now.file.sameStatus(file)) return true;
    std::string why;
    const std::optional<Contents> contents = contentsOf(target, &why);
    if (!contents && cannotTell) *cannotTell = why;
    return contents && contents->size == file.size && contents->hash == hash;
}

}  // namespace VornDocCore
