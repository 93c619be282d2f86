// The lock a package holds while a project is open for editing: a second opening
// says who holds it and opens read-only unless taken over; a lock left behind is
// taken silently; closing the project removes it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "answering_notifier.h"
#include "document/package_lock.h"
#include "document/project_package.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;
using vorn_test::AnsweringNotifier;
using vorn_test::readFile;

namespace {

namespace fs = std::filesystem;

std::shared_ptr<Document> openedForEditing(const fs::path& package)
{
    auto doc = std::make_shared<Document>();
    lockPackageForEditing(*doc, package);
    EXPECT_TRUE(loadProject(*doc, package));
    return doc;
}

std::string thisHost()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// A process number no process has: that of a child that has ended.
long long endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void writeLock(const fs::path& package, const std::string& host, long long process, const fs::path& lockedAt)
{
    vorn_test::writeFile(package / packageLockFileName,
                         "Vorn package lock\nuser: someone\nhost: " + host + "\nprocess: " + std::to_string(process) +
                             "\npackage: " + lockedAt.string() + "\ntoken: other\n");
}

}  // namespace

TEST(PackageLock, ASecondOpeningSaysWhoHoldsThePackageAndOpensReadOnly)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
    const fs::path lockFile = package / packageLockFileName;
    AnsweringNotifier notifier;
    auto first = openedForEditing(package);
    EXPECT_TRUE(notifier.questions.empty());
    const auto holder = packageLockHolder(package);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->process, ::getpid());
    EXPECT_EQ(holder->host, thisHost());

    auto second = openedForEditing(package);
    ASSERT_EQ(notifier.questions.size(), 1u);
    const std::string& asked = notifier.questions[0].message;
    EXPECT_TRUE(contains(asked, "P.vornproject")) << asked;
    EXPECT_TRUE(contains(asked, holder->user)) << asked;
    EXPECT_TRUE(contains(asked, thisHost())) << asked;
    EXPECT_TRUE(contains(asked, std::to_string(::getpid()))) << asked;

    // Read-only: the save is refused, naming the holder, and writes nothing.
    const std::string stored = readFile(package / "database.xml");
    addChild(*second, second->root(), "Second", "class");
    EXPECT_FALSE(saveProject(*second));
    ASSERT_FALSE(notifier.messages.empty());
    EXPECT_TRUE(contains(notifier.messages.back(), "open in another Vorn")) << notifier.messages.back();
    EXPECT_TRUE(contains(notifier.messages.back(), thisHost())) << notifier.messages.back();
    EXPECT_EQ(readFile(package / "database.xml"), stored);
    // Its close leaves the holder's lock alone.
    second.reset();
    ASSERT_TRUE(packageLockHolder(package));
    EXPECT_EQ(packageLockHolder(package)->token, holder->token);

    // The first one saves as ever; the lock does not disturb its reader or writer.
    addChild(*first, first->root(), "First", "class");
    EXPECT_TRUE(saveProject(*first));
    // Closing removes the lock.
    first.reset();
    EXPECT_FALSE(fs::exists(lockFile));
}

TEST(PackageLock, ATakeOverHoldsThePackageAndTheFormerHolderLeavesItsLock)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
    AnsweringNotifier notifier;
    auto first = openedForEditing(package);
    const std::string firstToken = packageLockHolder(package)->token;
    notifier.answers = {"Take Over"};
    auto second = openedForEditing(package);
    EXPECT_EQ(notifier.questions.size(), 1u);
    ASSERT_TRUE(packageLockHolder(package));
    EXPECT_NE(packageLockHolder(package)->token, firstToken);
    addChild(*second, second->root(), "Second", "class");
    EXPECT_TRUE(saveProject(*second));
    first.reset();
    EXPECT_TRUE(fs::exists(package / packageLockFileName)) << "the former holder removed the new lock";
    second.reset();
    EXPECT_FALSE(fs::exists(package / packageLockFileName));
}

