#include "document/package_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

#include "foundation/file_identity.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "foundation/uuid_v4.h"
#include "model/document.h"

namespace VornDocCore {

namespace {

constexpr const char* firstLine = "Vorn package lock";

// The locks this process holds, by token: a lock naming this process that is not
// among them was left by an earlier process that had the same number.
std::set<std::string>& heldHere()
{
    static std::set<std::string> tokens;
    return tokens;
}

std::string thisHost()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string thisUser()
{
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) return entry->pw_name;
    if (const char* name = std::getenv("USER")) return name;
    return "uid " + std::to_string(::getuid());
}

std::filesystem::path placeOf(const std::filesystem::path& package)
{
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(package, ec);
    return (ec ? package : absolute).lexically_normal();
}

std::filesystem::path lockFileOf(const std::filesystem::path& package) { return package / packageLockFileName; }

// The folder a path names (through links), by device and inode.
vorn::FileIdentity folderIdentityOf(const std::filesystem::path& folder)
{
    return vorn::FileIdentity::at(folder, true);
}

std::string lockText(const PackageLockHolder& holder)
{
    std::string text = std::string(firstLine) + "\nuser: " + holder.user + "\nhost: " + holder.host +
                       "\nprocess: " + std::to_string(holder.process) + "\npackage: " + holder.package.string();
    if (holder.hasFolderIdentity)
        text += "\ndevice: " + std::to_string(holder.device) + "\ninode: " + std::to_string(holder.inode);
    return text + "\ntoken: " + holder.token + "\n";
}

// Whether the lock was made for this very package folder, by whatever path it was
// named then or is named now. A lock of an earlier version names the package by its
// path: it is this package's when that path leads to this folder now.
bool locksThisFolder(const PackageLockHolder& holder, const std::filesystem::path& package)
{
    const vorn::FileIdentity here = folderIdentityOf(package);
    if (!here.known) return holder.package == placeOf(package);
    if (holder.hasFolderIdentity) return holder.device == here.device && holder.inode == here.inode;
    const vorn::FileIdentity there = folderIdentityOf(holder.package);
    return there.known && there.device == here.device && there.inode == here.inode;
}

bool processIsGone(long long process)
{
    if (process <= 0) return true;
    return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

// Whether the holder has surely let go: its process is gone from this host, or the
// lock was made for another folder (it came along with a copy). Of a lock made on
// another host nothing can be told: the same folder may be mounted there under
// another device number.
bool isStale(const PackageLockHolder& holder, const std::filesystem::path& package)
{
    if (holder.isForeign()) return false;
    if (!locksThisFolder(holder, package)) return true;
    if (holder.process == ::getpid()) return heldHere().count(holder.token) == 0;
    return processIsGone(holder.process);
}

std::filesystem::path candidateOf(const std::filesystem::path& package, const std::string& token)
{
    return package / (std::string(packageLockFileName) + "." + token + ".tmp");
}

// Writes text into a new file beside the lock, to be linked or renamed into place.
// Empty, and error set to the system's word, when it cannot be written.
std::filesystem::path writeCandidate(const std::filesystem::path& package, const std::string& text,
                                     const std::string& token, int& error)
{
    const std::filesystem::path candidate = candidateOf(package, token);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno;
        return {};
    }
    error = 0;
    for (std::size_t done = 0; !error && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            error = ENOSPC;
        else if (errno != EINTR)
            error = errno;
    }
    if (::close(fd) != 0 && !error) error = errno;
    if (error) {
        ::unlink(candidate.c_str());
        return {};
    }
    return candidate;
}

enum class Taking { Taken, HeldByOther, Impossible };

// A lock this process holds on a package; its end removes the file while the file
// is still this lock's.
class PackageLock : public vorn::Object {
public:
    PackageLock(std::filesystem::path package, std::string token) : package_(std::move(package)), token_(std::move(token))
    {
        heldHere().insert(token_);
    }
    ~PackageLock() override
    {
        heldHere().erase(token_);
        const auto holder = packageLockHolder(package_);
        if (holder && holder->token == token_) ::unlink(lockFileOf(package_).c_str());
    }

