#pragma once

// Byte streams of the binary project store and the value text writer. 64-bit counts
// are little-endian on every machine, on both the writing and the reading side.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/interfaces.h"

namespace vorn {

// Reads a byte buffer held in memory (usually a whole file), its own or one held
// elsewhere. A read never goes past the end: it answers the bytes that were there, and
// a short fixed-size read answers nothing.
class BinaryInputStream {
public:
    BinaryInputStream() = default;
    explicit BinaryInputStream(std::string bytes) : owned_(std::move(bytes)), bytes_(owned_) {}
    // Reads bytes it does not own (a file already read whole), without copying them:
    // they must outlive the stream.
    static std::shared_ptr<BinaryInputStream> over(std::string_view bytes);

    // The stream may look into its own bytes, so it is never copied or moved.
    BinaryInputStream(const BinaryInputStream&) = delete;
    BinaryInputStream& operator=(const BinaryInputStream&) = delete;

    // The whole file as a stream; nullptr with a message naming the file when it
    // cannot be read.
    static std::shared_ptr<BinaryInputStream> openFile(const std::filesystem::path& path, std::string* error = nullptr);

    std::uint64_t length() const { return bytes_.size(); }
    std::uint64_t position() const { return position_; }
    // Any position is allowed; beyond the end every read answers nothing.
    void setPosition(std::uint64_t position) { position_ = position; }
    bool eof() const { return position_ >= bytes_.size(); }
    std::uint64_t remaining() const { return eof() ? 0 : bytes_.size() - position_; }

    // Up to count bytes from the position, which moves past them.
    std::string read(std::uint64_t count);
    // The same bytes without copying; valid while the stream lives.
    std::string_view readView(std::uint64_t count);
    // One byte, or nothing at the end.
    std::optional<unsigned char> readByte();
    // Eight bytes, least significant first; nothing (position unchanged) when fewer remain.
    std::optional<std::uint64_t> readUInt64();

    std::string_view bytes() const { return bytes_; }

private:
    std::string owned_;
    std::string_view bytes_;
    std::uint64_t position_ = 0;
};

using BinaryInputStreamPtr = std::shared_ptr<BinaryInputStream>;

// Writes bytes and 64-bit counts into a writable stream (a file, a string).
class BinaryOutputStream : public WritableStream {
public:
    explicit BinaryOutputStream(std::shared_ptr<WritableStream> target) : target_(std::move(target)) {}

    void write(std::string_view bytes) override;
    void writeByte(unsigned char byte);
    // Eight bytes, least significant first.
    void writeUInt64(std::uint64_t value);

    // Bytes written so far.
    std::uint64_t position() const { return written_; }
    const std::shared_ptr<WritableStream>& target() const { return target_; }

private:
    std::shared_ptr<WritableStream> target_;
    std::uint64_t written_ = 0;
};

// A writable stream that collects what is written in a string.
class StringStream : public WritableStream {
public:
    StringStream() = default;
    explicit StringStream(std::string initial) : text_(std::move(initial)) {}

    void write(std::string_view bytes) override { text_.append(bytes); }

    const std::string& text() const { return text_; }
    // Hands the collected text over and leaves the stream empty.
    std::string take() { return std::exchange(text_, std::string()); }

private:
    std::string text_;
};

// Little-endian encoding of a 64-bit count, shared by the writers of every store.
void appendUInt64LE(std::string& out, std::uint64_t value);
std::uint64_t readUInt64LE(std::string_view eightBytes);

}  // namespace vorn
