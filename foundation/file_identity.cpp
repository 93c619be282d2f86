/*
 * Turns the system's stat records into plain values that can be compared; at() looks a path up and
 * passes a successful result to of().
 */
#include "foundation/file_identity.h"

namespace vorn {

std::int64_t nanoseconds(const struct timespec& t)
{
    // Widened before multiplying, so the product is 64-bit: 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileIdentity FileIdentity::of(const struct stat& info)
{
    return {true,
            static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uintmax_t>(info.st_size),
            nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim),
            static_cast<std::uint64_t>(info.st_nlink)};
}

FileIdentity FileIdentity::at(const std::filesystem::path& path, bool followLinks)
{
    struct stat info {};
    if (path.empty() || (followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0) return {};
    return of(info);
}

}  // namespace vorn
