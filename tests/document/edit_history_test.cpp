// Edits, undo, redo, saves and reopening in every store: what is saved is always the
// tree in memory, whole, in order, with nothing lost, duplicated or brought back.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "document/project_package.h"
#include "foundation/atomic_file.h"
#include "foundation/file_item.h"
#include "model/element_tables.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

// Each name goes into Document::projectSaveType through newProject, and the EveryStore tests run
// once for each of them.
const char* const kStores[] = {"database", "xml", "VornBinaryFormat", "vornDocumentFormat"};

std::shared_ptr<Document> reopen(const std::filesystem::path& package);

// The package is created through one Document that is gone before a second one loads it, so a test
// starts from what was read off the disk and not from the object that wrote it.
std::shared_ptr<Document> newProject(const std::filesystem::path& package, const std::string& store)
{
    {
        auto made = std::make_shared<Document>();
        made->projectSaveType = store;
        EXPECT_TRUE(createNewDocumentAt(*made, package));
    }
    // Opened as a user opens it, with what reading adds to a new project.
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package));
    // Nothing of the opening itself can be undone.
    EXPECT_EQ(doc->undoStack().count(), 0);
    return doc;
}

// A failed load is recorded as a test failure but does not stop the test: the Document is returned
// all the same.
std::shared_ptr<Document> reopen(const std::filesystem::path& package)
{
    auto doc = std::make_shared<Document>();
    EXPECT_TRUE(loadProject(*doc, package));
    return doc;
}

// The tree as the dump gives it, without the project root's scope: reading some
// stores gives the root its default scope whether or not memory has it.
std::string tree(Document& doc)
{
    std::string out = dumpDocument(doc);
    // The newline in front is part of the match, so erasing it leaves no blank line behind. Only
    // the first match is erased.
    const std::string scope = "\n    @scope = s:g";
    if (auto at = out.find(scope); at != std::string::npos) out.erase(at, scope.size());
    return out;
}

// Searches depth first: a child is compared before its own descendants, and e itself is not
// compared. Null means that no element below e has the name.
ElementPtr byName(Element& e, const std::string& name)
{
    for (std::int32_t i = 0; i < e.childElementCount(); ++i) {
        auto c = e.childElement(i);
        if (c->name() == name) return c;
        if (auto found = byName(*c, name)) return found;
    }
    return nullptr;
}

// Names of the children, in order.
std::string names(const ElementPtr& e)
{
    // Each name is followed by a space, the last one too, so children A and B give "A B ".
    std::string out;
    for (std::int32_t i = 0; i < e->childElementCount(); ++i) out += e->childElement(i)->name() + " ";
    return out;
}

// Parents come before their children, so the element first passed in lands at index 0. The random
// test relies on this to keep the root out of removals, moves and renames by picking from index 1
// on.
void collect(const ElementPtr& e, std::vector<ElementPtr>& out)
{
    out.push_back(e);
    for (std::int32_t i = 0; i < e->childElementCount(); ++i) collect(e->childElement(i), out);
}

// Searches the package with all its subfolders, and returns bare file names without the folders
// they were found in.
std::vector<std::string> leftoverTemporaryFiles(const std::filesystem::path& package)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(package))
        if (entry.path().extension() == ".tmp") found.push_back(entry.path().filename().string());
    return found;
}

// Members are initialised in the order of declaration, so dir must stay ahead of package, whose
// path is built from it.
class EveryStore : public ::testing::TestWithParam<const char*> {
protected:
    TempDir dir;
    RecordingNotifier notes;
    std::filesystem::path package = dir.path / "History.vornproject";
};

INSTANTIATE_TEST_SUITE_P(Stores, EveryStore, ::testing::ValuesIn(kStores));

