// Packages whose store is not what it seems: a pipe, a device, a file too large,
// or a link leading out of the package. Opening never blocks, and nothing outside
// the package is ever written.

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>

#include "../model/small_tree_fixture.h"
#include "document/project_package.h"
#include "foundation/file_item.h"
#include "model/element_tables.h"
#include "answering_notifier.h"
#include "recording_notifier.h"
#include "foundation/large_memory.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;
using vorn_test::namesIn;
using vorn_test::readFile;

namespace {

namespace fs = std::filesystem;

struct StoreKind {
    const char* saveType;
    const char* storeName;
};

const StoreKind storeKinds[] = {
    {"database", "database.db"},
    {"xml", "database.xml"},
    {"VornBinaryFormat", "database.vbf"},
    {"vornDocumentFormat", "database.vdf"},
};

// Lets this process map no more than margin bytes beyond what it has mapped now. The
// address checker reserves its room when the process starts, so the limit holds the
// same with it and without it.
void limitAddressSpaceTo(std::size_t margin)
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + margin;
    const struct rlimit rl = {limit, limit};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &rl) != 0) std::_Exit(2);
}

}  // namespace

TEST(HostilePackage, AStoreThatIsNoRegularFileIsRefusedByNameWithoutBlocking)
{
    TempDir dir;
    vorn_test::RecordingNotifier notifier;
    ASSERT_EQ(::mkfifo((dir.path / "pipe").c_str(), 0600), 0);
    // A sparse file just over the limit takes no room on the disk.
    {
        std::ofstream(dir.path / "huge") << "";
        fs::resize_file(dir.path / "huge", vorn::FileItem::maxReadLength + 1);
    }
    const struct {
        const char* name;
        std::function<void(const fs::path& store)> make;
        const char* why;  // for the stores read whole; SQLite says "not a file"
    } hostile[] = {
        {"a pipe", [](const fs::path& store) { ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); }, "a pipe"},
        {"a link to a pipe", [&](const fs::path& store) { fs::create_symlink(dir.path / "pipe", store); }, "a pipe"},
        {"a link to /dev/zero", [](const fs::path& store) { fs::create_symlink("/dev/zero", store); }, "a device"},
        {"a link to /dev/urandom", [](const fs::path& store) { fs::create_symlink("/dev/urandom", store); },
         "a device"},
        {"a file over the limit", [&](const fs::path& store) { fs::create_symlink(dir.path / "huge", store); },
         "larger than 1 GB"},
    };
    int n = 0;
    for (const auto& kind : storeKinds)
        for (const auto& h : hostile) {
            const bool sqlite = std::string(kind.storeName) == "database.db";
            // SQLite reads only what it is asked for, so a large database is no danger.
            if (sqlite && std::string(h.name) == "a file over the limit") continue;
            const fs::path package = dir.path / ("P" + std::to_string(++n) + ".vornproject");
            fs::create_directories(package);
            h.make(package / kind.storeName);
            notifier.messages.clear();
            auto doc = std::make_shared<Document>();
            EXPECT_FALSE(loadProject(*doc, package)) << kind.storeName << " as " << h.name;
            EXPECT_FALSE(doc->saveable) << kind.storeName << " as " << h.name;
            ASSERT_EQ(notifier.messages.size(), 1u) << kind.storeName << " as " << h.name;
            const std::string& message = notifier.messages.front();
            EXPECT_TRUE(contains(message, (package / kind.storeName).string())) << message;
            EXPECT_TRUE(contains(message, sqlite ? "not a file" : h.why)) << message;
        }
}

