#include "foundation/file_item.h"

#include <algorithm>
#include <fstream>
#include <iterator>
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

}  // namespace

std::string FileItem::absolutePath() const
{
    std::error_code ec;
    fs::path a = fs::absolute(path_, ec);
    return (ec ? path_ : a).lexically_normal().string();
}

std::string FileItem::name() const
{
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
    std::error_code ec;
    fs::directory_iterator it(path_, ec), end;
    while (!ec && it != end) {
        result.emplace_back(it->path());
        it.increment(ec);
    }
    std::sort(result.begin(), result.end(), [](const FileItem& a, const FileItem& b) {
        std::string an = a.name(), bn = b.name();
        int c = compareIgnoreCase(an, bn);
        return c != 0 ? c < 0 : an < bn;
    });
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

std::optional<std::string> FileItem::readAll(std::string* error) const
{
    std::error_code ec;
    if (fs::is_directory(path_, ec)) {
        setError(error, "Could not read \"" + path_.string() + "\": it is a folder");
        return std::nullopt;
    }
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        setError(error, "Could not open \"" + path_.string() + "\" for reading");
        return std::nullopt;
    }
    // A regular file is read in one piece into a buffer of its size; whatever
    // follows (a file that grew meanwhile, a pipe) is read on to its end.
    std::string bytes;
    const auto size = fs::is_regular_file(path_, ec) ? fs::file_size(path_, ec) : std::uintmax_t(0);
    if (!ec && size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (!in.bad() && !in.eof()) bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        setError(error, "Could not read \"" + path_.string() + "\"");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace vorn