// Each step draws an action from 0 to 19: 0-4 add, 5-6 remove, 7-9 move, 10-11 set a value, 12
// rename, 13-15 undo, 16-17 redo, 18-19 save and compare. Two in twenty are saves, so 1500 steps
// give about 150, well above the 50 asked for at the end.
TEST_P(EveryStore, RandomEditsUndoRedoSavesAndReopeningKeepTheTreeWhole)
{
    auto doc = newProject(package, GetParam());
    // The fixed seed makes a failure repeatable. The sequence of mt19937 is set by the C++
    // standard, while the library's distributions may differ between implementations, which is why
    // below() uses a plain remainder. Its argument must not be zero.
    std::mt19937 random(1212);
    auto below = [&](std::size_t n) { return static_cast<std::int32_t>(random() % n); };
    int made = 0, saves = 0;
    for (int step = 0; step < 1500; ++step) {
        // Gathered anew at each step, since undo, redo and going on in a reopened project all
        // change which elements are in the tree.
        std::vector<ElementPtr> all;
        collect(doc->root(), all);
        auto pick = [&] { return all[below(all.size())]; };
        const int action = below(20);
        SCOPED_TRACE("step " + std::to_string(step) + " action " + std::to_string(action));
        // With fewer than four elements an add is forced whatever was drawn, so all.size() - 1 in
        // the branches below is at least 3 and never a zero divisor.
        if (action < 5 || all.size() < 4) {
            auto e = doc->newElement();
            auto parent = pick();
            // The place runs from 0 up to and including the child count, so an element can also be
            // added last. Name and type follow as edits of their own, after the element is in the
            // tree.
            parent->addChildElement(e, true, below(parent->childElementCount() + 1));
            e->setAttributeValue("name", Variant("E" + std::to_string(++made)));
            e->setAttributeValue("type", Variant("folder"));
        } else if (action < 7) {
            // Index 0 is the root, which must stay; 1 + below(size - 1) reaches each of the other
            // elements.
            auto e = all[1 + below(all.size() - 1)];
            e->parentElement()->removeChildElement(e, true);
        } else if (action < 10) {
            auto e = all[1 + below(all.size() - 1)];
            auto target = pick();
            // An element cannot be put below itself, so the step is dropped when target is e or
            // one of its descendants. A target that is already the parent is dropped too, so this
            // action does not reorder children within one parent.
            if (target->isSelfOrAncestor(e.get()) || target == e->parentElement()) continue;
            // e still hangs under its old parent here: taking it away from there is part of what
            // addChildElement has to do. A duplicate or a loss would show when the trees are
            // compared.
            target->addChildElement(e, true, below(target->childElementCount() + 1));
        } else if (action < 12) {
            pick()->setAttributeValue("v", Variant(std::to_string(random() % 1000)));
        } else if (action < 13) {
            all[1 + below(all.size() - 1)]->setAttributeValue("name", Variant("R" + std::to_string(++made)));
        } else if (action < 16) {
            // May also be called with nothing left to undo, for instance just after the work went
            // on in a reopened project.
            doc->invoke_Undo();
        } else if (action < 18) {
            doc->invoke_Redo();
        } else {
            ASSERT_TRUE(saveProject(*doc)) << (notes.messages.empty() ? "" : notes.messages.back());
            ++saves;
            auto stored = reopen(package);
            ASSERT_EQ(tree(*stored), tree(*doc));
            // Now and then the work goes on in the reopened project.
            if (random() % 3 == 0) doc = stored;
        }
        // Looked at after each step except a skipped move, so an unexpected message is reported
        // with the step and action in the trace.
        ASSERT_TRUE(notes.messages.empty()) << notes.messages[0];
    }
    EXPECT_GT(saves, 50);
    ASSERT_TRUE(saveProject(*doc));
    EXPECT_EQ(tree(*reopen(package)), tree(*doc));

    // Everything undone and redone again gives back the same tree, order included.
    const std::string now = tree(*doc);
    // Read once, so that both loops below run the same number of times.
    const auto steps = doc->undoStack().count();
    for (std::int32_t i = 0; i < steps; ++i) doc->invoke_Undo();
    for (std::int32_t i = 0; i < steps; ++i) doc->invoke_Redo();
    EXPECT_EQ(tree(*doc), now);
    EXPECT_TRUE(notes.messages.empty());
}

// The name labels the trace and also becomes the file name of the package. The steps end with
// edits not yet saved, which the test itself then saves and compares.
struct Sequence {
    const char* name;
    std::function<void(Document&, const std::filesystem::path&)> steps;
};