// Save even of an unchanged project rewrote the file a linked store leads to, and
// left a temporary file beside it.
TEST(HostilePackage, ALinkedStoreOpensReadOnlyAndNothingOutsideThePackageIsWritten)
{
    TempDir dir;
    vorn_test::RecordingNotifier notifier;
    for (const auto& kind : storeKinds) {
        const fs::path outside = dir.path / (std::string("outside-") + kind.storeName);
        const fs::path package = savedSmallTree(dir.path / (std::string("P-") + kind.storeName + ".vornproject"), kind.saveType);
        fs::create_directories(outside);
        fs::rename(package / kind.storeName, outside / "store");
        fs::create_symlink(outside / "store", package / kind.storeName);
        const std::string bytes = readFile(outside / "store");
        const auto written = fs::last_write_time(outside / "store");

        notifier.messages.clear();
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package)) << kind.storeName;
        ASSERT_TRUE(doc->root()) << kind.storeName;
        EXPECT_EQ(doc->root()->name(), "Project");
        doc->root()->setAttributeValue("name", Variant("Changed"));
        // A binary store is read, and saved as "database.xml" beside it, never through it.
        if (std::string(kind.storeName) == "database.vbf") {
            EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
            EXPECT_TRUE(saveProject(*doc));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(package / "database.xml")));
        } else {
            ASSERT_EQ(notifier.messages.size(), 1u) << kind.storeName;
            EXPECT_TRUE(contains(notifier.messages[0], (package / kind.storeName).string())) << notifier.messages[0];
            EXPECT_TRUE(contains(notifier.messages[0], "read-only")) << notifier.messages[0];

            EXPECT_FALSE(saveProject(*doc)) << kind.storeName;
            ASSERT_EQ(notifier.messages.size(), 2u) << kind.storeName;
            EXPECT_TRUE(contains(notifier.messages[1], "link")) << notifier.messages[1];
            EXPECT_TRUE(contains(notifier.messages[1], (package / kind.storeName).string())) << notifier.messages[1];
        }

        EXPECT_EQ(readFile(outside / "store"), bytes) << kind.storeName;
        EXPECT_EQ(fs::last_write_time(outside / "store"), written) << kind.storeName;
        EXPECT_EQ(namesIn(outside), std::vector<std::string>{"store"}) << kind.storeName;
    }
}

// SQLite keeps its journal, or its log and the log's index, beside the database: any
// of those names that is a link would carry a save out of the package.
TEST(HostilePackage, ALinkedJournalLogOrIndexKeepsTheSQLiteStoreReadOnly)
{
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        TempDir dir;
        vorn_test::RecordingNotifier notifier;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", storeKinds[0].saveType);
        const std::string beside = std::string("database.db") + suffix;
        std::ofstream(dir.path / "elsewhere") << "";
        fs::create_symlink(dir.path / "elsewhere", package / beside);

        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_TRUE(contains(notifier.messages[0], beside)) << notifier.messages[0];
        doc->root()->setAttributeValue("name", Variant("Changed"));
        EXPECT_FALSE(saveProject(*doc));
        doc.reset();
        EXPECT_EQ(fs::file_size(dir.path / "elsewhere"), 0u);
        EXPECT_TRUE(fs::is_symlink(package / beside));
    }
}

// A store is data: triggers planted in it (each update of one table deleting the rows
// of another) never fire, and a store holding code is damage, named, kept and never
// saved over.
TEST(HostilePackage, TriggersAndViewsInAnSQLiteStoreNeverRunAndAreDamage)
{
    const struct {
        const char* name;
        const char* sql;
        const char* named;
    } planted[] = {
        {"triggers",
         "create trigger wipe after update on \"E_root_1\" begin delete from \"E_class_1\"; end;"
         "create trigger wipe2 after insert on \"E_root_1\" begin delete from \"E_vornProjectRoot_\"; end;",
         "the trigger \"wipe"},
        {"a view", "create view \"E_ghost\" as select * from \"E_class_1\"", "the view \"E_ghost\""},
    };
    for (const auto& p : planted) {
        SCOPED_TRACE(p.name);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", "database");
        const fs::path store = package / "database.db";
        auto rowsIn = [&](const char* table) {
            SQLite::Database db(store.string(), SQLite::OPEN_READONLY);
            return db.execAndGet(std::string("select count(*) from \"") + table + "\"").getInt();
        };
        const int classRows = rowsIn("E_class_1");
        const int documentRows = rowsIn("E_vornProjectRoot_");
        {
            SQLite::Database db(store.string(), SQLite::OPEN_READWRITE);
            db.exec(p.sql);
        }
        const std::string bytes = readFile(store);

        vorn_test::RecordingNotifier notifier;
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        ASSERT_TRUE(doc->root());
        EXPECT_EQ(doc->root()->name(), "Project");
        ASSERT_EQ(notifier.messages.size(), 1u);
        const std::string& message = notifier.messages[0];
        EXPECT_TRUE(contains(message, store.string() + "\" is damaged")) << message;
        EXPECT_TRUE(contains(message, p.named)) << message;
        EXPECT_TRUE(contains(message, (package / "database.db.damaged").string())) << message;
        EXPECT_EQ(readFile(package / "database.db.damaged"), bytes);
        doc->root()->setAttributeValue("name", Variant("Changed"));
        EXPECT_FALSE(saveProject(*doc));
        doc.reset();
        EXPECT_EQ(readFile(store), bytes);

        // The store's own connection runs no trigger, whatever it writes, and cannot
        // write the schema itself.
        {
            std::string error;
            auto db = ProjectDatabase::open(store, false, error);
            ASSERT_TRUE(db) << error;
            EXPECT_TRUE(contains(db->damageFoundOnOpening(), p.named)) << db->damageFoundOnOpening();
            ASSERT_TRUE(db->begin());
            EXPECT_TRUE(db->exec("update \"E_root_1\" set data = data"));
            EXPECT_TRUE(db->exec("insert into \"E_root_1\" values ('x', 'attribute', '', 'String', 'y')"));
            EXPECT_TRUE(db->commit());
            EXPECT_FALSE(db->exec("PRAGMA writable_schema = ON; delete from sqlite_master where type = 'trigger'"));
        }
        EXPECT_EQ(rowsIn("E_class_1"), classRows);
        EXPECT_EQ(rowsIn("E_vornProjectRoot_"), documentRows);
    }
}

