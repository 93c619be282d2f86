#pragma once

// The SQLite store of an open "database" project as the model uses it: the
// document's masterDatabase. It reads lazily (an element's rows at the first use of
// any of them, each value decoded at its first read) and writes a whole save in one
// transaction. A save that fails anywhere is rolled back, everything the save had
// marked in the tree (tables made, rows stored, dirty marks cleared, moves and
// deletions settled) is put back as it was, and the user is told; the project
// stays dirty and the file keeps the last good save.

#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/attribute_name.h"
#include "model/element_store.h"
#include "foundation/variant.h"
#include "model/element_tables.h"

namespace VornDocCore {

class SqliteStore : public ElementStore {
public:
    // Opens "database.db" (create: made when missing). nullptr with a message
    // naming the file when it cannot be used.
    static std::shared_ptr<SqliteStore> open(const std::filesystem::path& file, bool create, std::string& error,
                                             bool readOnly = false);

    // The store of a document, or nullptr when it has none (or another kind).
    static SqliteStore* of(const Document& document);

    ProjectDatabase& database() { return *db_; }
    // Goes on with another connection on a copy of the same store (a package being
    // made); answers the one it had, which putting it back returns to.
    std::unique_ptr<ProjectDatabase> replaceDatabase(std::unique_ptr<ProjectDatabase> other)
    {
        std::swap(db_, other);
        return other;
    }

    bool hasTable(const std::string& tableName) override;
    void loadAttributes(Element& element) override;
    void loadElements(Element& element) override;
    std::optional<std::size_t> storedChildCount(Element& element) override;
    bool loadValue(DataHolder& holder) override;
    void noteQuietChange(Element& element) override;

    // The whole SQLite save of the document: the frame (options, transaction,
    // moved and deleted elements), the tree in memory, the commit. False when it
    // failed; the user has then been told and nothing of the save remains.
    bool saveDocument(Document& document);

    // Called by the element's and the holder's store events during a save. The
    // element's rows and, below it, those of every child in memory that needs them
    // are written by one walk on a work-list: enter(child) comes before a child's own
    // rows, leave(child) after them and those of its children.
    void writeElement(Element& element, const std::function<void(Element&)>& enter,
                      const std::function<void(Element&)>& leave);
    void writeValue(DataHolder& holder);
    // Drops the tables of a removed element and of its descendants. Their stored
    // attributes and values are read into memory first, so that an undo that
    // attaches the element again loses nothing.
    void removeElementFromTableAndItsChildren(Element& element);

    // Damage found in the file (an element's table missing or unreadable): it is
    // told once, the file kept as keepDamagedFile says, and every save refused, so
    // that nothing is written over what could not be read. keepDamagedFile keeps a
    // copy of the file and answers the sentence that tells where (or why not).
    std::function<std::string()> keepDamagedFile;
    const std::string& damage() const { return damage_; }
    // Looks for damage that no read has met yet, as a save does before it writes (every
    // element's table that a reference row names must be there and readable, and hold
    // only element rows), and notes it. Whether the store is damaged.
    bool findDamage();
    // Tells the damage the opening found (a trigger or view in the file), once
    // keepDamagedFile is set.
    void tellDamageFoundOnOpening();

    // What of the document is still only in the store (children or attributes not read
    // yet, values not read): the names of the elements it belongs to, in tree order.
    // Values whose rows are kept in memory are taken first; with readRest, everything
    // else is read from the file too (none is left then, unless the file fails).
    std::vector<std::string> partsStillInStore(Document& document, bool readRest = false);
    // Lets the document go from its store, which no longer holds what the document
    // knew of it: everything in memory counts as never stored, so that a save into a
    // new store writes all of it, and nothing more is read (what was still only in the
    // store is left out). With leaveOutUnread, an element none of whose rows could be
    // read (its table is missing or unreadable) is taken out of the tree rather than
    // saved as an empty shell. The document's masterDatabase is dropped. Answers what
    // puts the document back as it was (its store, its marks, the elements taken out),
    // for a save into a new store that fails.
    static std::function<void()> letGo(Document& document, bool leaveOutUnread = false);

    bool saving() const { return saving_; }
    // The elements the last save went through (written, or compared with their rows),
    // for tests that count what a save touches.
    std::size_t elementsVisitedByLastSave() const { return elementsVisited_; }

private:
    explicit SqliteStore(std::unique_ptr<ProjectDatabase> db) : db_(std::move(db)) {}