// Each sequence saves once on its way, so the edits after that change elements the store already
// holds. The second save has to bring the store in line with memory.
TEST_P(EveryStore, ShortSequencesSaveWhatMemoryHolds)
{
    const std::vector<Sequence> sequences = {
        // A moved element removed afterwards stays gone: no empty ghost comes back.
        {"moved then removed",
         [](Document& doc, const std::filesystem::path&) {
             auto root = doc.root();
             auto a = addChild(doc, root, "A", "folder");
             auto b = addChild(doc, root, "B", "folder");
             auto c = addChild(doc, b, "C", "folder");
             ASSERT_TRUE(saveProject(doc));
             auto d = addChild(doc, a, "D", "folder");
             // C was saved under B. It goes into D, which no save has seen yet, and is then
             // removed, so the next save must still drop the C that the store holds under B.
             d->addChildElement(c, true);
             d->removeChildElement(c, true);
         }},
        // A removal undone puts the element back at its place, in the store as well.
        {"removal undone",
         [](Document& doc, const std::filesystem::path&) {
             auto root = doc.root();
             auto a = addChild(doc, root, "A", "folder");
             addChild(doc, root, "B", "folder");
             ASSERT_TRUE(saveProject(doc));
             root->removeChildElement(a, true);
             doc.invoke_Undo();
             EXPECT_EQ(names(root), "A B ");
         }},
        // A stored child moved in front of its stored siblings.
        {"moved to the front",
         [](Document& doc, const std::filesystem::path&) {
             auto root = doc.root();
             auto a = addChild(doc, root, "A", "folder");
             addChild(doc, a, "X", "folder");
             auto y = addChild(doc, root, "Y", "folder");
             ASSERT_TRUE(saveProject(doc));
             // Y was stored under the root and X under A, so the save has to record a new parent
             // for Y as well as its place ahead of X.
             a->addChildElement(y, true, 0);
             EXPECT_EQ(names(a), "Y X ");
         }},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Each sequence has a package of its own inside the fixture's folder; the fixture's
        // package member is not used.
        const auto where = dir.path / (std::string(sequence.name) + ".vornproject");
        auto doc = newProject(where, GetParam());
        sequence.steps(*doc, where);
        ASSERT_TRUE(saveProject(*doc));
        EXPECT_EQ(tree(*reopen(where)), tree(*doc));
        // The streamed part is evaluated only when the check fails, so messages[0] is not reached
        // on an empty list.
        EXPECT_TRUE(notes.messages.empty()) << notes.messages[0];
        // The first sequence makes a C and removes it again, and the other two have none, so the
        // check holds for all three.
        EXPECT_EQ(byName(*reopen(where), "C"), nullptr);
    }
}

TEST_P(EveryStore, AReferenceToAnElementUndoTookAwayIsNotSavedAsAnEmptyId)
{
    auto doc = newProject(package, GetParam());
    auto root = doc->root();
    auto a = doc->newElement();
    root->addChildElement(a, true);
    a->setAttributeValue("name", Variant("A"));
    a->setAttributeValue("type", Variant("class"));
    root->setAttributeValue("un.selection", Variant(a));
    // One undo for each of the four edits above: the selection, the type, the name, and last the
    // add. The root is then without both A and the reference to it.
    for (int i = 0; i < 4; ++i) doc->invoke_Undo();
    ASSERT_EQ(root->childElementCount(), 0);
    ASSERT_TRUE(saveProject(*doc));
    auto stored = reopen(package);
    EXPECT_EQ(tree(*stored), tree(*doc));
    EXPECT_EQ(stored->root()->childElementCount(), 0);
    const Variant selection = stored->root()->attributeValue("un.selection");
    // A store may give back no element here at all; if it gives one, it must have an id.
    if (auto e = selection.as<Element>()) {
        EXPECT_FALSE(e->tag.empty());
    }
}

TEST_P(EveryStore, AProjectRootMarkedWeakWithNothingInItIsStillSaved)
{
    // An empty weak element is left out of a store; the project's root never is, or
    // the package could not be opened again.
    auto doc = newProject(package, GetParam());
    auto root = doc->root();
    ASSERT_EQ(root->childElementCount(), 0);
    root->setAttributeValue("weak", Variant(true));
    ASSERT_TRUE(saveProject(*doc));
    // Loaded here and not through reopen(), so that a failed load ends the test before root() is
    // used.
    auto stored = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*stored, package));
    ASSERT_TRUE(stored->root());
    EXPECT_EQ(stored->root()->tag, root->tag);
    EXPECT_TRUE(stored->root()->attributeValue("weak").toBool());
}