// What the system does not let Vorn read is said to be that, not a missing store.
TEST(HostilePackage, AStoreOrPackageVornMayNotReadIsToldAsSuch)
{
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads everything";
    for (const auto& kind : storeKinds)
        for (const bool wholePackage : {false, true}) {
            SCOPED_TRACE(std::string(kind.storeName) + (wholePackage ? ", the package" : ", the store"));
            TempDir dir;
            const fs::path package = savedSmallTree(dir.path / "P.vornproject", kind.saveType);
            const fs::path locked = wholePackage ? package : package / kind.storeName;
            fs::permissions(locked, fs::perms::none);
            vorn_test::RecordingNotifier notifier;
            auto doc = std::make_shared<Document>();
            EXPECT_FALSE(loadProject(*doc, package));
            fs::permissions(locked, fs::perms::owner_all);
            EXPECT_FALSE(doc->saveable);
            ASSERT_EQ(notifier.messages.size(), 1u);
            EXPECT_TRUE(contains(notifier.messages[0], "\"" + locked.string() + "\" cannot be read (permission"))
                << notifier.messages[0];
        }
}

// Another program truncating the store while Vorn opens it (here while the reader works
// on what was read) takes nothing from under the reader: the project opens whole from
// what was read, the user is told, and a save asks before it writes over the file.
TEST(HostilePackage, AStoreTruncatedWhileItIsOpenedGivesAMessageNeverASignal)
{
    for (const StoreKind& kind : {storeKinds[1], storeKinds[2]}) {
        SCOPED_TRACE(kind.saveType);
        TempDir dir;
        const fs::path package = savedSmallTree(dir.path / "P.vornproject", kind.saveType);
        const fs::path store = package / kind.storeName;
        PackageStoreFormats& formats = packageStoreFormats();
        struct Restore {
            PackageStoreFormats& formats;
            const PackageStoreFormats saved = formats;
            ~Restore() { formats = saved; }
        } restore{formats};
        auto truncating = [](StoreReader reader) {
            return [reader](Document& document, const fs::path& file, std::string_view bytes) {
                fs::resize_file(file, 0);
                return reader(document, file, bytes);
            };
        };
        formats.readXML = truncating(formats.readXML);
        formats.readBinary = truncating(formats.readBinary);

        vorn_test::AnsweringNotifier notifier;
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package));
        ASSERT_EQ(fs::file_size(store), 0u);
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_TRUE(contains(notifier.messages[0], store.string())) << notifier.messages[0];
        EXPECT_TRUE(contains(notifier.messages[0], "changed by another program")) << notifier.messages[0];
        ASSERT_TRUE(doc->root());
        EXPECT_EQ(doc->root()->childElementCount(), smalltree::smallTree()->root()->childElementCount());
        if (std::string(kind.storeName) != "database.xml") continue;
        addChild(*doc, doc->root(), "Late", "class");
        EXPECT_FALSE(saveProject(*doc));
        ASSERT_EQ(notifier.questions.size(), 1u);
        EXPECT_TRUE(contains(notifier.questions[0].message, "changed by someone else")) << notifier.questions[0].message;
        EXPECT_EQ(fs::file_size(store), 0u);
    }
}

