#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "document/package_lock.h"
#include "document/project_package.h"
#include "document/save_guard.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

constexpr int kClasses = 15;
constexpr int kMembers = 15;

// Every element of a generation carries that generation's mark; a save that a
// crash cut short must leave one whole generation.
void stamp(Document& doc, const std::string& generation)
{
    auto root = doc.root();
    root->setAttributeValue("generation", Variant(generation));
    const int n = root->childElementCount();
    for (int i = 0; i < n; ++i) {
        auto c = root->childElement(i);
        c->setAttributeValue("generation", Variant(generation));
        const int m = c->childElementCount();
        for (int j = 0; j < m; ++j) {
            auto member = c->childElement(j);
            member->setAttributeValue("generation", Variant(generation));
            member->setAttributeValue("code", Variant(generation + std::string(200, 'x')));
        }
    }
}

void growAndStamp(Document& doc, const std::string& generation)
{
    auto root = doc.root();
    for (int i = 0; i < kClasses; ++i) {
        auto c = addChild(doc, root, generation + "C" + std::to_string(i), "class");
        for (int j = 0; j < kMembers; ++j) addChild(doc, c, "m" + std::to_string(j), "method");
    }
    stamp(doc, generation);
}

// The generation the stored project holds, after checking that all of it is one.
std::string storedGeneration(const std::filesystem::path& package, int& classes)
{
    RecordingNotifier notes;
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package));
    EXPECT_TRUE(notes.messages.empty()) << (notes.messages.empty() ? "" : notes.messages[0]);
    auto root = doc->root();
    if (!root) return "no root";
    const std::string generation = root->attributeValue("generation").toString();
    classes = root->childElementCount();
    for (int i = 0; i < classes; ++i) {
        auto c = root->childElement(i);
        EXPECT_EQ(c->attributeValue("generation").toString(), generation);
        EXPECT_EQ(c->childElementCount(), kMembers);
        for (int j = 0; j < c->childElementCount(); ++j)
            EXPECT_EQ(c->childElement(j)->attributeValue("code").toString(), generation + std::string(200, 'x'));
    }
    return generation;
}

// A saved package in the store given, grown so that a save of it takes a while.
void makeBigPackage(const std::filesystem::path& package, const std::string& saveType)
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = saveType;
    ASSERT_TRUE(createNewDocumentAt(*doc, package));
    growAndStamp(*doc, "g0");
    ASSERT_TRUE(saveProject(*doc));
}

// Kills the child after the delay and waits for it to be gone.
void killAfter(pid_t pid, std::chrono::duration<double, std::micro> delay)
{
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

pid_t startSaving(const std::filesystem::path& package, const std::string& generation)
{
    const pid_t pid = fork();
    if (pid == 0) {
        auto doc = std::make_shared<Document>();
        bool ok = loadProject(*doc, package);
        growAndStamp(*doc, generation);
        ok = ok && saveProject(*doc);
        _exit(ok ? 0 : 1);
    }
    return pid;
}

}  // namespace

std::vector<std::string> temporaryFiles(const std::filesystem::path& package)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(package))
        if (entry.path().extension() == ".tmp") found.push_back(entry.path().filename().string());
    return found;
}

class CrashSafety : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Stores, CrashSafety,
                         ::testing::Values("database", "xml", "VornBinaryFormat", "vornDocumentFormat"));

TEST_P(CrashSafety, AFirstSaveKilledLeavesAPackageThatOpensWithoutLeftovers)
{
    TempDir dir;
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 3; ++round) {
        const auto package = dir.path / ("First" + std::to_string(round) + ".vornproject");
        const pid_t pid = fork();
        if (pid == 0) {
            // A new project's first save, with a tree big enough to be cut.
            auto doc = std::make_shared<Document>();
            doc->projectSaveType = GetParam();
            std::filesystem::create_directories(package);
            doc->file = package;
            setupNewAsDocument(*doc);
            growAndStamp(*doc, "g0");
            _exit(saveProject(*doc) ? 0 : 1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!std::filesystem::exists(package)) continue;
        RecordingNotifier notes;
        auto doc = std::make_shared<Document>();
        EXPECT_TRUE(loadProject(*doc, package)) << (notes.messages.empty() ? "" : notes.messages[0]);
        EXPECT_TRUE(temporaryFiles(package).empty());
        addChild(*doc, doc->root() ? doc->root() : doc, "After", "class");
        EXPECT_TRUE(saveProject(*doc)) << (notes.messages.empty() ? "" : notes.messages.back());
    }
}