    // Makes the lock file; with takeOver, in place of anybody's. holder tells who
    // had it when another has it; error, the system's word when it could not be made.
    static Taking take(const std::filesystem::path& package, bool takeOver, std::shared_ptr<PackageLock>& made,
                       std::optional<PackageLockHolder>& holder, int* error = nullptr)
    {
        PackageLockHolder us{thisUser(), thisHost(), static_cast<long long>(::getpid()), placeOf(package),
                             UUID_V4::getNewUUIDString_V4()};
        if (const vorn::FileIdentity folder = folderIdentityOf(package); folder.known) {
            us.hasFolderIdentity = true;
            us.device = folder.device;
            us.inode = folder.inode;
        }
        int failure = 0;
        const std::filesystem::path candidate = writeCandidate(package, lockText(us), us.token, failure);
        if (candidate.empty()) {
            if (error) *error = failure;
            return Taking::Impossible;
        }
        const std::filesystem::path lockFile = lockFileOf(package);
        Taking result = Taking::Impossible;
        if (::link(candidate.c_str(), lockFile.c_str()) == 0) {
            result = Taking::Taken;
        } else if (errno == EEXIST) {
            holder = packageLockHolder(package);
            if (!takeOver && holder && !isStale(*holder, package)) result = Taking::HeldByOther;
            else if (::rename(candidate.c_str(), lockFile.c_str()) == 0) result = Taking::Taken;
            else failure = errno;
        } else if (::rename(candidate.c_str(), lockFile.c_str()) == 0) {
            // A file system without hard links: the lock is put in place as it can be.
            result = Taking::Taken;
        } else {
            failure = errno;
        }
        if (error) *error = failure;
        ::unlink(candidate.c_str());
        if (result == Taking::Taken) made = std::make_shared<PackageLock>(package, us.token);
        return result;
    }

private:
    std::filesystem::path package_;
    std::string token_;
};

}  // namespace

std::string PackageLockHolder::describe() const
{
    if (unreadable)
        return std::string("someone unknown (its lock file \"") + packageLockFileName + "\" cannot be read)";
    std::string text = user + " on host " + host + " (process " + std::to_string(process) + ")";
    if (writtenAt <= 0) return text;
    const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const long long age = now - writtenAt;
    auto ago = [](long long n, const char* unit) {
        return std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " ago";
    };
    if (age < 60) return text + ", locked just now";
    if (age < 3600) return text + ", locked " + ago(age / 60, "minute");
    if (age < 86400) return text + ", locked " + ago(age / 3600, "hour");
    return text + ", locked " + ago(age / 86400, "day");
}

bool PackageLockHolder::isForeign() const { return unreadable || host != thisHost(); }

namespace {

// The holder a lock file, or a candidate for one, names; nullopt when there is no
// such file, or something there that no lock can be put in place of (a folder).
std::optional<PackageLockHolder> holderIn(const std::filesystem::path& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    PackageLockHolder unknown;
    unknown.unreadable = true;
    const auto text = vorn::FileItem(file).readAll(nullptr, 64 * 1024);
    if (!text) return unknown;
    std::istringstream lines(*text);
    std::string line;
    if (!std::getline(lines, line) || line != firstLine) return unknown;
    PackageLockHolder holder;
    holder.writtenAt = static_cast<long long>(info.st_mtim.tv_sec);
    bool hasProcess = false;
    bool hasDevice = false;
    bool hasInode = false;
    while (std::getline(lines, line)) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 2);
        if (key == "user") holder.user = value;
        else if (key == "host") holder.host = value;
        else if (key == "package") holder.package = value;
        else if (key == "token") holder.token = value;
        else if (key == "device" || key == "inode") {
            char* end = nullptr;
            errno = 0;
            const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
            if (!end || *end != '\0' || value.empty() || errno) continue;
            (key == "device" ? holder.device : holder.inode) = n;
            (key == "device" ? hasDevice : hasInode) = true;
        } else if (key == "process") {
            char* end = nullptr;
            holder.process = std::strtoll(value.c_str(), &end, 10);
            hasProcess = end && *end == '\0' && !value.empty();
        }
    }
    if (!hasProcess || holder.token.empty()) return unknown;
    holder.hasFolderIdentity = hasDevice && hasInode;
    return holder;
}