// A store larger than the memory the system will still give: opening says the project
// is too large for it, and Vorn goes on (here it opens another project). The limit is
// set in a process of its own; the store is a sparse file, which takes no disk room.
TEST(HostilePackage, AStoreTooLargeForTheMemoryLeftIsRefusedAndVornGoesOn)
{
    TempDir dir;
    const fs::path small = savedSmallTree(dir.path / "Small.vornproject", "xml");
    for (const auto& kind : storeKinds) {
        // SQLite reads only what it is asked for, so a large database needs no more memory.
        if (std::string(kind.storeName) == "database.db") continue;
        SCOPED_TRACE(kind.storeName);
        const fs::path package = dir.path / (std::string("Large-") + kind.storeName + ".vornproject");
        fs::create_directories(package);
        std::ofstream(package / kind.storeName) << "";
        fs::resize_file(package / kind.storeName, std::uintmax_t(512) << 20);
        EXPECT_EXIT(
            {
                vorn_test::RecordingNotifier notifier;
                limitAddressSpaceTo(std::size_t(64) << 20);
                auto doc = std::make_shared<Document>();
                const bool opened = loadProject(*doc, package);
                for (const auto& m : notifier.messages) std::fprintf(stderr, "%s\n", m.c_str());
                const bool told = notifier.messages.size() == 1 &&
                                  contains(notifier.messages.front(), package.string()) && !doc->saveable;
                auto next = std::make_shared<Document>();
                const bool nextOpened = loadProject(*next, small) && next->root() &&
                                        next->root()->name() == "Project";
                std::fprintf(stderr, "opened %d, told %d, the next opened %d\n", opened, told, nextOpened);
                std::_Exit(!opened && told && nextOpened ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "is too large for the memory available");
    }
}

// The same where the system promises memory it may not have (overcommit, a memory
// group): the memory for the store's bytes is entered before the read fills it, and a
// system without it refuses there, which opening tells; a fault later would end Vorn.
TEST(HostilePackage, AStoreWhoseMemoryTheSystemCannotEnterIsRefusedAndVornGoesOn)
{
    TempDir dir;
    const fs::path small = savedSmallTree(dir.path / "Small.vornproject", "xml");
    struct Adviser {
        vorn::MemoryAdviser before = vorn::setMemoryAdviser([](void*, std::size_t, int) {
            errno = ENOMEM;
            return -1;
        });
        ~Adviser() { vorn::setMemoryAdviser(before); }
    };
    for (const auto& kind : storeKinds) {
        if (std::string(kind.storeName) == "database.db") continue;
        SCOPED_TRACE(kind.storeName);
        const fs::path package = dir.path / (std::string("Big-") + kind.storeName + ".vornproject");
        {
            auto doc = smalltree::smallTree();
            doc->root()->setAttributeValuePrimitive("comment", Variant(std::string(std::size_t(3) << 20, 'x')));
            fs::create_directories(package);
            doc->file = package;
            doc->projectSaveType = kind.saveType;
            ASSERT_TRUE(saveProject(*doc));
        }
        vorn_test::RecordingNotifier notifier;
        {
            Adviser noMemory;
            auto doc = std::make_shared<Document>();
            EXPECT_FALSE(loadProject(*doc, package));
            EXPECT_FALSE(doc->saveable);
        }
        ASSERT_EQ(notifier.messages.size(), 1u);
        EXPECT_TRUE(contains(notifier.messages[0], package.string())) << notifier.messages[0];
        EXPECT_TRUE(contains(notifier.messages[0], "memory")) << notifier.messages[0];
        auto next = std::make_shared<Document>();
        EXPECT_TRUE(loadProject(*next, small));
        EXPECT_TRUE(loadProject(*std::make_shared<Document>(), package));
    }
}

// A value-text store that a text editor began with a byte-order mark opens as the text
// after it, and a save writes it again without one.
TEST(HostilePackage, AValueTextStoreBegunWithAByteOrderMarkOpens)
{
    TempDir dir;
    const fs::path package = savedSmallTree(dir.path / "P.vornproject", "vornDocumentFormat");
    const fs::path store = package / "database.vdf";
    vorn_test::writeFile(store, "\xEF\xBB\xBF" + readFile(store));
    vorn_test::RecordingNotifier notifier;
    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*doc, package));
    EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
    ASSERT_TRUE(doc->root());
    EXPECT_EQ(doc->root()->name(), "Project");
    EXPECT_TRUE(doc->saveable);
    doc->root()->setAttributeValue("comment", Variant("saved again"));
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_FALSE(readFile(store).starts_with("\xEF\xBB\xBF"));
    auto again = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*again, package));
    EXPECT_EQ(again->root()->attributeValue("comment").toString(), "saved again");
}