TEST_P(CrashSafety, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewProjectWhole)
{
    TempDir dir;
    const auto package = dir.path / "Big.vornproject";
    ASSERT_NO_FATAL_FAILURE(makeBigPackage(package, GetParam()));
    // How long an undisturbed save takes, to spread the kills over it.
    const auto started = std::chrono::steady_clock::now();
    {
        const pid_t pid = startSaving(package, "g1");
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto fullRun = std::chrono::steady_clock::now() - started;
    int classes = 0;
    ASSERT_EQ(storedGeneration(package, classes), "g1");
    ASSERT_EQ(classes, 2 * kClasses);

    std::mt19937 random(std::random_device{}());
    std::string previous = "g1";
    int previousClasses = classes;
    for (int round = 2; round < 6; ++round) {
        const std::string generation = "g" + std::to_string(round);
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(fullRun) *
                           std::uniform_real_distribution<double>(0.2, 1.0)(random);
        const pid_t pid = startSaving(package, generation);
        killAfter(pid, delay);
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string stored = storedGeneration(package, classes);
        EXPECT_TRUE(temporaryFiles(package).empty());
        if (stored == generation) {
            EXPECT_EQ(classes, previousClasses + kClasses);
        } else {
            EXPECT_EQ(stored, previous);
            EXPECT_EQ(classes, previousClasses);
        }
        previous = stored;
        previousClasses = classes;
    }
}

namespace {

pid_t startSavingElsewhere(const std::filesystem::path& package, const std::filesystem::path& place,
                           const std::string& generation)
{
    const pid_t pid = fork();
    if (pid == 0) {
        auto doc = std::make_shared<Document>();
        bool ok = loadProject(*doc, package);
        growAndStamp(*doc, generation);
        ok = ok && saveToNewPackage(*doc, place);
        _exit(ok ? 0 : 1);
    }
    return pid;
}

}  // namespace

// Save Elsewhere or Export Partial killed at any moment: the place chosen holds nothing
// or the whole new package; what the making left beside it is hidden, never a package,
// and the next opening of a package in that folder takes it away.
TEST_P(CrashSafety, ASaveElsewhereKilledLeavesNothingOrAWholePackageAtThePlaceChosen)
{
    TempDir dir;
    const auto package = dir.path / "Big.vornproject";
    ASSERT_NO_FATAL_FAILURE(makeBigPackage(package, GetParam()));
    const auto started = std::chrono::steady_clock::now();
    {
        const pid_t pid = startSavingElsewhere(package, dir.path / "Whole.vornproject", "g1");
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto fullRun = std::chrono::steady_clock::now() - started;
    int classes = 0;
    ASSERT_EQ(storedGeneration(dir.path / "Whole.vornproject", classes), "g1");

    std::mt19937 random(std::random_device{}());
    for (int round = 2; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string generation = "g" + std::to_string(round);
        const auto place = dir.path / ("Elsewhere" + std::to_string(round) + ".vornproject");
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(fullRun) *
                           std::uniform_real_distribution<double>(0.1, 1.0)(random);
        const pid_t pid = startSavingElsewhere(package, place, generation);
        killAfter(pid, delay);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".vornproject")) continue;
            EXPECT_TRUE(name.starts_with(".")) << name;
        }
        if (std::filesystem::exists(std::filesystem::symlink_status(place))) {
            EXPECT_EQ(storedGeneration(place, classes), generation);
            EXPECT_EQ(classes, 2 * kClasses);
            // Only the lock this Vorn was taking on the package in place may have left
            // its candidate, perhaps written in part; the lock's own sweep takes such a
            // file away once it is too old to be another Vorn's lock being taken.
            for (const std::string& name : temporaryFiles(place))
                EXPECT_TRUE(name.starts_with(std::string(packageLockFileName) + ".")) << name;
            continue;
        }
        // The next opening for editing of a package in that folder takes away what the
        // making left, and the next making at that place finds it free. Only a folder the
        // making had just made, before its marker was locked, may stay: it looks like a
        // making that begins, and is taken once it is a few minutes old.
        auto sweptOrJustBegun = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
                const std::string name = entry.path().filename().string();
                if (name.ends_with(".vornproject")) continue;
                std::vector<std::string> inside;
                for (const auto& item : std::filesystem::directory_iterator(entry.path()))
                    inside.push_back(item.path().filename().string());
                EXPECT_TRUE(name.starts_with(".") && name.find(".making-") != std::string::npos) << name;
                EXPECT_TRUE(inside.empty() || inside == std::vector<std::string>{".vornmaking.tmp"})
                    << name << " holds " << inside.size() << " items";
            }
        };
        RecordingNotifier notes;
        auto doc = std::make_shared<Document>();
        lockPackageForEditing(*doc, package);
        ASSERT_TRUE(loadProject(*doc, package));
        sweptOrJustBegun();
        ASSERT_TRUE(saveToNewPackage(*doc, place)) << (notes.messages.empty() ? "" : notes.messages.back());
        doc.reset();
        EXPECT_EQ(storedGeneration(place, classes), "g0");
        sweptOrJustBegun();
    }
}

