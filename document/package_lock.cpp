#include "document/package_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>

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

std::string lockText(const PackageLockHolder& holder)
{
    return std::string(firstLine) + "\nuser: " + holder.user + "\nhost: " + holder.host +
           "\nprocess: " + std::to_string(holder.process) + "\npackage: " + holder.package.string() +
           "\ntoken: " + holder.token + "\n";
}

// Whether the holder has surely let go: its process is gone from this host, or the
// lock was made for a package at another place (it came along with a copy).
bool isStale(const PackageLockHolder& holder, const std::filesystem::path& package)
{
    if (holder.package != placeOf(package)) return true;
    if (holder.host != thisHost()) return false;
    if (holder.process == ::getpid()) return heldHere().count(holder.token) == 0;
    if (holder.process <= 0) return true;
    return ::kill(static_cast<pid_t>(holder.process), 0) != 0 && errno == ESRCH;
}

// Writes text into a new file beside the lock, to be linked or renamed into place.
std::filesystem::path writeCandidate(const std::filesystem::path& package, const std::string& text,
                                     const std::string& token)
{
    const std::filesystem::path candidate = package / (std::string(packageLockFileName) + "." + token + ".tmp");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return {};
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            ok = false;
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) {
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
    // had it when another has it.
    static Taking take(const std::filesystem::path& package, bool takeOver, std::shared_ptr<PackageLock>& made,
                       std::optional<PackageLockHolder>& holder)
    {
        PackageLockHolder us{thisUser(), thisHost(), static_cast<long long>(::getpid()), placeOf(package),
                             UUID_V4::getNewUUIDString_V4()};
        const std::filesystem::path candidate = writeCandidate(package, lockText(us), us.token);
        if (candidate.empty()) return Taking::Impossible;
        const std::filesystem::path lockFile = lockFileOf(package);
        Taking result = Taking::Impossible;
        if (::link(candidate.c_str(), lockFile.c_str()) == 0) {
            result = Taking::Taken;
        } else if (errno == EEXIST) {
            holder = packageLockHolder(package);
            if (takeOver || !holder || isStale(*holder, package))
                result = ::rename(candidate.c_str(), lockFile.c_str()) == 0 ? Taking::Taken : Taking::Impossible;
            else
                result = Taking::HeldByOther;
        } else if (::rename(candidate.c_str(), lockFile.c_str()) == 0) {
            // A file system without hard links: the lock is put in place as it can be.
            result = Taking::Taken;
        }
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
    return user + " on host " + host + " (process " + std::to_string(process) + ")";
}

std::optional<PackageLockHolder> packageLockHolder(const std::filesystem::path& package)
{
    const auto text = vorn::FileItem(lockFileOf(package)).readAll(nullptr, 64 * 1024);
    if (!text) return std::nullopt;
    std::istringstream lines(*text);
    std::string line;
    if (!std::getline(lines, line) || line != firstLine) return std::nullopt;
    PackageLockHolder holder;
    bool hasProcess = false;
    while (std::getline(lines, line)) {
        const auto colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 2);
        if (key == "user") holder.user = value;
        else if (key == "host") holder.host = value;
        else if (key == "package") holder.package = value;
        else if (key == "token") holder.token = value;
        else if (key == "process") {
            char* end = nullptr;
            holder.process = std::strtoll(value.c_str(), &end, 10);
            hasProcess = end && *end == '\0' && !value.empty();
        }
    }
    if (!hasProcess || holder.token.empty()) return std::nullopt;
    return holder;
}

void lockPackageForEditing(Document& document, const std::filesystem::path& package)
{
    std::shared_ptr<PackageLock> lock;
    std::optional<PackageLockHolder> holder;
    if (PackageLock::take(package, false, lock, holder) == Taking::HeldByOther && holder) {
        vorn::UserNotifier::Question question;
        question.message = "The project \"" + package.filename().string() + "\" is open in another Vorn: " +
                           holder->describe() + ".";
        question.detail = "Open it read-only here (it cannot be saved), or take it over: saves of the other "
                          "Vorn may then write over yours, or yours over its.";
        question.buttons = {"Take Over", "Open Read-Only"};
        question.defaultButton = 1;
        question.cancelButton = 1;
        if (vorn::userNotifier().ask(question) == 0) {
            PackageLock::take(package, true, lock, holder);
        } else {
            document.readOnlyReason =
                "it is open in another Vorn (" + holder->describe() + "), so it was opened read-only here";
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