// How long the taking of a lock may leave its candidate beside the lock, at most.
constexpr auto candidateLifetime = std::chrono::seconds(10);

}  // namespace

std::optional<PackageLockHolder> packageLockHolder(const std::filesystem::path& package)
{
    return holderIn(lockFileOf(package));
}

void removeLeftoverLockFiles(const std::filesystem::path& package)
{
    const std::string prefix = std::string(packageLockFileName) + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(package, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp") ||
            !it->is_regular_file(kind))
            continue;
        // A Vorn taking the package's lock right now has its candidate here for a
        // moment: only one whose writer is gone, or that has been here too long, is
        // left over.
        const auto holder = holderIn(it->path());
        const bool writerGone = holder && holder->host == thisHost() &&
                                (holder->process == ::getpid() || processIsGone(holder->process));
        const auto written = std::filesystem::last_write_time(it->path(), kind);
        const bool old = !kind && std::filesystem::file_time_type::clock::now() - written > candidateLifetime;
        if (writerGone || old) std::filesystem::remove(it->path(), kind);
    }
}

void lockPackageForEditing(Document& document, const std::filesystem::path& package)
{
    std::shared_ptr<PackageLock> lock;
    std::optional<PackageLockHolder> holder;
    int error = 0;
    const Taking taking = PackageLock::take(package, false, lock, holder, &error);
    // A read-only folder needs no lock: nothing can be saved into it.
    if (taking == Taking::Impossible && error != EACCES && error != EPERM && error != EROFS) {
        vorn::userNotifier().showMessage(
            "The project \"" + package.filename().string() + "\" is open without a lock: Vorn could not write the "
            "file \"" + packageLockFileName + "\" into its package (" + std::strerror(error ? error : EIO) +
            "). Another Vorn that opens this project will not learn that it is open here.");
    }
    if (taking == Taking::HeldByOther && holder) {
        vorn::UserNotifier::Question question;
        question.message = "The project \"" + package.filename().string() + "\" is " +
                           (holder->unreadable ? "locked by " : "open in another Vorn: ") + holder->describe() + ".";
        question.detail = "Open it read-only here (it cannot be saved), or take it over: saves of the other "
                          "Vorn may then write over yours, or yours over its.";
        // Nothing on this host can tell whether that Vorn still runs.
        if (holder->isForeign())
            question.detail += " Take it over when no Vorn has it open any more (a package copied or synced from "
                               "another computer keeps the lock it had there).";
        question.buttons = {"Take Over", "Open Read-Only"};
        question.defaultButton = 1;
        question.cancelButton = 1;
        if (vorn::userNotifier().ask(question) == 0) {
            PackageLock::take(package, true, lock, holder);
        } else {
            document.readOnlyReason =
                holder->unreadable
                    ? std::string("its lock file \"") + packageLockFileName +
                          "\" cannot be read, so it may be open in another Vorn and was opened read-only here"
                    : "it is open in another Vorn (" + holder->describe() + "), so it was opened read-only here";
        }
    }
    document.packageLock = lock;
}

void moveLockToDocumentPackage(Document& document)
{
    if (!document.packageLock) return;
    document.packageLock.reset();
    std::shared_ptr<PackageLock> lock;
    std::optional<PackageLockHolder> holder;
    PackageLock::take(document.file, false, lock, holder);
    document.packageLock = lock;
}

void releasePackageLock(Document& document) { document.packageLock.reset(); }

std::optional<PackageLockHolder> activePackageLockHolder(const std::filesystem::path& package)
{
    auto holder = packageLockHolder(package);
    if (holder && isStale(*holder, package)) return std::nullopt;
    return holder;
}

}  // namespace VornDocCore
