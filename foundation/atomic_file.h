#pragma once

// Replacing a file so that it is never seen half-written: the bytes go into a
// temporary file beside the target, and only commit() puts them in its place.
// Every store Vorn writes (project stores, value files, preferences, info.plist)
// goes through here, so a crash or a full disk leaves the old file as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/file_identity.h"
#include "foundation/interfaces.h"

namespace vorn {

// What a write does with a target that is a symbolic link. Inside a project
// package a link is never written through, as it may lead anywhere; the user's
// own preferences file may be a link the user made on purpose.
enum class LinkedTarget { Refuse, Follow };

class AtomicFile : public WritableStream {
public:
    // Opens a temporary file in the target's folder. A target that is a link is
    // refused (nothing is written), or with Follow the file it points to is
    // replaced and the link stays. An existing target's permissions and extended
    // attributes are carried over to the new file.
    explicit AtomicFile(std::filesystem::path target, LinkedTarget links = LinkedTarget::Refuse);
    // Without a successful commit the temporary file is removed and the target
    // is left untouched.
    ~AtomicFile() override;

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // False once anything has failed; error() then says what.
    bool good() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::filesystem::path& target() const { return target_; }

    // Buffers the bytes; a failure is remembered and later writes are ignored.
    void write(std::string_view bytes) override;

    // Writes out what is buffered, syncs it to disk and renames the temporary
    // file over the target. True when the target now holds exactly what was
    // written; on failure the target is unchanged and the temporary file gone.
    bool commit();
    // After a commit that succeeded: the file it put in place, as the system told it of
    // that very file just after the rename (not of whatever the name leads to by the
    // time anyone looks); unknown when the file changed between its writing and the
    // rename.
    const FileIdentity& renamed() const { return renamed_; }
    // Gives up: removes the temporary file; the target stays as it was.
    void discard();

private:
    bool flushBuffer();
    bool writeOut(std::string_view bytes);
    void fail(const std::string& what, int errnoValue);
    void closeAndRemoveTemp();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    std::string buffer_;
    std::string error_;
    bool finished_ = false;
    FileIdentity renamed_;
};

// Gives the open file to the extended attributes the file at from has (by name, links
// followed), those the system lets it have.
void copyExtendedAttributes(const std::filesystem::path& from, int to);

// Replaces the file at path with bytes through an AtomicFile. On failure the old
// file stays byte for byte and error (when given) names the file and the problem.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr,
                         LinkedTarget links = LinkedTarget::Refuse);

}  // namespace vorn
