// Files and folders kept in a package's file store: wrapped as elements, copied or
// moved into "fileStores" / parent id / "elements" when saved, and found again when
// the project is reopened.

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "document/project_package.h"
#include "document/save_guard.h"
#include "model/element_tables.h"
#include "model/file_store.h"
#include "store_test_support.h"

// Every fsync of this test program passes through here, so that a test can see which
// files and folders were put on the disk; the call itself goes on to the system.
namespace fsyncseen {
// Held for each access to the two variables below, since fsync can be called from more than one
// thread.
std::mutex mutex;
// While false, syncs go through unrecorded, so a test sees just the stretch it switches on.
bool recording = false;
// Paths as they were at the moment of the sync. An item renamed afterwards keeps its earlier name
// here, which is what the test of new packages relies on.
std::vector<std::filesystem::path> paths;
}  // namespace fsyncseen

// A definition in the program itself takes the place of the C library's fsync when calls are
// bound. It has to use the raw system call, as calling fsync from here would call itself without
// end. The result and errno are those of the system call.
extern "C" int fsync(int fd)
{
    {
        // The inner block lets go of the lock before the system call, so a slow sync does not hold
        // up other threads.
        std::lock_guard<std::mutex> lock(fsyncseen::mutex);
        if (fsyncseen::recording) {
            std::error_code ec;
            // On Linux this link names the file or folder open under the descriptor. The
            // error_code form keeps a failed lookup from throwing out of a C function; such a sync
            // is simply not recorded.
            const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
            if (!ec) fsyncseen::paths.push_back(path);
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace { namespace VORN_UNITY_ID {
using namespace storetest;
namespace fs = std::filesystem;

namespace {

// Replaces a file that is already there. The stream closes on return, so the bytes can be read
// back at once.
void writeFile(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A file that is missing gives an empty string, just as an empty file does, so the tests use
// fs::exists where the difference matters.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Always loads into a new Document, so nothing held by the one that saved can hide a fault in what
// was stored. A failed load fails the test but still returns the Document.
std::shared_ptr<Document> open(const fs::path& package)
{
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package));
    return doc;
}

// Looks at direct children only. The first match wins when two share a name, and null means there
// is none.
ElementPtr childNamed(Element& parent, const std::string& name)
{
    const std::int32_t n = parent.childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (parent.childElement(i)->name() == name) return parent.childElement(i);
    return nullptr;
}

// A project in the given store with folders A and B under its root.
struct FileProject {
    fs::path package;
    std::shared_ptr<Document> doc;
    // These belong to doc. A project opened again has element objects of its own, which the tests
    // look up by name, but the tags stay valid for finding folders in the package.
    ElementPtr a, b;
};

// Saves before returning, so A and B are in the store already and what a test does next is an edit
// to an existing project.
FileProject makeFileProject(const TempDir& dir, const std::string& storeType = "database")
{
    FileProject p;
    p.package = dir.path / "F.vornproject";
    p.doc = std::make_shared<Document>();
    p.doc->projectSaveType = storeType;
    EXPECT_TRUE(createNewDocumentAt(*p.doc, p.package));
    p.a = addChild(*p.doc, p.doc->root(), "A", "folder");
    p.b = addChild(*p.doc, p.doc->root(), "B", "folder");
    EXPECT_TRUE(saveProject(*p.doc));
    return p;
}

// The folder is named after the parent's tag, not its name. The path is only put together here, so
// it may not exist yet.
fs::path elementsFolder(const FileProject& p, const ElementPtr& parent)
{
    return p.package / "fileStores" / parent->tag / "elements";
}

// Drops a file or folder from outside the package onto the parent, as the element
// browser does.
ElementPtr drop(FileProject& p, const ElementPtr& parent, const fs::path& item)
{
    // openFileAsElement sets the parent but does not add the element to it, so that is done here.
    // With "copyIn" the next save copies the item and leaves the original where it is.
    auto e = openFileAsElement(item, parent, p.doc);
    e->setActionOnSave("copyIn");
    parent->addChildElement(e, true);
    return e;
}

// A folder beside the project holding a file ("notes.txt") and a folder with a file of
// its own ("pics/one.txt"), to be dropped into a project.
fs::path itemsOutside(const TempDir& dir)
{
    const fs::path outside = dir.path / "outside";
    // Creates "outside" on the way, as create_directories makes each missing folder of the path.
    fs::create_directories(outside / "pics");
    writeFile(outside / "notes.txt", "hello");
    writeFile(outside / "pics" / "one.txt", "1");
    return outside;
}

// Has no state: each test makes its own folder and notifier, and the parameter is the store type
// passed to makeFileProject.
class FileStoreInEveryStore : public ::testing::TestWithParam<const char*> {};

// The value is changed before the first save, so that save has to copy the file and also write the
// new value. The change must end up in the copy alone: the stored file reads "changed\r" and the
// original still reads "hello".
TEST_P(FileStoreInEveryStore, DroppedItemsAreCopiedInSavedToTheirFilesAndComeBackOnReopening)
{
    RecordingNotifier notifier;
    TempDir dir;
    auto p = makeFileProject(dir, GetParam());
    const fs::path outside = itemsOutside(dir);

    auto notes = drop(p, p.a, outside / "notes.txt");
    drop(p, p.a, outside / "pics");
    // The lone carriage return has to come back as it is, so a conversion of line ends anywhere on
    // the way would show.
    notes->value()->setData(Variant("changed\r"));
    ASSERT_TRUE(saveProject(*p.doc));

    const fs::path stored = elementsFolder(p, p.a) / "notes.txt";
    EXPECT_EQ(readFile(stored), "changed\r");
    EXPECT_EQ(readFile(elementsFolder(p, p.a) / "pics" / "one.txt"), "1");
    EXPECT_EQ(readFile(outside / "notes.txt"), "hello");  // copied, the user's file untouched
    // After the save the element stands for the copy, and its pending action is cleared so that
    // the next save does not copy again.
    EXPECT_EQ(notes->file, stored);
    EXPECT_TRUE(notes->actionOnSave().empty());

    auto doc = open(p.package);
    auto A = childNamed(*doc->root(), "A");
    ASSERT_TRUE(A);
    ASSERT_EQ(A->childElementCount(), 2);
    auto back = childNamed(*A, "notes.txt");
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isInFileStore);
    EXPECT_EQ(back->type(), "file");
    // An item in a file store has its file name as its tag.
    EXPECT_EQ(back->tag, "notes.txt");
    EXPECT_EQ(back->value()->data().toString(), "changed\r");
    auto pics = childNamed(*A, "pics");
    ASSERT_TRUE(pics);
    EXPECT_EQ(pics->type(), "folder");
    EXPECT_EQ(childNamed(*doc->root(), "B")->childElementCount(), 0);
    // Compared with an empty list instead of calling empty(), so that a failure prints the
    // messages.
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

// A removal leaves the disk alone until a save. The save then takes the file from "elements" to
// "removed" under the same parent, and an undo followed by another save brings it back.
TEST_P(FileStoreInEveryStore, ARemovedFileElementLeavesTheStoreAtTheSaveAndUndoBringsItBack)
{
    RecordingNotifier notifier;
    TempDir dir;
    auto p = makeFileProject(dir, GetParam());
    writeFile(dir.path / "notes.txt", "kept");
    writeFile(dir.path / "draft.txt", "the user's");
    drop(p, p.a, dir.path / "notes.txt");
    ASSERT_TRUE(saveProject(*p.doc));
    const fs::path stored = elementsFolder(p, p.a) / "notes.txt";
    ASSERT_EQ(readFile(stored), "kept");

    // Opened again so that the element removed below is one read from the store, not the one that
    // was dropped.
    auto doc = open(p.package);
    auto A = childNamed(*doc->root(), "A");
    auto notes = childNamed(*A, "notes.txt");
    ASSERT_TRUE(notes);
    // Removed and put back before a save: the item never moves.
    A->removeChildElement(notes, true);
    EXPECT_EQ(readFile(stored), "kept");
    doc->invoke_Undo();
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_EQ(readFile(stored), "kept");
    // A dropped file removed before any save is the user's, and stays where it is.
    auto B = childNamed(*doc->root(), "B");
    auto draft = openFileAsElement(dir.path / "draft.txt", B, doc);
    draft->setActionOnSave("copyIn");
    B->addChildElement(draft, true);
    B->removeChildElement(draft, true);

    A->removeChildElement(notes, true);
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_FALSE(fs::exists(stored));
    // Set aside and not deleted, because an undo after the save still needs the bytes.
    EXPECT_EQ(readFile(p.package / "fileStores" / A->tag / "removed" / "notes.txt"), "kept");
    EXPECT_EQ(readFile(dir.path / "draft.txt"), "the user's");
    EXPECT_FALSE(fs::exists(elementsFolder(p, B) / "draft.txt"));
    {
        auto reopened = open(p.package);
        EXPECT_EQ(childNamed(*reopened->root(), "A")->childElementCount(), 0);
        EXPECT_EQ(childNamed(*reopened->root(), "B")->childElementCount(), 0);
    }

    // Undone after the save, the element and its file come back at the next one.
    doc->invoke_Undo();
    ASSERT_EQ(A->childElementCount(), 1);
    // Asked for before the next save, so the value must be available although the file is not yet
    // due back in "elements".
    EXPECT_EQ(notes->value()->data().toString(), "kept");
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_EQ(readFile(stored), "kept");
    auto again = open(p.package);
    auto back = childNamed(*childNamed(*again->root(), "A"), "notes.txt");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value()->data().toString(), "kept");
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

// Saved elsewhere, the new package is whole on the disk before it takes its name: every
// item of the file store copied along or dropped in, and every folder that holds one,
// was put on the disk while the package still had the name it was made under.
TEST_P(FileStoreInEveryStore, ItemsCopiedAlongIntoANewPackageAreOnTheDiskBeforeItTakesItsName)
{
    RecordingNotifier notifier;
    TempDir dir;
    auto p = makeFileProject(dir, GetParam());
    const fs::path outside = itemsOutside(dir);
    writeFile(outside / "late.txt", "dropped after the last save");
    drop(p, p.a, outside / "notes.txt");
    drop(p, p.a, outside / "pics");
    ASSERT_TRUE(saveProject(*p.doc));
    // Dropped after the save, so this file has to reach the new package from outside, while the
    // other items come from the file store of the old one.
    drop(p, p.b, outside / "late.txt");

    const fs::path place = dir.path / "Elsewhere.vornproject";
    {
        // Cleared and switched on right before the save, so that syncs made while setting up do
        // not count.
        std::lock_guard<std::mutex> lock(fsyncseen::mutex);
        fsyncseen::paths.clear();
        fsyncseen::recording = true;
    }
    const bool saved = saveToNewPackage(*p.doc, place);
    std::vector<fs::path> synced;
    {
        std::lock_guard<std::mutex> lock(fsyncseen::mutex);
        fsyncseen::recording = false;
        synced = fsyncseen::paths;
    }
    // Checked only after recording is off again: a failed ASSERT leaves the test at once and would
    // otherwise leave recording on for the tests that follow.
    ASSERT_TRUE(saved);
    EXPECT_EQ(readFile(place / "fileStores" / p.b->tag / "elements" / "late.txt"), "dropped after the last save");

    // Made under a hidden name beside the place: the path synced names the same item
    // within the package being made.
    auto syncedWhileMade = [&](const fs::path& relative) {
        for (const fs::path& path : synced) {
            // A sync of "x.making-y/fileStores/T" beside the place gives the first part
            // "x.making-y" and the rest "fileStores/T", and the rest is compared with the relative
            // path asked for.
            const fs::path made = path.lexically_relative(place.parent_path());
            auto part = made.begin();
            // Paths elsewhere, or under the final name, are passed over. A sync made after the
            // package took its name therefore does not satisfy the check.
            if (made.empty() || part == made.end() || part->string().find(".making-") == std::string::npos) continue;
            fs::path rest;
            for (++part; part != made.end(); ++part) rest /= *part;
            if (rest == relative) return true;
        }
        return false;
    };
    std::size_t items = 0;
    // Walks the finished package, so an item that was copied but not synced in time is caught by
    // its own path.
    for (const auto& entry : fs::recursive_directory_iterator(place / "fileStores")) {
        const fs::path relative = entry.path().lexically_relative(place);
        EXPECT_TRUE(syncedWhileMade(relative)) << relative;
        ++items;
    }
    EXPECT_GE(items, 4u);  // both stores' folders, the two files and the folder copied
    // The iterator does not list the folder it starts from, so that one is checked by itself.
    EXPECT_TRUE(syncedWhileMade("fileStores"));
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Stores, FileStoreInEveryStore, ::testing::Values("database", "xml"));

// Both files are called notes.txt, so the save has to clear the removed item out of "elements"
// before the new one can be put there.
TEST(FileStore, AFileDroppedInPlaceOfARemovedOneOfTheSameNameTakesItsPlace)
{
    RecordingNotifier notifier;
    TempDir dir;
    auto p = makeFileProject(dir);
    for (const char* version : {"old", "new"}) {
        fs::create_directories(dir.path / version);
        writeFile(dir.path / version / "notes.txt", version);
    }
    auto old = drop(p, p.a, dir.path / "old" / "notes.txt");
    ASSERT_TRUE(saveProject(*p.doc));
    p.a->removeChildElement(old, true);
    drop(p, p.a, dir.path / "new" / "notes.txt");
    ASSERT_TRUE(saveProject(*p.doc));
    EXPECT_EQ(readFile(elementsFolder(p, p.a) / "notes.txt"), "new");
    // The removed element's path follows its item to where the save set it aside, so the old bytes
    // can still be read.
    EXPECT_EQ(readFile(old->file), "old");
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
    auto reopened = open(p.package);
    auto A = childNamed(*reopened->root(), "A");
    ASSERT_EQ(A->childElementCount(), 1);
    EXPECT_EQ(A->childElement(0)->value()->data().toString(), "new");
}

// The removal has to be undone on the disk when the store cannot be written, or the stored tree
// would name a file that is gone. The removal itself stays pending, and the next save that works
// carries it out.
TEST(FileStore, ASaveThatFailsPutsTheItemOfARemovedFileElementBack)
{
    TempDir dir;
    auto p = makeFileProject(dir);
    writeFile(dir.path / "notes.txt", "kept");
    drop(p, p.a, dir.path / "notes.txt");
    ASSERT_TRUE(saveProject(*p.doc));
    const fs::path stored = elementsFolder(p, p.a) / "notes.txt";
    auto doc = open(p.package);
    // Makes the store refuse what is added for A, and the attribute set below gives the save
    // something to add.
    refuseRowsAddedTo(*doc, p.a->tag);
    auto A = childNamed(*doc->root(), "A");
    auto notes = childNamed(*A, "notes.txt");
    ASSERT_TRUE(notes);
    A->removeChildElement(notes, true);
    A->setAttributeValue("fails", Variant("x"));
    {
        // Lives only around the failing save, so the one message counted belongs to it.
        RecordingNotifier notifier;
        EXPECT_FALSE(saveProject(*doc));
        ASSERT_EQ(notifier.messages.size(), 1u);
    }
    EXPECT_EQ(readFile(stored), "kept");
    // The element must agree with the disk again, as the save repeated below has to take the item
    // out of this place.
    EXPECT_EQ(notes->fileSavedLocation, stored);
    EXPECT_EQ(childNamed(*open(p.package)->root(), "A")->childElementCount(), 1);

    // With the refusal lifted, the same Document is saved again without repeating the removal.
    refuseRowsAddedTo(*doc, "");
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_FALSE(fs::exists(stored));
    EXPECT_EQ(childNamed(*open(p.package)->root(), "A")->childElementCount(), 0);
}

TEST(FileStore, AMovedFileElementTakesItsFileToTheNewParentsStoreAndStillReadsIt)
{
    RecordingNotifier notifier;
    TempDir dir;
    auto p = makeFileProject(dir);
    writeFile(dir.path / "notes.txt", "kept");
    drop(p, p.a, dir.path / "notes.txt");
    ASSERT_TRUE(saveProject(*p.doc));

    auto doc = open(p.package);
    auto A = childNamed(*doc->root(), "A");
    auto B = childNamed(*doc->root(), "B");
    auto notes = childNamed(*A, "notes.txt");
    ASSERT_TRUE(notes);
    // No "copyIn" is set on an element read from the store, so the save moves the file: it must be
    // gone from A's folder and present in B's.
    B->addChildElement(notes, true);
    ASSERT_TRUE(saveProject(*doc));  // the value was never read before the move
    EXPECT_FALSE(fs::exists(p.package / "fileStores" / A->tag / "elements" / "notes.txt"));
    EXPECT_EQ(readFile(p.package / "fileStores" / B->tag / "elements" / "notes.txt"), "kept");
    // The first read of the value, made after the file has moved, so it has to come from the new
    // place.
    EXPECT_EQ(notes->value()->data().toString(), "kept");

    auto again = open(p.package);
    EXPECT_EQ(childNamed(*again->root(), "A")->childElementCount(), 0);
    auto moved = childNamed(*childNamed(*again->root(), "B"), "notes.txt");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->value()->data().toString(), "kept");
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

// The store of B already holds a notes.txt. The save still succeeds, but reports one message
// naming both paths, and leaves both files and the element's own path as they were.
TEST(FileStore, PlacingAnItemWhereOneOfThatNameIsOverwritesNothing)
{
    struct Case {
        const char* name;
        bool copyIn;  // dropped from outside, or moved from A's store
    };
    for (const Case c : {Case{"dropped", true}, Case{"moved", false}}) {
        RecordingNotifier notifier;
        TempDir dir;
        auto p = makeFileProject(dir);
        writeFile(dir.path / "notes.txt", "A's");
        fs::create_directories(dir.path / "other");
        writeFile(dir.path / "other" / "notes.txt", "B's");
        drop(p, p.b, dir.path / "other" / "notes.txt");
        ElementPtr notes;
        // A dropped file is still outside when the clash comes. A moved one is saved into the
        // store of A first, so that it has a stored file to move.
        if (c.copyIn) {
            ASSERT_TRUE(saveProject(*p.doc));
            notes = drop(p, p.b, dir.path / "notes.txt");
        } else {
            notes = drop(p, p.a, dir.path / "notes.txt");
            ASSERT_TRUE(saveProject(*p.doc));
            p.b->addChildElement(notes, true);
        }
        // For the dropped case this is the path outside the package, for the moved case the one in
        // the store of A.
        const fs::path before = notes->file;
        ASSERT_TRUE(saveProject(*p.doc)) << c.name;
        ASSERT_EQ(notifier.messages.size(), 1u) << c.name;
        const fs::path taken = elementsFolder(p, p.b) / "notes.txt";
        const std::string& message = notifier.messages[0];
        for (const fs::path& named : {before, taken})
            EXPECT_NE(message.find("\"" + named.string() + "\""), std::string::npos) << message;
        EXPECT_EQ(readFile(taken), "B's") << c.name;
        EXPECT_EQ(readFile(before), "A's") << c.name;
        EXPECT_EQ(notes->file, before) << c.name;
        EXPECT_EQ(notes->value()->data().toString(), "A's") << c.name;
        // A dropped file stays to be copied: a later save never moves the user's own.
        EXPECT_EQ(notes->actionOnSave(), c.copyIn ? "copyIn" : "") << c.name;
        // The clash is still there, so a second save must leave the file alone just as the first
        // did.
        ASSERT_TRUE(saveProject(*p.doc)) << c.name;
        EXPECT_EQ(readFile(before), "A's") << c.name;
    }
}

// The extension decides the value, whatever its letter case: notes.TXT is read as text and
// list.value is parsed into an array, while classes.m and the folder give no value.
TEST(FileStore, OpenFileAsElementWrapsAStoredItemAndReadsItsValueByExtension)
{
    struct Case {
        const char* item;
        const char* content;  // nullptr: a folder
        const char* type;
        const char* value;  // encoded as the dump encodes it
    };
    const Case cases[] = {
        {"notes.TXT", "a\rb", "file", "s:a\rb"},
        {"list.value", "array{[1 x],[1 y]}", "file", "c:array{[1 x],[1 y]}"},
        {"classes.m", "@implementation", "file", "nil"},
        {"pics", nullptr, "folder", "nil"},
    };
    RecordingNotifier notifier;
    TempDir dir;
    auto p = makeFileProject(dir);
    // Made directly and without a save, so that items can be laid in place before they are
    // wrapped.
    const fs::path store = createFileStore(*p.doc, p.a->tag);
    for (const char* sub : {"value", "attributes", "elements"}) EXPECT_TRUE(fs::is_directory(store / sub)) << sub;
    for (const Case& c : cases) {
        const fs::path item = store / "elements" / c.item;
        if (c.content) writeFile(item, c.content);
        else fs::create_directories(item);
        auto e = openFileAsElement(item, p.a, p.doc);
        ASSERT_TRUE(e) << c.item;
        EXPECT_EQ(e->tag, c.item);
        EXPECT_EQ(e->name(), c.item);
        EXPECT_EQ(e->type(), c.type);
        EXPECT_TRUE(e->isInFileStore);
        EXPECT_EQ(e->savedParent(), p.a);
        EXPECT_EQ(e->parentElement(), p.a);
        EXPECT_EQ(p.a->childElementCount(), 0) << "the caller adds it";
        // Compared in encoded form, so that text and a parsed array differ in their prefix and not
        // just in content.
        EXPECT_EQ(encode(e->value()->data()), c.value) << c.item;
        // Nothing below a file element is wrapped.
        EXPECT_EQ(openFileAsElement(item, e, p.doc), nullptr);
    }
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

TEST(FileStore, TheStoreFolderIsFoundOnlyWhenThePackageHasOneAndValueFilesByExtension)
{
    TempDir dir;
    auto p = makeFileProject(dir);
    EXPECT_FALSE(p.doc->hasFileStoreFolder);  // "fileStores" is empty
    const fs::path store = createFileStore(*p.doc, p.a->tag);
    EXPECT_EQ(getFileStoreObject(*p.doc, p.a->tag), std::nullopt);  // not until the next save or load
    ASSERT_TRUE(saveProject(*p.doc));
    EXPECT_TRUE(p.doc->hasFileStoreFolder);
    EXPECT_EQ(getFileStoreObject(*p.doc, p.a->tag), std::optional<fs::path>(store));
    // B has no folder of its own, so it is not enough that the package has file stores.
    EXPECT_EQ(getFileStoreObject(*p.doc, p.b->tag), std::nullopt);

    EXPECT_EQ(getValueFile(store / "value"), std::nullopt);
    writeFile(store / "value" / "a.m", "");
    writeFile(store / "value" / "c.TXT", "");
    writeFile(store / "value" / "B.Jpeg", "");
    // The files a.m and c.TXT are passed over and B.Jpeg is taken, so the extension decides, in
    // any letter case, and not the order of the names.
    EXPECT_EQ(getValueFile(store / "value"), std::optional<fs::path>(store / "value" / "B.Jpeg"));
}

// The first case has value text that breaks off in the middle, the second a folder under a name
// that would be a file's. In both the element still appears, the message gives the full path, and
// a later save leaves the item unchanged.
TEST(FileStore, ADamagedFileElementIsReportedByNameAndLeftAsItWas)
{
    struct Case {
        const char* item;
        const char* content;  // nullptr: a folder that a file's name was given to
    };
    for (const Case c : {Case{"broken.value", "array{[1 x],[9 y"}, Case{"notes.txt", nullptr}}) {
        RecordingNotifier notifier;
        TempDir dir;
        auto p = makeFileProject(dir);
        const fs::path item = createFileStore(*p.doc, p.a->tag) / "elements" / c.item;
        if (c.content) writeFile(item, c.content);
        else fs::create_directories(item / "inside");
        ASSERT_TRUE(saveProject(*p.doc));

        auto doc = open(p.package);
        auto A = childNamed(*doc->root(), "A");
        auto e = childNamed(*A, c.item);
        ASSERT_TRUE(e) << c.item;
        // Loading need not read the value, so it is asked for here to make sure the damage is met.
        e->value()->data();
        ASSERT_FALSE(notifier.messages.empty()) << c.item;
        EXPECT_NE(notifier.messages[0].find("\"" + item.string() + "\""), std::string::npos) << notifier.messages[0];
        // The search starts at the second character: the words may open the message but must not
        // occur again inside it, as they would if one report were wrapped in another.
        EXPECT_EQ(notifier.messages[0].find("Could not read", 1), std::string::npos) << notifier.messages[0];
        // An edit on the parent, so that the save has something to write next to the damaged
        // element.
        A->setAttributeValue("comment", Variant("edited"));
        ASSERT_TRUE(saveProject(*doc));
        if (c.content) {
            EXPECT_EQ(readFile(item), c.content);
        } else {
            EXPECT_TRUE(fs::is_directory(item / "inside"));
        }
        EXPECT_TRUE(childNamed(*childNamed(*open(p.package)->root(), "A"), c.item)) << c.item;
    }
}

// An id becomes a folder name under "fileStores", so one that could lead elsewhere must not be
// used as a path. The project still opens and the element keeps its id, but it gets no children
// from the disk, and a message names the id and the package.
TEST(FileStore, AnIdThatIsNoPlainNameNeverReachesTheFileSystem)
{
    TempDir dir;
    const fs::path outside = dir.path / "outside";
    // Joined to "fileStores" in the package, "../../outside" ends at the folder outside, an
    // absolute path replaces everything before it, and ".." ends at the package itself.
    for (const std::string& id : {std::string("../../outside"), outside.string(), std::string("..")}) {
        RecordingNotifier notifier;
        auto p = makeFileProject(dir, "xml");
        // A file store of B makes "fileStores" count; the folder outside looks like one.
        createFileStore(*p.doc, p.b->tag);
        ASSERT_TRUE(saveProject(*p.doc));
        fs::create_directories(outside / "elements");
        writeFile(outside / "elements" / "secret.txt", "the user's");
        const fs::path store = p.package / "database.xml";
        std::string xml = readFile(store);
        const std::string was = "id=\"" + p.a->tag + "\"";
        // Stops the test when the id is not found, since replace() would throw on the position
        // npos.
        ASSERT_NE(xml.find(was), std::string::npos);
        xml.replace(xml.find(was), was.size(), "id=\"" + id + "\"");
        writeFile(store, xml);

        auto doc = open(p.package);
        auto A = childNamed(*doc->root(), "A");
        ASSERT_TRUE(A) << id;
        ASSERT_EQ(A->tag, id);
        EXPECT_EQ(A->childElementCount(), 0) << id;
        ASSERT_FALSE(notifier.messages.empty()) << id;
        EXPECT_NE(notifier.messages[0].find("\"" + id + "\""), std::string::npos) << notifier.messages[0];
        EXPECT_NE(notifier.messages[0].find(p.package.string()), std::string::npos) << notifier.messages[0];

        // A file dropped on the element is not copied there either.
        writeFile(dir.path / "dropped.txt", "new");
        auto e = openFileAsElement(dir.path / "dropped.txt", A, doc);
        e->setActionOnSave("copyIn");
        A->addChildElement(e, true);
        // The result is left unchecked: whether this save succeeds or not, nothing may be written
        // outside the package.
        saveProject(*doc);
        EXPECT_FALSE(fs::exists(outside / "elements" / "dropped.txt")) << id;
        EXPECT_FALSE(fs::exists(dir.path / "fileStores")) << id;
        EXPECT_EQ(readFile(outside / "elements" / "secret.txt"), "the user's");
        // The next id uses the same folder and package name, so both are cleared away for a fresh
        // start.
        fs::remove_all(p.package);
        fs::remove_all(outside);
    }
}

}  // namespace
} }  // namespace
