#pragma once

// What a project store file was when its document last read or wrote it. A save
// compares the file on disk with it before writing over the file, so that what
// another program (another Vorn on the same package, say) wrote since is never
// replaced without the user's word.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/file_identity.h"

struct XXH3_state_s;

namespace VornDocCore {

// The hash (StoreFileIdentity::hashOf) of bytes given piece by piece as they are read,
// each piece while it is still in the processor's cache. Throws std::bad_alloc when
// the system has no memory for it.
class StoreBytesHashing {
public:
    StoreBytesHashing();
    ~StoreBytesHashing();
    StoreBytesHashing(const StoreBytesHashing&) = delete;
    StoreBytesHashing& operator=(const StoreBytesHashing&) = delete;

    void add(std::string_view bytes);
    std::uint64_t value() const;

private:
    XXH3_state_s* state_;
};

struct StoreFileIdentity {
    // The file recorded; empty when nothing was read or written yet.
    std::filesystem::path path;
    // The file's status (unknown: there was none).
    vorn::FileIdentity file;
    std::uint64_t hash = 0;  // of the bytes the file held
    // When the status was taken (the system's clock, in nanoseconds): a file whose
    // times are that recent may have been written again within the same tick of the
    // file system's clock, which the times would not show.
    std::int64_t recordedAt = 0;

    // The same for a file read whole once: the status is taken before the read, and
    // afterReading completes it with the length and hash (hashOf) of the bytes read,
    // so that what is recorded is what the reader was given. False when the file was
    // changed since beforeReading (another program wrote or truncated it): then no
    // file on disk will ever be taken for the one recorded.
    static StoreFileIdentity beforeReading(const std::filesystem::path& path);
    static std::uint64_t hashOf(std::string_view bytes);
    bool afterReading(std::uintmax_t bytesRead, std::uint64_t hashRead);

    // The file a save wrote: the one its atomic write renamed into place (as the system
    // told of that file, not of whatever its name leads to afterwards), holding the
    // bytes the writer made. The file is never read back: another program's write
    // after the rename is never recorded as ours.
    static StoreFileIdentity written(const std::filesystem::path& path, const vorn::FileIdentity& renamed,
                                     std::string_view bytes);

    // Whether target may be written without losing what someone else wrote: it is
    // the file recorded, holding the same bytes, or it is missing (there is then
    // nothing to lose). Of a target other than the recorded file (a project read
    // from "database.vbf" saves "database.xml") nothing was seen: it must be missing.
    // With nothing recorded, any target may be written. A target that cannot be
    // looked at or read (a folder that may not be searched) is not taken for missing:
    // false, and cannotTell (when given) says why.
    bool allowsWriting(const std::filesystem::path& target, std::string* cannotTell = nullptr) const;
};

}  // namespace VornDocCore
