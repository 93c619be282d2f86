// What the model keeps about stores between saves: the document's set of changed
// atoms, how elements are made by id before any store exists, and what a closed
// document leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "model/sqlite_store.h"
#include "model_fakes.h"
#include "tests/foundation/temp_folder.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

// False for a null atom, and also for an atom the set still holds with its mark turned off:
// marked() answers the mark, contains() only whether there is an entry.
bool markedDirty(Document& doc, const AtomPtr& atom)
{
    return atom && doc.dirtyAtoms->marked(*atom);
}

TEST(StoreMarks, ANewUnsavedSQLiteProjectMakesElementsByIdWithoutAStore)
{
    auto doc = std::make_shared<Document>();
    ASSERT_EQ(doc->projectSaveType, "database");
    ASSERT_EQ(doc->masterDatabase, nullptr);

    // No store is open to look the id up in, so the element is made on the spot and isInDatabase
    // stays false. The document then finds it by id ignoring case, so "a1" returns the same object
    // and not a second element.
    auto e = doc->getNewElementByID("A1");
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->isInDatabase);
    EXPECT_EQ(e->id(), "A1");
    EXPECT_EQ(doc->getNewElementByID("a1"), e);
}

TEST(StoreMarks, AClosedDocumentWithAttributesOfItsOwnIsFreed)
{
    // The weak pointers outlive the block holding the strong locals, so they expire only if
    // nothing inside the document keeps it alive. The document stands in its own set of changed
    // atoms here, so a strong pointer to it kept there would form a circle and fail the test.
    std::weak_ptr<Document> weakDoc;
    std::weak_ptr<Element> weakChild;
    {
        auto doc = std::make_shared<Document>();
        doc->projectSaveType = "xml";
        doc->setAttributeValue("comment", Variant("about the project"));
        auto child = doc->newElementWithRelativeID();  // notes "lastSmartID" on the document
        doc->addChildElement(child, false);
        ASSERT_TRUE(doc->attributeHas("lastSmartID"));
        ASSERT_TRUE(markedDirty(*doc, doc));
        weakDoc = doc;
        weakChild = child;
    }
    EXPECT_TRUE(weakDoc.expired());
    EXPECT_TRUE(weakChild.expired());
}

