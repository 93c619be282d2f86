/*
 * Input is a cursor moving over a view of bytes; output hands bytes on to another stream and
 * counts them. Text and eight-byte reads go through readView, which clips the request to what
 * remains and advances the cursor, while readByte steps it directly. On the output side writeByte
 * and writeUInt64 end in write, so one counter covers them. The two functions at the end define
 * the byte order both sides share.
 */
#include "foundation/binary_stream.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace vorn {

std::shared_ptr<BinaryInputStream> BinaryInputStream::openFile(const std::filesystem::path& path, std::string* error)
{
    std::error_code ec;
    // With an error_code the test does not throw: a path that cannot be examined counts as no
    // folder, and the open below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        if (error) *error = "Cannot read \"" + path.string() + "\": it is a folder.";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "Cannot open \"" + path.string() + "\" for reading.";
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "Reading \"" + path.string() + "\" failed.";
        return nullptr;
    }
    return std::make_shared<BinaryInputStream>(std::move(bytes));
}

std::shared_ptr<BinaryInputStream> BinaryInputStream::over(std::string_view bytes)
{
    auto stream = std::make_shared<BinaryInputStream>();
    stream->bytes_ = bytes;
    return stream;
}

std::string_view BinaryInputStream::readView(std::uint64_t count)
{
    const std::uint64_t n = std::min(count, remaining());
    std::string_view out;
    // After setPosition beyond the end, substr would throw; n is 0 then, so it is skipped.
    if (n != 0) out = bytes_.substr(static_cast<std::size_t>(position_), static_cast<std::size_t>(n));
    position_ += n;
    return out;
}

std::string BinaryInputStream::read(std::uint64_t count) { return std::string(readView(count)); }

std::optional<unsigned char> BinaryInputStream::readByte()
{
    if (eof()) return std::nullopt;
    return static_cast<unsigned char>(bytes_[static_cast<std::size_t>(position_++)]);
}

std::optional<std::uint64_t> BinaryInputStream::readUInt64()
{
    // Checked before reading, as readView would consume a short tail: with 5 bytes left the
    // position stays put.
    if (remaining() < 8) return std::nullopt;
    return readUInt64LE(readView(8));
}

void BinaryOutputStream::write(std::string_view bytes)
{
    if (!target_) throw NilObjectException("BinaryOutputStream.write");
    target_->write(bytes);
    written_ += bytes.size();
}

void BinaryOutputStream::writeByte(unsigned char byte)
{
    const char c = static_cast<char>(byte);
    write(std::string_view(&c, 1));
}

void BinaryOutputStream::writeUInt64(std::uint64_t value)
{
    std::string bytes;
    appendUInt64LE(bytes, value);
    write(bytes);
}

void appendUInt64LE(std::string& out, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

std::uint64_t readUInt64LE(std::string_view eightBytes)
{
    std::uint64_t value = 0;
    const std::size_t n = std::min<std::size_t>(eightBytes.size(), 8);
    // The cast through unsigned char keeps bytes from 0x80 up from sign-extending over the higher
    // ones. Missing bytes count as zero: 02 01 gives 258.
    for (std::size_t i = 0; i < n; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(eightBytes[i])) << (8 * i);
    return value;
}

}  // namespace vorn