// Under a memory group (as desktop sessions and containers run programs) the system ends
// a process that passes the group's limit, with no word: a store whose read and model
// would not fit the room the groups and the system leave is refused before it is read,
// saying that Vorn judged the room too small and by how much, and Vorn goes on. The room
// is read from the group files of either hierarchy and from the system's memory summary,
// the least of them counting; a limit above, memory the group holds as file cache, swap
// it may still fill, and "max" count as they do for the system.
TEST(HostilePackage, AStoreTooLargeForTheRoomAMemoryGroupLeavesIsRefusedBeforeItIsRead)
{
    TempDir dir;
    const fs::path small = savedSmallTree(dir.path / "Small.vornproject", "xml");
    const fs::path package = dir.path / "Big.vornproject";
    {
        auto doc = smalltree::smallTree();
        doc->root()->setAttributeValuePrimitive("comment", Variant(std::string(std::size_t(3) << 20, 'x')));
        fs::create_directories(package);
        doc->file = package;
        doc->projectSaveType = "xml";
        ASSERT_TRUE(saveProject(*doc));
    }
    constexpr std::size_t MB = std::size_t(1) << 20;
    const std::string plenty = "MemAvailable:   " + std::to_string(std::size_t(64) << 20) + " kB\n";
    const std::string plentyWithSwap = plenty + "SwapFree:       65536 kB\n";
    struct Case {
        const char* name;
        std::string groups;                             // the process's groups
        std::map<std::string, std::string> groupFiles;  // under the groups' root
        std::string summary;                            // the system's memory summary
        bool opens;
    };
    const std::vector<Case> cases = {
        {"unified group with 4 MB left", "0::/user.slice/vorn\n",
         {{"user.slice/vorn/memory.max", std::to_string(100 * MB)},
          {"user.slice/vorn/memory.current", std::to_string(96 * MB)}},
         plenty, false},
        {"a limit of the group above", "0::/user.slice/vorn\n",
         {{"user.slice/memory.max", std::to_string(20 * MB)},
          {"user.slice/memory.current", std::to_string(18 * MB)},
          {"user.slice/vorn/memory.max", "max"},
          {"user.slice/vorn/memory.current", std::to_string(MB)}},
         plenty, false},
        {"older memory controller", "4:memory:/box\n3:cpu:/\n",
         {{"memory/box/memory.limit_in_bytes", std::to_string(100 * MB)},
          {"memory/box/memory.usage_in_bytes", std::to_string(98 * MB)}},
         plenty, false},
        {"the system's available memory", "0::/\n", {}, "MemAvailable:    4096 kB\n", false},
        {"no limit", "0::/user.slice/vorn\n", {{"user.slice/vorn/memory.max", "max"}}, plenty, true},
        {"unified group with 4 MB left and swap it may fill", "0::/user.slice/vorn\n",
         {{"user.slice/vorn/memory.max", std::to_string(100 * MB)},
          {"user.slice/vorn/memory.current", std::to_string(96 * MB)},
          {"user.slice/vorn/memory.swap.max", std::to_string(64 * MB)},
          {"user.slice/vorn/memory.swap.current", "0"}},
         plentyWithSwap, true},
        {"unified group with 4 MB left and its swap full", "0::/user.slice/vorn\n",
         {{"user.slice/vorn/memory.max", std::to_string(100 * MB)},
          {"user.slice/vorn/memory.current", std::to_string(96 * MB)},
          {"user.slice/vorn/memory.swap.max", std::to_string(64 * MB)},
          {"user.slice/vorn/memory.swap.current", std::to_string(64 * MB)}},
         plentyWithSwap, false},
        {"older memory controller with room in memory and swap", "4:memory:/box\n",
         {{"memory/box/memory.limit_in_bytes", std::to_string(100 * MB)},
          {"memory/box/memory.usage_in_bytes", std::to_string(98 * MB)},
          {"memory/box/memory.memsw.limit_in_bytes", std::to_string(200 * MB)},
          {"memory/box/memory.memsw.usage_in_bytes", std::to_string(98 * MB)}},
         plentyWithSwap, true},
        {"the system's available memory and free swap", "0::/\n", {},
         "MemAvailable:    4096 kB\nSwapFree:       65536 kB\n", true},
        {"a group full of file cache", "0::/vorn\n",
         {{"vorn/memory.max", std::to_string(100 * MB)},
          {"vorn/memory.current", std::to_string(99 * MB)},
          {"vorn/memory.stat", "anon 1000\ninactive_file " + std::to_string(80 * MB) + "\n"}},
         plenty, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path files = dir.path / "memory" / c.name;
        for (const auto& [name, text] : c.groupFiles) vorn_test::writeFile(files / "groups" / name, text + "\n");
        fs::create_directories(files / "groups");
        vorn_test::writeFile(files / "cgroup", c.groups);
        vorn_test::writeFile(files / "meminfo", c.summary);
        struct Files {
            vorn::MemoryFiles before;
            ~Files() { vorn::setMemoryFiles(before); }
        } restore{vorn::setMemoryFiles({files / "cgroup", files / "groups", files / "meminfo"})};
        vorn_test::RecordingNotifier notifier;
        auto doc = std::make_shared<Document>();
        EXPECT_EQ(loadProject(*doc, package), c.opens);
        if (c.opens) {
            EXPECT_TRUE(notifier.messages.empty()) << notifier.messages.front();
            continue;
        }
        EXPECT_FALSE(doc->saveable);
        ASSERT_EQ(notifier.messages.size(), 1u);
        // Vorn's own judgement, by how much, never a refusal of the system's.
        EXPECT_TRUE(contains(notifier.messages[0], "\"" + (package / "database.xml").string() +
                                                       "\" was not opened: Vorn judged the memory left too small"))
            << notifier.messages[0];
        EXPECT_TRUE(contains(notifier.messages[0], " MB too few")) << notifier.messages[0];
        EXPECT_TRUE(loadProject(*std::make_shared<Document>(), small));
    }
}

// Vorn keeps ids and values as bytes, which SQLite would take for UTF-16 text in a
// database kept in UTF-16: a store another tool wrote so is refused as what it is,
// not called damaged, and left as it is.
TEST(HostilePackage, AnSQLiteStoreKeptInUTF16IsToldAsSuchAndLeftAsItIs)
{
    TempDir dir;
    const fs::path made = savedSmallTree(dir.path / "Made.vornproject", "database");
    const fs::path package = dir.path / "P.vornproject";
    fs::create_directories(package);
    {
        // The same tables and rows in a database made in UTF-16, row by row (SQLite
        // attaches only databases of one encoding).
        SQLite::Database from((made / "database.db").string(), SQLite::OPEN_READONLY);
        SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA encoding = 'UTF-16le'");
        SQLite::Statement tables(from, "select name, sql from sqlite_master where type = 'table'");
        SQLite::Transaction copying(db);
        while (tables.executeStep()) {
            const std::string name = tables.getColumn(0).getString();
            db.exec(tables.getColumn(1).getString());
            SQLite::Statement rows(from, "select * from \"" + name + "\"");
            const int columns = rows.getColumnCount();
            std::string marks;
            for (int i = 0; i < columns; ++i) marks += i ? ",?" : "?";
            SQLite::Statement insert(db, "insert into \"" + name + "\" values (" + marks + ")");
            while (rows.executeStep()) {
                for (int i = 0; i < columns; ++i) {
                    const SQLite::Column c = rows.getColumn(i);
                    if (c.isNull()) insert.bind(i + 1);
                    else if (c.isInteger()) insert.bind(i + 1, c.getInt64());
                    else if (c.isFloat()) insert.bind(i + 1, c.getDouble());
                    else if (c.isBlob()) insert.bind(i + 1, c.getBlob(), c.getBytes());
                    else insert.bind(i + 1, c.getString());
                }
                insert.exec();
                insert.reset();
            }
        }
        copying.commit();
        ASSERT_EQ(db.execAndGet("PRAGMA encoding").getString(), "UTF-16le");
    }
    const fs::path store = package / "database.db";
    const std::string bytes = readFile(store);
    vorn_test::RecordingNotifier notifier;
    auto doc = std::make_shared<Document>();
    EXPECT_FALSE(loadProject(*doc, package));
    EXPECT_FALSE(doc->saveable);
    ASSERT_EQ(notifier.messages.size(), 1u);
    const std::string& message = notifier.messages[0];
    EXPECT_TRUE(contains(message, "\"" + store.string() + "\" cannot be used: it keeps its texts in UTF-16le, and "
                                  "Vorn reads only SQLite stores that keep them in UTF-8."))
        << message;
    EXPECT_FALSE(contains(message, "damaged")) << message;
    EXPECT_FALSE(saveProject(*doc));
    EXPECT_EQ(readFile(store), bytes);
    EXPECT_FALSE(fs::exists(package / "database.db.damaged"));
}
} }  // namespace
