#pragma once

// A store file read where the system already keeps it: mapped, read-only, with every
// page entered at once, so that reading a large project copies nothing and takes no
// page faults one page at a time. The bytes stay valid while the object lives; a
// store is replaced by renaming a new file over it, so the mapped one never changes.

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

    std::string_view bytes() const { return {data_, size_}; }

private:
    MappedFile(const char* data, std::size_t size) : data_(data), size_(size) {}

    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace VornDocCore