TEST_P(EveryStore, AReadOnlyStoreIsRefusedWithAMessage)
{
    auto doc = newProject(package, GetParam());
    addChild(*doc, doc->root(), "A", "folder");
    ASSERT_TRUE(saveProject(*doc));
    // The store the save wrote last (a binary project read back is saved as XML).
    std::filesystem::path store;
    // More than one of these files can exist, so the newest is taken. store.empty() is tested
    // first, which keeps last_write_time from being asked about an empty path.
    for (const char* name : {"database.db", "database.xml", "database.vbf", "database.vdf"})
        if (std::filesystem::exists(package / name) &&
            (store.empty() || std::filesystem::last_write_time(package / name) > std::filesystem::last_write_time(store)))
            store = package / name;
    ASSERT_FALSE(store.empty());
    const std::string before = *vorn::FileItem(store).readAll();
    ASSERT_EQ(::chmod(store.c_str(), 0444), 0);
    addChild(*doc, doc->root(), "B", "folder");
    EXPECT_FALSE(saveProject(*doc));
    EXPECT_FALSE(notes.messages.empty());
    EXPECT_EQ(*vorn::FileItem(store).readAll(), before);
    ::chmod(store.c_str(), 0644);
}

// The project must open from its real store with one message naming database.db, and a later save
// must leave the foreign bytes as they are.
TEST_P(EveryStore, AnEmptyOrForeignDatabaseBesideAWholeStoreIsPassedOver)
{
    if (std::string(GetParam()) == "database") GTEST_SKIP() << "the database is the store itself";
    for (const std::string foreign : {"", "not a database at all"}) {
        SCOPED_TRACE(foreign.empty() ? "empty" : "foreign");
        // The length of the content tells the packages apart: P0 for the empty file and P21 for
        // the other.
        const auto where = dir.path / ("P" + std::to_string(foreign.size()) + ".vornproject");
        auto doc = newProject(where, GetParam());
        addChild(*doc, doc->root(), "Kept", "class");
        ASSERT_TRUE(saveProject(*doc));
        ASSERT_TRUE(vorn::writeFileAtomically(where / "database.db", foreign));
        // Messages from the set-up are dropped, so the single one expected below belongs to the
        // opening.
        notes.messages.clear();
        auto opened = reopen(where);
        ASSERT_NE(byName(*opened, "Kept"), nullptr);
        ASSERT_EQ(notes.messages.size(), 1u);
        EXPECT_NE(notes.messages[0].find("database.db"), std::string::npos);
        addChild(*opened, opened->root(), "More", "class");
        ASSERT_TRUE(saveProject(*opened));
        EXPECT_EQ(*vorn::FileItem(where / "database.db").readAll(), foreign);
        EXPECT_NE(byName(*reopen(where), "More"), nullptr);
    }
}

// A first save cut short leaves an empty file, or a store begun with no table in it
// yet (its one transaction never committed): either opens as a new project. Another
// program's database without tables is still refused (ProjectPackage's tests).
TEST(EditHistory, AStoreLeftByACutFirstSaveOpensAsANewProject)
{
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> cases = {
        {"an empty file", [](const std::filesystem::path& f) { ASSERT_TRUE(vorn::writeFileAtomically(f, "")); }},
        {"a store begun, with no table yet",
         [](const std::filesystem::path& f) {
             std::string error;
             ASSERT_NE(VornDocCore::ProjectDatabase::open(f, true, error), nullptr) << error;
             SQLite::Database begun(f.string(), SQLite::OPEN_READWRITE);
             // SQLite keeps the WAL mode in the database file itself, and this statement creates
             // no table.
             begun.exec("PRAGMA journal_mode=WAL");
         }},
    };
    for (const auto& [name, leave] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        RecordingNotifier notes;
        const auto package = dir.path / "New.vornproject";
        std::filesystem::create_directories(package);
        leave(package / "database.db");
        // Stands for another write that was cut short. Opening the project must clear it away,
        // which leftoverTemporaryFiles checks below.
        ASSERT_TRUE(vorn::writeFileAtomically(package / ".database.xml.a1b2c3.tmp", "half"));
        auto doc = reopen(package);
        ASSERT_NE(doc->root(), nullptr);
        ASSERT_EQ(notes.messages.size(), 1u);
        EXPECT_NE(notes.messages[0].find("first save was cut short"), std::string::npos) << notes.messages[0];
        EXPECT_TRUE(leftoverTemporaryFiles(package).empty());
        addChild(*doc, doc->root(), "A", "folder");
        ASSERT_TRUE(saveProject(*doc)) << notes.messages.back();
        EXPECT_NE(byName(*reopen(package), "A"), nullptr);
    }
}

}  // namespace
} }  // namespace