namespace {

// The names in the package folder itself, sorted.
std::vector<std::string> packageNames(const std::filesystem::path& package)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(package)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The two bytes of an SQLite file's header that give the journal it was last written
// with: 1 and 1 for the rollback journal every SQLite 3 reads, 2 and 2 for the log.
std::pair<int, int> fileFormatVersions(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    return {header[18], header[19]};
}

std::string rootGeneration(const std::filesystem::path& package)
{
    RecordingNotifier notes;
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package));
    EXPECT_TRUE(notes.messages.empty()) << (notes.messages.empty() ? "" : notes.messages[0]);
    return doc->root() ? doc->root()->attributeValue("generation").toString() : "no root";
}

}  // namespace

// The database file alone, copied into a package of its own, as a backup or a
// copy of the file would take it.
std::filesystem::path fileAloneIn(const std::filesystem::path& package, const std::filesystem::path& copy)
{
    std::filesystem::create_directories(copy);
    std::filesystem::copy_file(package / "database.db", copy / "database.db");
    return copy;
}

TEST(SQLiteStoreFile, ASaveReportedDoneIsInTheFileItselfWhenTheProgramEndsAtOnce)
{
    TempDir dir;
    const auto package = dir.path / "P.vornproject";
    const std::vector<std::string> closedPackage{"Contents", "database.db", "fileStores"};
    {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(createNewDocumentAt(*doc, package));
        growAndStamp(*doc, "g0");
        ASSERT_TRUE(saveProject(*doc));
    }
    EXPECT_EQ(packageNames(package), closedPackage);
    EXPECT_EQ(fileFormatVersions(package / "database.db"), std::make_pair(1, 1));

    // The program ends the moment the save is reported done: nothing is closed.
    const pid_t pid = fork();
    if (pid == 0) {
        auto doc = std::make_shared<Document>();
        bool ok = loadProject(*doc, package);
        if (ok) stamp(*doc, "g1");
        ok = ok && saveProject(*doc);
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(rootGeneration(fileAloneIn(package, dir.path / "Copy.vornproject")), "g1");
    int classes = 0;
    EXPECT_EQ(storedGeneration(package, classes), "g1");
    EXPECT_EQ(classes, kClasses);

    // Once the project is closed nothing stands beside the file, and the file has the
    // form any SQLite 3 reads.
    EXPECT_EQ(packageNames(package), closedPackage);
    EXPECT_EQ(fileFormatVersions(package / "database.db"), std::make_pair(1, 1));
}

TEST(SQLiteStoreFile, WhileAProjectIsOpenEverySaveIsInTheFileAndClosingLeavesTheFileAlone)
{
    TempDir dir;
    const auto package = dir.path / "P.vornproject";
    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(createNewDocumentAt(*doc, package));
    growAndStamp(*doc, "g0");
    ASSERT_TRUE(saveProject(*doc));
    stamp(*doc, "g1");
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_EQ(rootGeneration(fileAloneIn(package, dir.path / "Copy1.vornproject")), "g1");
    // Another reader of the open project (another window, another program) leaves
    // the log to the one still open.
    EXPECT_EQ(rootGeneration(package), "g1");
    stamp(*doc, "g2");
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_EQ(rootGeneration(fileAloneIn(package, dir.path / "Copy2.vornproject")), "g2");
    doc.reset();
    EXPECT_EQ(packageNames(package), (std::vector<std::string>{"Contents", "database.db", "fileStores"}));
    EXPECT_EQ(fileFormatVersions(package / "database.db"), std::make_pair(1, 1));
    EXPECT_EQ(rootGeneration(package), "g2");
}
} }  // namespace
