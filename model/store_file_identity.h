#pragma once

// What a project store file was when its document last read or wrote it. A save
// compares the file on disk with it before writing over the file, so that what
// another program (another Vorn on the same package, say) wrote since is never
// replaced without the user's word.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace VornDocCore {

struct StoreFileIdentity {
    // The file recorded; empty when nothing was read or written yet.
    std::filesystem::path path;
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // modification time, in nanoseconds
    std::int64_t changed = 0;   // status change time, in nanoseconds
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t hash = 0;     // of the bytes the file held

    // The file at path as it is now, its bytes hashed. A file that changes while it
    // is looked at gives an identity nothing on disk matches.
    static StoreFileIdentity of(const std::filesystem::path& path);

    // The same for a file read whole once: the status is taken before the read, and
    // afterReading completes it with the length and hash (hashOf) of the bytes read,
    // so that what is recorded is what the reader was given.
    static StoreFileIdentity beforeReading(const std::filesystem::path& path);
    static std::uint64_t hashOf(std::string_view bytes);
    void afterReading(std::uintmax_t bytesRead, std::uint64_t hashRead);

    // Whether target may be written without losing what someone else wrote: it is
    // the file recorded, holding the same bytes, or it is missing (there is then
    // nothing to lose). Of a target other than the recorded file (a project read
    // from "database.vbf" saves "database.xml") nothing was seen: it must be missing.
    // With nothing recorded, any target may be written.
    bool allowsWriting(const std::filesystem::path& target) const;
};

}  // namespace VornDocCore
