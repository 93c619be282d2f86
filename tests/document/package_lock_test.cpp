// The lock a package holds while a project is open for editing: a second opening
// says who holds it and opens read-only unless taken over; a lock left behind is
// taken silently; closing the project removes it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "answering_notifier.h"
#include "document/package_lock.h"
#include "document/project_package.h"
#include "store_test_support.h"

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
