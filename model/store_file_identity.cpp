#include "model/store_file_identity.h"

#include <sys/stat.h>

#include <functional>
#include <string_view>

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

std::uint64_t hashOf(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

}  // namespace

StoreFileIdentity StoreFileIdentity::of(const std::filesystem::path& path)
{
    StoreFileIdentity identity;
    identity.path = path;
    if (!statusOf(path, identity)) return identity;
    const auto bytes = vorn::FileItem(path).readAll();
    StoreFileIdentity after;
    if (!bytes || !statusOf(path, after) || !sameStatus(identity, after) || bytes->size() != identity.size) {
        // Unreadable, or written meanwhile: no file will ever be taken for this one.
        identity.inode = 0;
        identity.device = 0;
        identity.modified = identity.changed = -1;
        identity.hash = ~hashOf(bytes ? *bytes : std::string());
        identity.size = ~std::uintmax_t{0};
        return identity;
    }
    identity.hash = hashOf(*bytes);
    return identity;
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
    const auto bytes = vorn::FileItem(target).readAll();
    return bytes && bytes->size() == size && hashOf(*bytes) == hash;
}

}  // namespace VornDocCore