TEST(PackageLock, ALockLeftBehindIsTakenWithoutAQuestion)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
    const struct {
        const char* what;
        std::string host;
        long long process;
        fs::path lockedAt;
        bool asks;
    } cases[] = {
        {"a live process on this host", thisHost(), 1, package, true},
        {"a process on another host", "elsewhere.invalid", endedProcess(), package, true},
        {"a process gone from this host", thisHost(), endedProcess(), package, false},
        {"this process, which never took it", thisHost(), ::getpid(), package, false},
        {"a copy of a package open elsewhere", thisHost(), 1, dir.path / "Original.vornproject", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeLock(package, c.host, c.process, c.lockedAt);
        AnsweringNotifier notifier;
        auto doc = openedForEditing(package);
        EXPECT_EQ(notifier.questions.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(doc->readOnlyReason.empty(), !c.asks);
        ASSERT_TRUE(packageLockHolder(package));
        EXPECT_EQ(packageLockHolder(package)->process == ::getpid(), !c.asks);
        fs::remove(package / packageLockFileName);
    }
}

// A lock file that is there but does not read as a lock (cut short, emptied by a sync
// tool, not readable by this user) is held by someone unknown: the second opener is
// asked and opens read-only, and the first one's saves go on.
TEST(PackageLock, ALockThatCannotBeReadIsHeldBySomeoneUnknown)
{
    const struct {
        const char* what;
        std::string text;
        bool unreadable;  // by mode, which the superuser reads through
    } cases[] = {
        {"an empty file", "", false},
        {"another program's text", "lock held\n", false},
        {"a lock cut short", "Vorn package lock\nuser: someone\nhost: ", false},
        {"a lock this user may not read", "Vorn package lock\nuser: someone\nhost: " + thisHost() +
                                               "\nprocess: 1\npackage: /x\ntoken: other\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unreadable && ::geteuid() == 0) continue;
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
        vorn_test::writeFile(package / packageLockFileName, c.text);
        if (c.unreadable) fs::permissions(package / packageLockFileName, fs::perms::none);
        const std::string stored = readFile(package / "database.xml");
        AnsweringNotifier notifier;
        auto second = openedForEditing(package);
        ASSERT_EQ(notifier.questions.size(), 1u);
        EXPECT_TRUE(contains(notifier.questions[0].message, "P.vornproject")) << notifier.questions[0].message;
        EXPECT_TRUE(contains(notifier.questions[0].message, "cannot be read")) << notifier.questions[0].message;
        EXPECT_TRUE(contains(notifier.questions[0].detail, "Take it over when")) << notifier.questions[0].detail;
        addChild(*second, second->root(), "Second", "class");
        EXPECT_FALSE(saveProject(*second));
        EXPECT_EQ(readFile(package / "database.xml"), stored);
        second.reset();
        EXPECT_TRUE(fs::exists(package / packageLockFileName)) << "the unknown holder's lock was removed";

        // Taken over, the package is held here and saves.
        notifier.answers = {"Take Over"};
        auto taken = openedForEditing(package);
        EXPECT_EQ(notifier.questions.size(), 2u);
        EXPECT_TRUE(taken->readOnlyReason.empty());
        ASSERT_TRUE(packageLockHolder(package));
        EXPECT_EQ(packageLockHolder(package)->process, ::getpid());
        addChild(*taken, taken->root(), "Taken", "class");
        EXPECT_TRUE(saveProject(*taken));
    }
}

// A package is one package whatever path names it: opened again through a link to it,
// or through a link to the folder holding it (as another mount of the same folder
// would name it), it is held, not taken as a copy that came along with its lock.
TEST(PackageLock, ThePackageOpenedAgainThroughAnotherPathIsHeld)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "Folder" / "P.vornproject", "xml");
    fs::create_directory_symlink(package, dir.path / "Link.vornproject");
    fs::create_directory_symlink(dir.path / "Folder", dir.path / "Mounted");
    AnsweringNotifier notifier;
    auto first = openedForEditing(package);
    const std::string token = packageLockHolder(package)->token;
    for (const fs::path& other : {dir.path / "Link.vornproject", dir.path / "Mounted" / "P.vornproject"}) {
        SCOPED_TRACE(other.string());
        notifier.questions.clear();
        auto second = openedForEditing(other);
        EXPECT_EQ(notifier.questions.size(), 1u);
        EXPECT_FALSE(second->readOnlyReason.empty());
        EXPECT_EQ(packageLockHolder(package)->token, token);
    }
    // The last release's lock names the package by its path only: a path that leads to
    // the same folder is the same package.
    const fs::path link = dir.path / "Link.vornproject";
    const struct {
        const char* what;
        fs::path lockedAt;
        bool asks;
    } earlier[] = {
        {"the path the package is opened by", package, true},
        {"another path to the same folder", link, true},
        {"a folder that is no longer there", dir.path / "Gone.vornproject", false},
    };
    first.reset();
    for (const auto& c : earlier) {
        SCOPED_TRACE(c.what);
        writeLock(package, thisHost(), 1, c.lockedAt);
        notifier.questions.clear();
        auto doc = openedForEditing(link);
        EXPECT_EQ(notifier.questions.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(packageLockHolder(package)->process == ::getpid(), !c.asks);
        fs::remove(package / packageLockFileName);
    }
}

// A Vorn that crashed while it took a lock leaves the lock's candidate beside it; the
// next opening removes it, but not the candidate of a Vorn taking the lock just now.
TEST(PackageLock, ALockCandidateLeftByACrashIsRemovedAtOpening)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
    const struct {
        const char* what;
        long long process;
        bool old;
        bool removed;
    } cases[] = {
        {"a process gone from this host", endedProcess(), false, true},
        {"a live process taking the lock now", 1, false, false},
        {"a live process, long ago", 1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path candidate = package / (std::string(packageLockFileName) + ".x1y2.tmp");
        vorn_test::writeFile(candidate, "Vorn package lock\nuser: someone\nhost: " + thisHost() +
                                            "\nprocess: " + std::to_string(c.process) + "\npackage: " +
                                            package.string() + "\ntoken: x1y2\n");
        if (c.old) fs::last_write_time(candidate, fs::file_time_type::clock::now() - std::chrono::minutes(5));
        auto doc = std::make_shared<Document>();
        EXPECT_TRUE(loadProject(*doc, package));
        EXPECT_EQ(!fs::exists(candidate), c.removed);
        fs::remove(candidate);
    }
}

// Where no lock can be written, the project opens without one and the user is told.
TEST(PackageLock, AProjectOpenedWhereNoLockCanBeWrittenSaysSo)
{
    const char* ways[] = {"a full disk", "a folder in the lock's place"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "xml");
        const bool fullDisk = std::string(way) == "a full disk";
        if (!fullDisk) fs::create_directories(package / packageLockFileName / "inside");
        AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        {
            // Every write beyond a few bytes fails, as on a full disk.
            struct rlimit before {};
            ::getrlimit(RLIMIT_FSIZE, &before);
            const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
            if (fullDisk) {
                struct rlimit tiny = before;
                tiny.rlim_cur = 16;
                ::setrlimit(RLIMIT_FSIZE, &tiny);
            }
            lockPackageForEditing(*doc, package);
            ::setrlimit(RLIMIT_FSIZE, &before);
            ::signal(SIGXFSZ, oldHandler);
        }
        EXPECT_TRUE(loadProject(*doc, package));
        EXPECT_TRUE(notifier.questions.empty());
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_TRUE(contains(notifier.messages[0], "P.vornproject")) << notifier.messages[0];
        EXPECT_TRUE(contains(notifier.messages[0], "without a lock")) << notifier.messages[0];
        EXPECT_TRUE(contains(notifier.messages[0], fullDisk ? "File too large" : "Is a directory"))
            << notifier.messages[0];
        // Nothing of the attempt is left behind.
        for (const auto& entry : fs::directory_iterator(package))
            EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }
}
} }  // namespace
