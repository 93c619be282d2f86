#pragma once

// A store file read where the system already keeps it: mapped, read-only, with every
// page entered at once, so that reading a large project copies nothing and takes no
// page faults one page at a time. The bytes stay valid while the object lives; a
// store is replaced by renaming a new file over it, so the mapped one never changes.
// A zero byte always follows the bytes, as after a std::string's text, so a scan may
// stop at it instead of testing for the end at every byte.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace VornDocCore {

class MappedFile {
public:
    // The file's bytes; nullopt (and error says why, naming the file) when it is not a
    // readable regular file.
    static std::optional<MappedFile> open(const std::filesystem::path& file, std::string& error);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&&) = delete;
    MappedFile(const MappedFile&) = delete;
    ~MappedFile();

    // The file's bytes; bytes().data()[bytes().size()] is a zero byte.
    std::string_view bytes() const { return {data_ ? data_ : "", size_}; }

private:
    MappedFile(const char* data, std::size_t size, std::size_t span) : data_(data), size_(size), span_(span) {}

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    // The length of the mapping: whole pages, at least one byte more than the file.
    std::size_t span_ = 0;
};

}  // namespace VornDocCore