TEST(StoreMarks, AMarkForAnAttributeMadeByReadingAloneGivesWayToAnyOtherMark)
{
    struct Case {
        const char* what;
        std::function<void(Document&, const ElementPtr&)> steps;
        bool onlyByReading;
    };
    auto read = [](const ElementPtr& e) { e->attributeValue("comment"); };
    auto change = [](Document& doc, const ElementPtr& e) { e->addChildElement(doc.newElement(), false); };
    const std::vector<Case> cases = {
        {"read", [&](Document&, const ElementPtr& e) { read(e); }, true},
        {"read, then changed", [&](Document& doc, const ElementPtr& e) { read(e); change(doc, e); }, false},
        {"changed, then read", [&](Document& doc, const ElementPtr& e) { change(doc, e); read(e); }, false},
        {"read, marks cleared, changed",
         [&](Document& doc, const ElementPtr& e) {
             read(e);
             // Clearing has to drop the note that the mark came from reading too; otherwise the
             // change that follows would still be taken for a reading.
             doc.dirtyAtoms->clear();
             change(doc, e);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = std::make_shared<Document>();
        auto e = doc->newElement();
        doc->addChildElementPrimitive(e);
        // Making and attaching the element may leave marks, so the set is emptied for the steps
        // alone to decide the outcome.
        doc->dirtyAtoms->clear();
        c.steps(*doc, e);
        EXPECT_TRUE(markedDirty(*doc, e));
        EXPECT_EQ(doc->markedOnlyByReading(*e), c.onlyByReading);
    }
    // The document reads its own attributes too.
    auto doc = std::make_shared<Document>();
    doc->dirtyAtoms->clear();
    doc->attributeValue("comment");
    EXPECT_TRUE(markedDirty(*doc, doc));
    EXPECT_TRUE(doc->markedOnlyByReading(*doc));
}

TEST(StoreMarks, AnAtomMarkedInTwoDocumentsIsFoundInEachAndOnceInEach)
{
    // An element that moved to another project keeps its entry in the first one's
    // marks; being marked there again and in its new project leaves one entry in each.
    auto first = std::make_shared<Document>();
    auto second = std::make_shared<Document>();
    auto e = first->newElement();
    auto other = first->newElement();
    first->dirtyAtoms->clear();
    second->dirtyAtoms->clear();
    first->markDirty(other, false);
    first->markDirty(e, true);
    second->markDirty(e, true);
    // The second argument is the mark's value and the last call wins: e goes from true to false in
    // the first document but keeps its entry, which with other makes two. In the second document e
    // is marked true twice and counted once.
    first->markDirty(e, false);
    second->markDirty(e, true);
    EXPECT_FALSE(first->dirtyAtoms->marked(*e));
    EXPECT_TRUE(first->dirtyAtoms->contains(*e));
    EXPECT_TRUE(second->dirtyAtoms->marked(*e));
    EXPECT_EQ(first->dirtyAtoms->count(), 2u);
    EXPECT_EQ(second->dirtyAtoms->count(), 1u);

    // Cleared marks are gone; an atom marked after that is entered anew.
    first->dirtyAtoms->clear();
    EXPECT_FALSE(first->dirtyAtoms->contains(*e));
    EXPECT_TRUE(second->dirtyAtoms->marked(*e));
    // Settling an atom that has no entry must not create one.
    first->dirtyAtoms->settle(*e);
    EXPECT_TRUE(first->dirtyAtoms->empty());
    first->markDirty(other, true);
    first->markDirty(e, true);
    // With an entry, settling turns the mark off and leaves the entry in place, so the walk gives
    // other with true, then e with false, in the order they were marked.
    first->dirtyAtoms->settle(*e);
    std::vector<std::pair<Atom*, bool>> entries;
    first->dirtyAtoms->forEach([&](const AtomPtr& atom, bool mark) { entries.emplace_back(atom.get(), mark); });
    EXPECT_EQ(entries, (std::vector<std::pair<Atom*, bool>>{{other.get(), true}, {e.get(), false}}));
}

TEST(StoreMarks, ASQLiteSaveClearsTheMarksOfTheValueHoldersItWrote)
{
    RecordingNotifier notifier;
    TempFolder folder;
    auto doc = std::make_shared<Document>();
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    doc->attributesLoaded = true;
    auto root = doc->newElement();
    doc->addChildElement(root, false);
    root->setName("Project");
    root->value()->setData(Variant("root value"));
    root->setAttributeValue("cleared", Variant("soon nil"));

    std::string error;
    doc->masterDatabase = SqliteStore::open(folder.path / "database.db", true, error);
    ASSERT_NE(doc->masterDatabase, nullptr) << error;
    auto store = SqliteStore::of(*doc);
    // The first save gives "cleared" a row, so that emptying the attribute afterwards leaves the
    // second save a row to delete.
    ASSERT_TRUE(store->saveDocument(*doc));
    root->setAttributeValue("cleared", Variant());  // a row that goes away
    const auto nameHolder = root->attributeByName("name")->value();
    const auto clearedHolder = root->attributeByName("cleared")->value();
    // Without this check the test could pass for a holder that was never marked.
    ASSERT_TRUE(markedDirty(*doc, clearedHolder));
    ASSERT_TRUE(store->saveDocument(*doc));

    std::vector<std::string> stillMarked;
    doc->dirtyAtoms->forEach([&](const AtomPtr& atom, bool mark) {
        if (!mark) return;
        auto holder = std::dynamic_pointer_cast<DataHolder>(atom);
        if (holder) stillMarked.push_back(holder->tableID() + "/" + holder->rowID());
    });
    EXPECT_EQ(stillMarked, std::vector<std::string>{});
    // Each holder has a dirty flag of its own beside the document's marks, and the save has to
    // reset both, even for the holder whose row went away.
    for (const auto& holder : {root->value(), nameHolder, clearedHolder}) EXPECT_FALSE(holder->dirty);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{});
}

}  // namespace
} }  // namespace
