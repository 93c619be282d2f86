#include "foundation/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace vorn {

namespace {

constexpr std::size_t kBufferLimit = 64 * 1024;

std::string randomSuffix()
{
    static std::random_device device;
    static std::mt19937_64 engine(device());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(engine()));
    return text;
}

// The file a write to target really replaces: a link is followed so that it
// stays a link to the new contents.
fs::path realTarget(const fs::path& target)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec && !resolved.empty()) return resolved;
    }
    return target;
}

void syncFolder(const fs::path& folder)
{
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);  // Makes the rename itself durable; a failure here loses nothing.
    ::close(dir);
}

}  // namespace

void copyExtendedAttributes(const fs::path& from, int to)
{
    const ssize_t listed = ::listxattr(from.c_str(), nullptr, 0);
    std::string names(listed > 0 ? static_cast<std::size_t>(listed) : 0, '\0');
    const ssize_t got = names.empty() ? 0 : ::listxattr(from.c_str(), names.data(), names.size());
    for (std::size_t at = 0; got > 0 && at < static_cast<std::size_t>(got);) {
        const char* name = names.c_str() + at;
        at += std::strlen(name) + 1;
        const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
        if (size < 0) continue;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t read = ::getxattr(from.c_str(), name, value.data(), value.size());
        // What the system keeps to itself (a security label) may be refused: kept where allowed.
        if (read >= 0) (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0);
    }
}

AtomicFile::AtomicFile(fs::path target, LinkedTarget links)
    : target_(links == LinkedTarget::Follow ? realTarget(target) : target)
{
    std::error_code ec;
    if (links == LinkedTarget::Refuse && fs::is_symlink(fs::symlink_status(target_, ec))) {
        error_ = "Could not write \"" + target_.string() + "\": it is a link, and Vorn never writes through a link";
        return;
    }
    if (fs::is_directory(fs::symlink_status(target_, ec))) {
        error_ = "Could not write \"" + target_.string() + "\": a folder has that name";
        return;
    }
    mode_t mode = 0666;
    struct stat old {};
    bool keepMode = ::stat(target_.c_str(), &old) == 0;
    // A rename would replace a protected file as long as its folder is writable
    // (and root may write anything); the file's own protection is honoured instead.
    if (keepMode && (old.st_mode & 0222) == 0) {
        fail("replace it, as it is read-only", EACCES);
        return;
    }
    if (keepMode) mode = old.st_mode & 07777;

    fs::path folder = target_.parent_path();
    std::string base = ".";
    base.append(target_.filename().string()).append(".");
    for (int attempt = 0; attempt < 16 && fd_ < 0; ++attempt) {
        temp_ = folder / (base + randomSuffix() + ".tmp");
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        int e = errno;
        temp_.clear();
        fail("create a temporary file beside it", e);
        return;
    }
    // The umask may have narrowed the mode; the replacement keeps the old one, and the
    // extended attributes (access lists among them) the old file had.
    if (keepMode) {
        ::fchmod(fd_, mode);
        copyExtendedAttributes(target_, fd_);
    }
}

AtomicFile::~AtomicFile()
{
    if (!finished_) closeAndRemoveTemp();
}

void AtomicFile::fail(const std::string& what, int errnoValue)
{
    if (!error_.empty()) return;
    error_ = "Could not write \"" + target_.string() + "\": could not " + what + " (" +
             std::strerror(errnoValue) + ")";
}

void AtomicFile::write(std::string_view bytes)
{
    if (!good() || finished_) return;
    if (buffer_.size() + bytes.size() < kBufferLimit) {
        buffer_.append(bytes);
        return;
    }
    // A large piece (a whole store's text) goes to the file as it is, not through a
    // copy in the buffer.
    if (flushBuffer()) writeOut(bytes);
}

bool AtomicFile::flushBuffer()
{
    const bool ok = writeOut(buffer_);
    buffer_.clear();
    return ok;
}

bool AtomicFile::writeOut(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("write the data", errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit()
{
    if (finished_) return false;
    if (good() && flushBuffer()) {
        if (::fsync(fd_) != 0) fail("save the data to disk", errno);
    }
    // The file is asked about through a handle of its own after the rename: by then
    // its name may lead elsewhere, or another program may have written into it.
    struct stat written {};
    const int watch = good() && fd_ >= 0 && ::fstat(fd_, &written) == 0 ? ::dup(fd_) : -1;
    if (fd_ >= 0 && ::close(fd_) != 0) fail("finish the data", errno);
    fd_ = -1;
    if (good() && ::rename(temp_.c_str(), target_.c_str()) != 0) fail("replace the old file", errno);
    renamed_ = {};
    struct stat now {};
    if (good() && watch >= 0 && ::fstat(watch, &now) == 0 && now.st_size == written.st_size &&
        now.st_mtim.tv_sec == written.st_mtim.tv_sec && now.st_mtim.tv_nsec == written.st_mtim.tv_nsec) {
        renamed_ = FileIdentity::of(now);
    }
    if (watch >= 0) ::close(watch);
    if (!good()) {
        closeAndRemoveTemp();
        finished_ = true;
        return false;
    }
    temp_.clear();
    finished_ = true;
    syncFolder(target_.parent_path());
    return true;
}

void AtomicFile::discard()
{
    if (finished_) return;
    closeAndRemoveTemp();
    finished_ = true;
}

void AtomicFile::closeAndRemoveTemp()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    buffer_.clear();
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, std::string* error, LinkedTarget links)
{
    AtomicFile file(path, links);
    file.write(bytes);
    bool ok = file.commit();
    if (!ok && error) *error = file.error();
    return ok;
}

}  // namespace vorn