    // Remembers how to put a flag back should the save fail.
    void journal(std::function<void()> undo);
    void reportReadFailure(const std::string& what);
    // Says once that another program wrote into the file, and that nothing more is read.
    void tellFileWrittenByAnother();
    bool toldWrittenByAnother_ = false;
    // Rows of the element's table that are no element's rows are damage.
    void noteUnreadableRows(const ElementRows* rows, const std::string& elementId);
    // Says once that the element's table lists childId where it cannot be (the
    // document, the element itself, one above it, or one under another parent).
    void tellMisplacedChild(const std::string& childId, const std::string& parentId);
    std::unordered_set<std::string> misplacedTold_;
    // Notes damage; the first is told with the kept copy, the rest is not repeated.
    void noteDamage(const std::string& problem);
    // Before a save writes: every element's table that a reference row names must be
    // there and readable. False, told, when the file is damaged.
    bool refuseSaveOfDamage();
    // Makes the tables of a new element and of the new elements below it that a save
    // will store, before any of their rows are written.
    void createTablesOfNewElements(std::vector<Element*> tops);
    // The element's own rows, for removeElementFromTableAndItsChildren.
    void removeElementRows(Element& element);
    // The steps of writeElement. The element's own table and its reference row in its
    // parent's, for an element not stored yet; false when the save failed.
    bool placeElementTable(Element& element);
    // The tables of the children that this save stores for the first time.
    void createTablesOfNewChildren(Element& element);
    // Each attribute whose node or value changed, through its node.
    void writeAttributes(Element& element, bool storedBefore);
    // What the element and its children's order were saved as, for the next save.
    void rememberFingerprintsOf(Element& element);
    // The rows of the element's table, or nullptr when there is nothing to load. A
    // read that fails outside a save is reported, naming whatOf, the element's id and
    // a closing quote ("the element \"" + id + "\"").
    const ElementRows* rowsToLoad(Element& element, const char* whatOf);
    void settleRelocations(Document& document, std::vector<ElementPtr>& pending);
    void keepChildOrder(Element& element, const std::vector<vorn::Variant>& children);
    // Reading: a row that cannot go into the element's records (an attribute already
    // in memory, a file's address) goes into a node and holder of its own.
    void loadAttributeIntoNode(Element& element, const StoredRow& row, const DocumentPtr& doc);
    // Lets go of the element's rows once it has taken all of them.
    void forgetRowsOnceRead(Element& element);

    // What a save can pass over. A stored element is visited when it or anything
    // below it may have changed: its own marks, the document's set of changed atoms
    // (a value set through the model, an attribute or child added), and fingerprints:
    // of its shape (its value holder, attribute nodes and children, in order) as its
    // last save left it, and of every stored value that is an object (a list can
    // change in place, with no mark). A stored text is only ever replaced, and
    // replacing it through the model marks it. In a visited element each value row
    // is compared with a fingerprint of what the store holds. The entries hold weak
    // links, so a fingerprint is never taken for that of another object made later at
    // the same address; a failed save keeps none of those it took.
    struct Fingerprint {
        std::weak_ptr<Atom> of;
        std::uint64_t hash = 0;
    };
    using Fingerprints = std::unordered_map<const Atom*, Fingerprint>;
    // Whether the save visits a stored element: it is new, moved or marked, or lies
    // on the way down to an element that changed. Only when a change could not be
    // traced to its element does it look at the element's shape, values and subtree.
    bool needsSave(Element& element);
    bool holderNeedsWrite(DataHolder& holder);
    static std::uint64_t elementFingerprint(Element& element);
    // Of the element's children in their order alone.
    static std::uint64_t childOrderFingerprint(Element& element);
    static bool matches(const Fingerprints& in, const Atom& atom, std::uint64_t hash);
    // Whether two links lead to the same object (not merely to the same address).
    static bool sameAtom(const std::weak_ptr<Atom>& a, const std::weak_ptr<Atom>& b);
    // Kept at once outside a save; during a save kept aside until its commit.
    void remember(Fingerprints& in, const Atom& atom, std::uint64_t hash);
    // Kept at once during a save too, and forgotten should it fail.
    void rememberForThisSave(Fingerprints& in, const Atom& atom, std::uint64_t hash);
    void forget(Fingerprints& in, const Atom& atom);
    void settleFingerprints(bool committed);
    // Before a save walks the tree: the elements that hold something changed.
    void noteChangedElements(Document& document);

