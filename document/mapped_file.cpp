#include "document/mapped_file.h"

#include "foundation/file_item.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace VornDocCore {

std::optional<MappedFile> MappedFile::open(const std::filesystem::path& file, std::string& error)
{
    // The same refusals as every other store read: nothing but a regular file within
    // the read limit. The open does not wait, so a pipe never blocks.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "Could not open \"" + file.string() + "\" for reading: " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (!regular || static_cast<std::uintmax_t>(info.st_size) > vorn::FileItem::maxReadLength) {
        error = "Could not read \"" + file.string() + "\": " +
                (regular ? "it is larger than Vorn reads (1 GB)" : "it is not a file");
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        ::close(fd);
        return MappedFile(nullptr, 0);
    }
    void* p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    const int mapError = errno;
    ::close(fd);
    if (p == MAP_FAILED) {
        error = "Could not read \"" + file.string() + "\": " + std::strerror(mapError);
        return std::nullopt;
    }
    return MappedFile(static_cast<const char*>(p), size);
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_)
{
    other.data_ = nullptr;
    other.size_ = 0;
}

MappedFile::~MappedFile()
{
    if (data_) munmap(const_cast<char*>(data_), size_);
}

}  // namespace VornDocCore
