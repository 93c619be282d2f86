#include "foundation/file_item.h"

#include "foundation/large_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <system_error>

#include "foundation/ci_text.h"

namespace fs = std::filesystem;

namespace vorn {

namespace {

fs::file_status statusOf(const fs::path& p)
{
    std::error_code ec;
    return fs::symlink_status(p, ec);
}

void setError(std::string* error, const std::string& text)
{
    if (error) *error = text;
}

std::string tooLarge(std::uintmax_t limit)
{
    constexpr std::uintmax_t mb = std::uintmax_t(1) << 20;
    const std::string size = limit >= mb && limit % mb == 0
                                 ? (limit % (mb << 10) == 0 ? std::to_string(limit / (mb << 10)) + " GB"
                                                            : std::to_string(limit / mb) + " MB")
                                 : std::to_string(limit) + " bytes";
    return "it is larger than " + size + ", the most Vorn reads of such a file";
}

// Why a file of this kind and size is not read whole; nullopt when it may be.
std::optional<std::string> unreadableKind(const struct stat& info, std::uintmax_t limit)
{
    if (S_ISDIR(info.st_mode)) return std::string("it is a folder");
    if (!S_ISREG(info.st_mode))
        return std::string(S_ISFIFO(info.st_mode)   ? "it is a pipe"
                           : S_ISSOCK(info.st_mode) ? "it is a socket"
                                                    : "it is a device") +
               ", not a regular file";
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return tooLarge(limit);
    return std::nullopt;
}

}  // namespace

std::string FileItem::absolutePath() const
{
    std::error_code ec;
    fs::path a = fs::absolute(path_, ec);
    return (ec ? path_ : a).lexically_normal().string();
}

std::string FileItem::name() const
{
    // A path that ends in a name needs no normalising: that name is what stays last.
    if (path_.has_filename()) {
        std::string last = path_.filename().string();
        if (last != "." && last != "..") return last;
    }
    fs::path p = path_.lexically_normal();
    // "folder/" normalises to a path with an empty last component.
    if (!p.empty() && !p.has_filename()) p = p.parent_path();
    if (p == p.root_path() && !p.empty()) return p.root_directory().string();
    return p.filename().string();
}

std::optional<FileItem> FileItem::parent() const
{
    fs::path a(absolutePath());
    if (a == a.root_path()) return std::nullopt;
    return FileItem(a.parent_path());
}

FileItem FileItem::child(std::string_view name) const
{
    FileItem exact(path_ / fs::path(std::string(name)));
    if (exact.exists()) return exact;
    for (const FileItem& c : children())
        if (equalsIgnoreCase(c.name(), name)) return c;
    return exact;
}

bool FileItem::exists() const
{
    fs::file_status s = statusOf(path_);
    return s.type() != fs::file_type::not_found && s.type() != fs::file_type::none;
}

bool FileItem::isFolder() const { return statusOf(path_).type() == fs::file_type::directory; }

bool FileItem::isAlias() const { return statusOf(path_).type() == fs::file_type::symlink; }

bool FileItem::visible() const
{
    std::string n = name();
    return n.empty() || n[0] != '.';
}

FileItem FileItem::resolved() const
{
    if (!isAlias()) return *this;
    // Followed hop by hop, so that a dangling link answers the missing target
    // rather than itself; as many hops as the kernel allows.
    fs::path p = path_;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) {
            fs::path target = fs::weakly_canonical(p, ec);
            return FileItem(ec || target.empty() ? p.lexically_normal() : target);
        }
        fs::path next = fs::read_symlink(p, ec);
        if (ec) return *this;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return *this;
}

std::vector<FileItem> FileItem::children() const
{
    std::vector<FileItem> result;
    if (!isFolder()) return result;
    // Each entry's name is taken once, not at every comparison of the sort.
    std::vector<std::pair<std::string, fs::path>> entries;
    std::error_code ec;
    fs::directory_iterator it(path_, ec), end;
    while (!ec && it != end) {
        entries.emplace_back(it->path().filename().string(), it->path());
        it.increment(ec);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        int c = compareIgnoreCase(a.first, b.first);
        return c != 0 ? c < 0 : a.first < b.first;
    });
    result.reserve(entries.size());
    for (auto& entry : entries) result.emplace_back(std::move(entry.second));
    return result;
}

bool FileItem::createAsFolder(std::string* error) const
{
    std::error_code ec;
    fs::create_directory(path_, ec);
    if (isFolder()) return true;
    setError(error, "Could not create the folder \"" + path_.string() + "\": " +
                        (ec ? ec.message() : std::string("another item has that name")));
    return false;
}

std::uintmax_t FileItem::length() const
{
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return 0;
    std::uintmax_t n = fs::file_size(path_, ec);
    return ec ? 0 : n;
}

std::optional<std::string> FileItem::unreadableReason(std::uintmax_t limit) const
{
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return std::nullopt;
    return unreadableKind(info, limit);
}

std::optional<std::string> FileItem::readAll(std::string* error, std::uintmax_t limit) const
{
    std::string quoted = "\"";
    quoted.append(path_.string()).append("\"");
    auto refuse = [&](const std::string& why) {
        setError(error, "Could not read " + quoted + ": " + why);
        return std::nullopt;
    };
    // The kind is looked at before anything is opened: opening a pipe for reading
    // waits for a writer, and a device reads on for ever.
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0) {
        if (auto why = unreadableKind(info, limit)) return refuse(*why);
    }
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "Could not open " + quoted + " for reading (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asked again of what was opened, in case the name changed hands meanwhile.
    if (::fstat(fd, &info) != 0) return refuse(std::strerror(errno));
    if (auto why = unreadableKind(info, limit)) return refuse(*why);

    // The text gets room for the file's size at once and is filled by appending what
    // each read brings through a small buffer: its pages are written once, by the copy,
    // and never cleared first (clearing a big file's buffer costs as much as reading
    // it). Whatever follows (a file that grew meanwhile, one that tells no size) is
    // read on up to the limit.
    std::string bytes;
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
    bytes.reserve(static_cast<std::size_t>(std::min(size, limit)));
    // A big file's text lands in memory the system has not handed out yet: its pages are
    // made in one call, not at one fault each as the copy reaches them. A system without
    // the memory says so there, where a fault would end Vorn.
    if (bytes.capacity() >= (std::size_t(1) << 20)) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
        const std::uintptr_t from = (start + page - 1) & ~(page - 1);
        const std::uintptr_t to = (start + bytes.capacity()) & ~(page - 1);
        if (to > from && !enterMemoryAtOnce(reinterpret_cast<void*>(from), to - from))
            return refuse("there is not enough memory to read it");
    }
    const std::size_t piece = static_cast<std::size_t>(std::clamp<std::uintmax_t>(size + 1, 4096, 1 << 16));
    const auto buffer = std::make_unique_for_overwrite<char[]>(piece);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::strerror(errno));
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit) return refuse(tooLarge(limit));
        bytes.append(buffer.get(), static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace vorn