    // The coded values read into elements' records with no holder yet, by element: an
    // object is watched, as it can change in place with no mark; a text is only
    // replaced, but its row is not in the form a plain text is written in.
    struct StoredObject {
        std::weak_ptr<Atom> element;
        const AttributeName* name = nullptr;  // folded
        std::uint64_t rowHash = 0;
    };
    std::unordered_multimap<const Element*, StoredObject> storedObjects_;
    // What the attribute rows of an element's table hold, by attribute, as its rows
    // were read (into its records or into nodes made before) and as saves wrote them
    // since: a save knows from it which rows are there and whether a value still is
    // as its row, without reading the table again.
    struct RowRead {
        const AttributeName* name = nullptr;  // folded
        std::uint64_t asRead = 0;  // the fingerprint of the value as it was read
        std::uint64_t coded = 0;   // the fingerprint of a coded row; 0 for a plain text
    };
    struct RowsRead {
        std::weak_ptr<Atom> element;
        // One row for each name, folded.
        std::vector<RowRead> rows;
        FoldedNameIndex byName;
        // The place find asks first.
        std::size_t next = 0;

        RowRead* find(const AttributeName* folded);
        void add(const RowRead& row) { rows.push_back(row); }
        void erase(RowRead& row);
        // Puts read in the place of the rows.
        void take(std::vector<RowRead> read);
    };
    std::unordered_map<const Element*, RowsRead> rowsRead_;
    static RowRead rowReadOf(const AttributeName* folded, const StoredRow& row, bool coded);
    // Whether a value held in an element's records is what row holds (no row: false).
    static bool sameAsRow(const vorn::Variant& value, const RowRead* row);
    // Saving a stored element: gives a holder made for a value read into its records
    // the mark and fingerprints of its row, found.
    void adoptStoredRow(Element& element, const DataHolderPtr& holder, const RowRead& found);
    // The element's entry when there is one; reads nothing.
    RowsRead* keptRowsOf(Element& element);
    // The element's entry, made empty where there is none.
    RowsRead& rowsReadOf(Element& element);
    // The attribute rows the store knows of the element's table: those its rows left
    // when they were read, else the table's, read now; kept as the saves write rows.
    // nullptr when the table cannot be read.
    RowsRead* knownRowsOf(Element& element);
    // The holder's attribute row as a save left it: written (its fingerprints), or
    // taken away (nullopt).
    void noteAttributeRow(DataHolder& holder, const std::optional<RowRead>& now);
    std::size_t rowsReadAtLastSweep_ = 0;

    Fingerprints rowPrints_;
    Fingerprints codedPrints_;
    Fingerprints elementPrints_;
    // Of each stored element with children: the children, in order, as the last save or
    // the reading of its rows left them; its reference rows are then in that order.
    Fingerprints childOrderPrints_;
    std::size_t printsAtLastSweep_ = 0;
    std::vector<std::pair<Fingerprints*, std::pair<const Atom*, Fingerprint>>> pendingPrints_;
    std::unordered_set<const Element*> changed_;
    // The changed elements and their ancestors: the part of the tree a save visits.
    std::unordered_set<const Element*> onPath_;
    // Stored elements changed quietly since the last save, and during a save those it
    // took over (given back should it fail).
    std::unordered_map<const Element*, std::weak_ptr<Atom>> quietChanges_;
    std::vector<AtomPtr> quietAtSave_;
    // Set while rows are entered into the tree: that is no change.
    bool reading_ = false;
    // Set when a change could not be traced to its element: every element's values
    // are looked at then.
    bool checkEveryValue_ = false;

    std::unique_ptr<ProjectDatabase> db_;
    bool saving_ = false;
    std::size_t elementsVisited_ = 0;
    // The elements whose tables this save made.
    std::unordered_set<const Element*> madeThisSave_;
    // The elements a save stored for the first time, from memory: their tables hold
    // nothing that memory lacks. Weak links, so that another element made later at the
    // same address is not taken for one of them.
    std::unordered_map<const Element*, std::weak_ptr<Atom>> writtenWhole_;
    bool savedWhole(const Element& element) const;
    // The elements whose tables had reference rows taken away or added by this
    // save's frame (moves, removals): their rows are put in order whatever else.
    std::unordered_set<const Element*> referencesMoved_;
    std::vector<std::function<void()>> journal_;
    std::unordered_set<std::string> reportedReads_;
    std::string damage_;
    // The elements whose rows a read failed to give (by id as read).
    std::unordered_set<std::string> unreadElements_;
    // The ids of elements listed under another whose tables are missing, each once.
    std::set<std::string> leftOut_;
    bool childRowsChecked_ = false;
};

}  // namespace VornDocCore
