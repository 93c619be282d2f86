#pragma once

// A store file read whole into memory with read(), never mapped: another program may
// truncate or rewrite the file while Vorn reads it, and a mapped file that shrinks
// kills the reading process. What was read stays as it was, whatever happens to the
// file; the loader then sees that the file changed while it was read and says so.
//
// A project keeps only what it made of the bytes. Once they are let go, their memory
// goes back to the system at once: they are read into new memory, never into what
// earlier documents let go of (large_memory.h), which is left for the model built from
// them. A zero byte always follows the bytes, as after a std::string's text, so a scan
// may stop at it instead of testing for the end at every byte. The bytes are hashed as
// they are read, piece by piece, so that the store's identity never walks them again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace VornDocCore {

class StoreFileBytes {
public:
    // The file's bytes; nullopt (and error says why, naming the file) when it is not a
    // readable regular file within the read limit, or reading it fails. Throws
    // std::bad_alloc, holding nothing, when the system cannot give memory enough.
    static std::optional<StoreFileBytes> read(const std::filesystem::path& file, std::string& error);

    StoreFileBytes(StoreFileBytes&& other) noexcept;
    StoreFileBytes& operator=(StoreFileBytes&&) = delete;
    StoreFileBytes(const StoreFileBytes&) = delete;
    ~StoreFileBytes();

    // The bytes read; bytes().data()[bytes().size()] is a zero byte.
    std::string_view bytes() const { return {buffer_ ? buffer_ : "", size_}; }
    // StoreFileIdentity::hashOf(bytes()), taken during the read.
    std::uint64_t hash() const { return hash_; }

    // Memory for the bytes, taken from the system in whole pages.
    struct Buffer {
        char* memory = nullptr;
        std::size_t capacity = 0;
    };

private:
    StoreFileBytes(Buffer buffer, std::size_t size, std::uint64_t hash)
        : buffer_(buffer.memory), capacity_(buffer.capacity), size_(size), hash_(hash)
    {
    }

    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::uint64_t hash_ = 0;
};

}  // namespace VornDocCore
