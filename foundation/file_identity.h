#pragma once

// Which file a name led to, and how it stood then: the one record of a file's status
// that stores, saves and locks compare. Whether a file is the same one is its device
// and inode; its size and times say how it stood, and only the caller knows which of
// them matter (a store's contents are decided by its bytes, never by a time alone).

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

namespace vorn {

// A time of the system's, in nanoseconds since the epoch.
std::int64_t nanoseconds(const struct timespec& t);

struct FileIdentity {
    bool known = false;  // false when there was nothing to look at
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // modification time, in nanoseconds
    std::int64_t changed = 0;   // status change time, in nanoseconds
    std::uint64_t links = 0;    // how many names the file has

    static FileIdentity of(const struct stat& info);
    // The file at path; a link is looked at itself unless followLinks. Unknown when there
    // is nothing there (errno then says why).
    static FileIdentity at(const std::filesystem::path& path, bool followLinks = false);

    // Both name one and the same file.
    bool sameFile(const FileIdentity& other) const
    {
        return known && other.known && device == other.device && inode == other.inode;
    }
    // The same file with the same size and times.
    bool sameStatus(const FileIdentity& other) const
    {
        return known == other.known && device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified && changed == other.changed;
    }
};

}  // namespace vorn
