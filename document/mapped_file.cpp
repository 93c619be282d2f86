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
        return MappedFile(nullptr, 0, 0);
    }
    // The system fills the rest of the file's last page with zeros; a file that ends
    // on a page's edge gets a page of zeros after it: the file is mapped over the start
    // of a zeroed region one byte longer than the file.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t span = (size / page + 1) * page;
    void* region = mmap(nullptr, span, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void* p = region == MAP_FAILED ? MAP_FAILED
                                   : mmap(region, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE | MAP_FIXED, fd, 0);
    const int mapError = errno;
    ::close(fd);
    if (p == MAP_FAILED) {
        if (region != MAP_FAILED) munmap(region, span);
        error = "Could not read \"" + file.string() + "\": " + std::strerror(mapError);
        return std::nullopt;
    }
    return MappedFile(static_cast<const char*>(p), size, span);
}

MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_), span_(other.span_)
{
    other.data_ = nullptr;
    other.size_ = 0;
    other.span_ = 0;
}

MappedFile::~MappedFile()
{
    if (data_) munmap(const_cast<char*>(data_), span_);
}

}  // namespace VornDocCore
