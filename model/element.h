#pragma once

// The node of a project tree. The project root, targets, classes, methods,
// properties, folders, files and every framework member are elements, told apart by
// their attribute "type". An element owns its named attributes and its ordered
// children; its module index, back-link lists and transient values are rebuilt as
// the tree is read and never stored.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/dictionary.h"
#include "foundation/vorn_array.h"
#include "model/collection_grid.h"
#include "model/attribute_name.h"
#include "model/document_arena.h"
#include "model/element_array.h"
#include "model/folded_name_index.h"
#include "model/node.h"
#include "model/super_class_association.h"

namespace VornDocCore {

using VornAppCore::VornArray;
using VornAppCore::VornArrayPtr;

// What a look-up by name among an element's children finds: the child, or the
// inherited member whose handler, not made yet, would answer to the name. Such a
// handler would hold no value of its own.
struct NamedChild {
    ElementPtr child;
    ElementPtr inheritedFrom;
    explicit operator bool() const { return child || inheritedFrom; }
    std::string name() const;
    // The child's value; nil for a handler not made yet.
    Variant data() const;
};

// An element's attribute records, in its document's arena.
using AttributeSlotList = std::vector<AttributeSlot, ArenaAllocator<AttributeSlot>>;

class Element : public Node {
    // Declared first, so that these share the node's tail padding with the stored
    // flags below.
    bool renaming_ = false;
    // Placed by a reader and not yet entered in its module's index. (Two bits of one
    // byte: with the flags below they fit in the node's tail padding, keeping an
    // element within its size of allocation.)
    bool unindexedMember_ : 1 = false;
    // The children have been read but the inherited members not yet made.
    bool inheritanceDue_ : 1 = false;
    // Met by the walk that releases a closing document's elements; set only while
    // that walk runs.
    bool metByRelease_ = false;

public:
    using Clock = std::chrono::system_clock;

    Element();
    // An element whose attribute records and nodes are made in arena (a document's).
    explicit Element(DocumentArena* arena);
    ~Element() override;

    // The arena the element's parts are made in; nullptr for one made outside any document.
    DocumentArena* arena() const { return attributes_.get_allocator().arena(); }

    // ---- stored fields
    bool attributesLoaded = false;
    bool elementsLoaded = false;
    bool elementsModuleLoaded = false;
    bool InheritanceRefreshLocked = false;
    Clock::time_point dateChangedForNewSync;
    Clock::time_point superClassLastSync;

    // ---- rarely set fields (kept out of line until first set)
    // The elements that take this one as a super prototype; made on first read.
    VornArrayPtr subPrototypeNodes();
    bool hasSubPrototypeNodes() const;
    void setSubPrototypeNodes(const VornArrayPtr& v) { setRare(&Rare::subPrototypeNodes, v); }
    // Enters sub among the sub prototypes unless it is there already: a look-up.
    void addSubPrototypeNode(const ElementPtr& sub);
    // "copyIn" for a file dropped onto the tree, or empty.
    const std::string& actionOnSave() const;
    void setActionOnSave(std::string v);
    // The type the inheritance refresh last handed the type structure's members on for.
    const std::string& syncedType() const;
    void setSyncedType(std::string_view v);

    // ---- attribute-backed properties (reading a missing attribute creates it empty)
    std::string name();
    // Whether name() is text, without a copy of the name: for checks asked of many
    // elements.
    bool nameIs(std::string_view text);
    void setName(const std::string& v);
    std::string role();
    void setRole(const std::string& v);
    bool instance();
    void setInstance(bool v);
    std::string type();
    void setType(const std::string& v);
    // The base superclass link ("superBase"); a bare element found there is wrapped
    // in a "strong" link, which is stored back.
    superClassAssociationPtr superClassBaseNode();
    // The getters named "ForEditing" answer the list an attribute holds, making an
    // empty one (and replacing a value of another kind) when it holds none: only an
    // edit that is about to change the list asks them. Every read goes through
    // storedList or listForReading below, which change nothing.
    ElementArrayPtr supersForEditing();
    ElementArrayPtr superPrototypeNodesForEditing();
    // The element held in "definition", or nullptr.
    ElementPtr definition();
    void setDefinition(const ElementPtr& v);
    std::string scope();
    void setScope(const std::string& v);
    // Only handlers hold "weak": reading it makes no attribute on any other element.
    bool isWeak();
    void setIsWeak(bool v);
    std::string objectiveCname();
    void setObjectiveCname(const std::string& v);
    bool disconnectedFromDefinition();
    void setDisconnectedFromDefinition(bool v);
    VornArrayPtr platformsForEditing();
    std::string id();
    void setId(const std::string& v);
    VornArrayPtr architecturesForEditing();
    VornArrayPtr disabledClassesForEditing();
    VornArrayPtr copyIntoResourcesForEditing();
    VornArrayPtr importedFrameworksForEditing();
    VornArrayPtr includedFrameworksForEditing();
    std::string prototypeRole();
    void setPrototypeRole(const std::string& v);
    bool prototypeEcho();
    void setPrototypeEcho(bool v);
    VornArrayPtr copyInFrameworksForEditing();
    // The list an attribute holds, for reading only: nullptr when it holds none or a
    // value of another kind. Unlike the "ForEditing" getters above, which make the
    // list they answer, it makes and replaces nothing, so a value that a damaged store gave in a
    // list's place stays as it was read and is saved again as it was.
    VornArrayPtr storedList(const char* key);
    // The same, with an empty list in place of nullptr: one list that every reader
    // shares and none may change.
    VornArrayPtr listForReading(const char* key);
    bool isGroup();
    void setIsGroup(bool v);
    // "midx"; 0 when missing (nothing is made). Set without undo step or notice, and
    // only when its text form changes.
    Variant memberIndex();
    void setMemberIndex(const Variant& v);

    // ---- field-backed properties (made empty on first read)
    VornArrayPtr childElements();
    void setChildElements(const VornArrayPtr& v) { childElements_ = v; }
    // The children read so far, nullptr when none were; reads and makes nothing.
    const VornArrayPtr& childElementsAsRead() const { return childElements_; }
    // The strong handlers entered so far, nullptr when none were; makes nothing.
    VornArrayPtr handlerNodesAsMade() const { return rare_ ? rare_->handlerNodes : nullptr; }
    VornArrayPtr subClassNodes();
    void setSubClassNodes(const VornArrayPtr& v) { setRare(&Rare::subClassNodes, v); }
    // Enters sub among the subclasses unless it is there already: a look-up, however
    // many classes already take this one as their superclass.
    void addSubClassNode(const ElementPtr& sub);
    // The module's members by type and name, made from moduleChilds on first use and
    // kept from then on as members come, go and are renamed.
    CollectionGrid& moduleElementGrid();
    VornArrayPtr moduleChilds();
    void setModuleChilds(const VornArrayPtr& v) { setRare(&Rare::moduleChilds, v); }
    // Transient values: never stored, copied, recorded or reported.
    vorn::DictionaryPtr temporaryAtts();
    // The transient value under key, or nullptr; asking makes no dictionary.
    const Variant* temporaryAttIfAny(const Variant& key) const;
    void setTemporaryAtts(const vorn::DictionaryPtr& v) { setRare(&Rare::temporaryAtts, v); }
    VornArrayPtr handlerNodes();
    void setHandlerNodes(const VornArrayPtr& v) { setRare(&Rare::handlerNodes, v); }
    // Enters handler among the strong handlers unless it is there already: a look-up,
    // however many classes a member is handed on to.
    void addHandlerNode(const ElementPtr& handler);

    // ---- attributes
    Variant attributeValue(const std::string& name);
    // The recorded and reported assignment ("=attributeValue").
    void setAttributeValue(const std::string& name, const Variant& value);
    // The silent assignment ("=attributeValuePrimitive").
    void setAttributeValuePrimitive(const std::string& name, const Variant& value);
    void addAttribute(const AttributePtr& attribute);
    // Enters an attribute read from a store: no changed mark, as nothing changed.
    void addAttributePrimitive(const AttributePtr& attribute);
    // Enters a value read from a store under name: no attribute node, no notice, no
    // changed mark. A second value for the same name replaces the first in place.
    void addStoredAttribute(std::string name, Variant value);
    // The same for a stored attribute without a value (its record held none).
    void addStoredAttribute(std::string name);
    // The same two for a name already interned (internAttributeName), for readers
    // that meet the same names over and over. isNew as for addStoredText.
    void addStoredAttribute(const AttributeName* name, Variant value, bool isNew = false);
    void addStoredAttribute(const AttributeName* name);
    // The same for a text, made in its place in the element's arena. isNew: the
    // reader knows the element holds no attribute of the name yet (in any letter
    // case), so that none is looked for.
    void addStoredText(const AttributeName* name, std::string_view text, bool isNew);
    // Takes the named attribute away without undo step, notice or changed mark;
    // false when there is none.
    bool removeAttributePrimitive(const std::string& name);
    // The attribute node of name, made (empty) when there is no such attribute.
    AttributePtr attributeByName(const std::string& name);
    // The attribute node of name, nullptr when there is no such attribute.
    AttributePtr lookUpAttribute(std::string_view name);
    bool attributeHas(std::string_view name) const;
    // The same for a name already made a key, for callers that ask often.
    bool attributeHasKey(const Variant& key) const { return key.isText() && attributeHas(key.text()); }
    // The named attribute's value, read as attributeValue reads it; nil when there is
    // no such attribute, and then none is made.
    Variant attributeValueIfAny(const std::string& name);
    // The value in memory, without loading or making anything; nullptr when there is
    // no such attribute.
    const Variant* attributeValueInMemory(const std::string& name) const;
    // The same for a name already interned, for callers that ask about every element.
    const Variant* attributeValueInMemory(const AttributeName* name) const;
    std::size_t attributeCount() const;
    // Makes room for n attributes in all, for a caller that knows how many it will enter.
    void reserveAttributes(std::size_t n) { attributes_.reserve(n); }
    // Every attribute in order with its value as it is in memory: f(name, value).
    // Nothing is loaded or made; f must not add or remove attributes.
    void forEachAttribute(const std::function<void(const std::string&, const Variant&)>& f) const;
    // Every attribute node in order, made where there is none yet and linked to the
    // element. f must not add or remove attributes.
    void forEachAttributeNode(const std::function<void(const AttributePtr&)>& f);
    // The attribute nodes that have been made, in order; nothing is made.
    void forEachMadeAttributeNode(const std::function<void(const AttributePtr&)>& f) const;
    // Every attribute node a save goes through, in order, with the interned name of its
    // record: each node made so far, and of the values still held in the element's
    // records those for which needsNode answers true, their nodes made now. A value a
    // store has as it is in memory needs no node to be passed over. f must not add or
    // remove attributes.
    void forEachAttributeNodeToSave(const std::function<bool(const AttributeSlot&)>& needsNode,
                                    const std::function<void(const AttributePtr&, const AttributeName*)>& f);
    // The element's reaction to a change of one of its attributes.
    void attributeChanged(const std::string& name, const Variant& oldValue, const Variant& newValue);

    // ---- children
    // Appends child, or puts it at position when that is inside the list (undo
    // gives a removed element back its place).
    void addChildElement(const ElementPtr& child, bool recordUndo, std::int32_t position = -1);
    void removeChildElement(const ElementPtr& child, bool recordUndo);
    ElementPtr elementChildByAttributes(const vorn::DictionaryPtr& attributes);
    ElementPtr childByAttributes(const vorn::DictionaryPtr& attributes) { return elementChildByAttributes(attributes); }
    // The child at the 0-based position, nullptr out of range; loads nothing.
    ElementPtr childElement(std::int32_t index);
    std::int32_t childElementCount();
    bool attributesMatch(const vorn::DictionaryPtr& attributes);
    ElementPtr moduleNode();
    // The members of this element's module index, read from the stores where they
    // wait, without making anything inherited on the way (what moduleChildCount
    // reads, less the refreshes).
    VornArrayPtr moduleMembersAsRead();
    ElementPtr parentElement() const;
    ElementPtr childByDefinitionNode(const ElementPtr& definitionNode);
    void removeChildElementForRelocation(const ElementPtr& child);
    // Links, appends and indexes without undo step, notice or dirty mark. Refuses
    // (false) the element itself or one of its ancestors. A stored element that
    // lands under another parent than its saved one is noted as relocated.
    bool addChildElementPrimitive(const ElementPtr& child);
    // As addChildElementPrimitive, placing the child at the 0-based position
    // (clamped to the list).
    bool addChildElementPrimitiveSorted(const ElementPtr& child, std::int32_t position);
    // Appends a child that a project reader has read under this element and already
    // linked to it, having refused cycles itself. Nothing is checked or indexed now:
    // the child enters its module's member index when that index is first used.
    void appendStoredChild(const ElementPtr& child, Document& document);
    void moveElementAfterElement(const ElementPtr& child, const ElementPtr& anchor);
    void removeEditorFromAllDescendents(const NodeEditor* editor);
    // The first child whose name equals name, ignoring case.
    ElementPtr elementByName(const std::string& name);
    // Whether candidate is this element or one of its ancestors.
    bool isSelfOrAncestor(const Element* candidate) const;

    // ---- module member index (this element as module node)
    // Members placed by a project reader enter the index of their module when it is
    // first asked for (its list, its grid, a member, a registration), in the order a
    // reader that indexed each child as it closed would have given them.
    std::int32_t moduleChildCount();
    void loadModuleChilds();
    ElementPtr moduleChild(std::int32_t index);
    void addModuleChild(const ElementPtr& member, bool quiet);
    void addModuleChildPrimitive(const ElementPtr& member);
    void removeModuleChild(const ElementPtr& member);

    // ---- lazy loading from the SQLite store
    virtual void loadAttributes();
    // Reads the children that wait in the stores and, the first time, makes the
    // element's inherited members (the refresh); later calls bring them up to date.
    virtual void loadElements();

    // ---- superclass links and prototypes (super_tree.cpp)
    // value: a link, a class element or a class name; a bare element or name
    // becomes a "strong" link. A link that would make the class its own superclass
    // is refused.
    void addSuperClass(const Variant& value, bool asBase);
    void setSuperClassBaseNode(const Variant& value);
    void removeSuperClass(const Variant& value);
    std::string superClassBaseNodeID();
    // Takes every superclass link by name that cannot be resolved without itself,
    // and comes first on the loop it leads back through, out of the element's base
    // link and "supers", as maintenance (no undo step, marked for the next save);
    // answers a sentence part naming each one taken out. The links that led back
    // without coming first are judged again once those are out, until none is taken
    // out; a link kept is no damage, and is named in keptButNamed (when given) only
    // when what it names lies out of its lookup's reach.
    std::vector<std::string> cutSuperclassLoops(std::vector<std::string>* keptButNamed = nullptr);
    void addSuperPrototype(const ElementPtr& prototype, bool skipListing);
    void removeSuperPrototype(const ElementPtr& prototype);

    // ---- super tree queries (super_tree.cpp)
    void superTreeBuild(VornArray& list, const std::string& strength, const ElementPtr& target);
    bool inheritsClass(const ElementPtr& cls, const std::string& strength, bool shallow);
    bool inheritsClassWithID(const std::string& classId);
    bool inheritsClassWithName(const std::string& className);
    std::int32_t superTreeWeight(const std::string& strength, const ElementPtr& target);
    ElementPtr getSuperOfType(const std::string& platformName);

    // ---- inheritance engine (inheritance.cpp)
    virtual void loadAttributesDignify();
    void loadAllMembers();
    // Reads everything of the element and its subtree that still waits in the
    // SQLite store: attributes, children and every value. A project written to
    // another store must have it all in memory first, as the writers of the other
    // stores write only what is in memory.
    void loadAllDescendants();
    void propagateMembersToElement(const ElementPtr& target, const std::string& strength);
    // The platforms a weak handler of this module (or of a member inside it) takes:
    // one list held alike by all of them, made again when the module's own platforms
    // change.
    VornArrayPtr platformsForHandlers();
    void propagateDefinitionAdd(const ElementPtr& member, const std::string& strength);
    virtual void InheritanceRefresh(bool onlyIfChanged);
    virtual void inheritanceHandle(const ElementPtr& member, const std::string& powerManner);
    // The handler of one class for member, when it takes one; a strong one makes its
    // subclasses the classes to hand the member to next (subClassesNext).
    void handleInheritedMember(const ElementPtr& member, const std::string& powerManner,
                               std::vector<ElementPtr>& subClassesNext);
    bool hasHandlerThatMatches(const ElementPtr& member, const std::string& strength, bool reconnect);
    // The first child named name, as elementByName finds it, without making the
    // element's inherited members when they have not been made yet: a name that only
    // one of them would carry then answers the member its handler would stand for.
    // Questions that only read (the translator's) ask this; whatever shows or writes
    // the children reads them through childElementCount, which makes the handlers.
    NamedChild childOrInheritedByName(const std::string& name);
    // The children as a listing gives them, for a caller that looks only for children
    // named name: while the element's inherited members are not made and none of
    // them would answer to that name, the children read so far (nothing is made).
    VornArrayPtr childElementsFor(const std::string& name);
    // Gives every strong handler (and, through theirs, their handlers) the
    // element's new name, as inheritance maintenance: only the user's rename of
    // the element is an undo step, and undoing it renames the handlers back.
    void renameHandlers(const std::string& newName);
    virtual void indicateNewSyncNeeded();

    // ---- name lookup and member paths (name_lookup.cpp)
    std::string getUnusedName(const std::string& base, bool inModule, std::int32_t n);
    virtual ElementPtr resolveMemberPath(const std::string& path, std::int32_t index, const std::string& lookingFor);
    ElementPtr resolveMemberPathEntry(const std::string& entryName, const std::string& lookingFor);
    ElementPtr elementByNameByMemberType(const std::string& memberName, const std::string& memberType);
    ElementPtr elementByNameByMemberTypeAndTarget(const std::string& memberName, const std::string& types,
                                                  const ElementPtr& target);
    std::int32_t elementCountOfMemberTypeOfClassRole(const std::string& memberType, const std::string& memberRole);
    ElementPtr getParentElementOfMemberType(const std::string& memberType);
    ElementPtr moduleMemberByNameByMemberType(const std::string& memberName, const std::string& types,
                                              bool searchSupers);
    bool resolveMatchesLookingFor(const std::string& memberType, const std::string& lookingFor) const;

    // ---- platforms (target_acceptance.cpp)
    void platformAdd(const std::string& platform);
    bool platformHas(const std::string& platform);
    void platformRemove(const std::string& platform);
    bool platformMatches(const VornArray& list);
    bool platformsAreForTarget(const ElementPtr& target);
    // The first super class the target (nullptr: the active target) accepts.
    ElementPtr firstSuperForTarget(const ElementPtr& target);

protected:
    // The element's SQLite writer, cloning and file-store save (the stores' code).
    void nodeSaveToDatabaseEvent() override;
    // The element's XML and binary records (xml_store.cpp, binary_store.cpp).
    void nodeSaveToXMLDatabaseEvent(XMLStoreWriter& xml) override;
    void saveAsVornBinaryEvent(vorn::WritableStream& stream) override;
    Variant cloneObjectEvent(bool newIdentity, const DocumentPtr& document) override;
    void saveToFileEvent() override;

    // Events the element declares for its subclasses (the document handles the
    // first two): before the SQLite writer writes, after it wrote children and
    // attributes, and before the XML writer writes.
    virtual void elementSaveToDatabaseEvent() {}
    virtual void savePostEvent() {}
    virtual void elementSaveToXMLDatabaseEvent(XMLStoreWriter& /*xml*/) {}

    // Drops everything the element holds, so that links in circles between the
    // elements of a closed document cannot keep them alive.
    void releaseContents();

private:
    friend class Document;

    AttributePtr createAttribute(const std::string& name);
    // Tells the document that a child of its project root may have a new name, so
    // that its index of the top level is made again (any attribute but "name" is
    // ignored).
    void noteNameChange(std::string_view attributeName);
    // Tells the document's store of a change made without a changed mark.
    void noteQuietChange();
    AttributeSlot* findAttributeSlot(std::string_view name);
    const AttributeSlot* findAttributeSlot(std::string_view name) const;
    // Appends a slot for an attribute made in memory: the element is marked changed,
    // and the node made for the slot starts so. Throws without a document. byReading:
    // made, empty, by reading a missing attribute, which gives a store nothing to write.
    AttributeSlot& addNewAttributeSlot(std::string_view name, bool byReading = false);
    AttributeSlot& appendAttributeSlot(std::string_view name);
    // The slot of the attribute whose folded name is folded; nullptr when there is none.
    AttributeSlot* slotNamed(const AttributeName* folded);
    // Appends a slot for name, empty or holding the value given.
    template <class... Value>
    AttributeSlot& appendSlot(const AttributeName* name, Value&&... value);
    // The slot's node, made now when there is none.
    Attribute* attributeNode(AttributeSlot& slot);
    // The slot's value as attributeValue reads it (a node's value is loaded).
    Variant readAttributeSlot(const AttributeSlot& slot);
    // Enters the members a reader placed in this module's region and that wait for
    // the index; does nothing when none wait.
    void indexStoredMembers();
    // The module's grid when something has asked for it; nullptr before.
    CollectionGrid* moduleGridIfMade() const { return rare_ ? rare_->moduleElementGrid.get() : nullptr; }
    // The keys member stands under in a module's grid: its type and name as stored,
    // read without making either (a missing one reads as empty).
    static std::pair<std::string, std::string> moduleGridKeysOf(Element& member);
    // Enters member in grid under those keys.
    static void enterInModuleGrid(CollectionGrid& grid, const ElementPtr& member);
    // Whether the element's region can hold members waiting for its index.
    bool mayHoldUnindexedMembers(const Document& document) const;
    // An attribute's value as stored, or nullptr; creates neither attribute nor holder.
    const Variant* presentAttributeValue(const char* key);
    // Whether the element lends its children to the module above it.
    bool isTransparent();
    // Reads the children that wait in the stores, once, and notes that the element's
    // inherited members are still to be made (loadElements makes them).
    void readChildren();
    // The first child read so far that is named name and fits (any, without fits).
    ElementPtr readChildNamed(const std::string& name, const std::function<bool(Element&)>& fits);
    // The member that the first making of this element's inherited members would
    // hand on first under name, when no child answers to it; nothing is made.
    ElementPtr inheritedMemberNamed(const std::string& name);
    const Variant& storedAttributeValue(std::string_view key);
    // The same for a name already interned: the accessors that the inheritance walks
    // ask many times per handler find the slot without interning their key anew.
    const Variant& storedAttributeValue(const AttributeName* name);
    std::string textAttribute(const AttributeName* name);
    bool booleanAttribute(const AttributeName* name);
    // The slot of an interned name, or nullptr; loads nothing, makes nothing.
    const AttributeSlot* slotOfName(const AttributeName* name) const { return slotForReading(name->folded); }
    template <class List>
    std::shared_ptr<List> listAttribute(const char* key, bool acceptAnyList);

    // The weak handlers among the children by folded name, kept while a refresh
    // hands members on, so that matching a member does not walk every child.
    // Made and dropped with each refresh of each class: its entries are kept in the
    // document's memory, whose freed pieces the next refresh takes again, not asked of
    // the heap one by one.
    struct WeakHandlerIndex {
        explicit WeakHandlerIndex(std::pmr::memory_resource* memory)
            : byName(memory ? memory : std::pmr::get_default_resource()),
              toDisconnect(memory ? memory : std::pmr::get_default_resource()),
              strongByDefinition(memory ? memory : std::pmr::get_default_resource())
        {
        }
        const VornArray* list = nullptr;
        std::int32_t scanned = 0;
        // Folded name -> positions in the child list, in order.
        std::pmr::unordered_map<std::string, std::pmr::vector<std::int32_t>> byName;
        // The weak handlers no super has handed a member on to yet in this refresh.
        std::pmr::unordered_set<const Element*> toDisconnect;
        // The strong handlers, by their definition's folded id -> positions in the
        // child list, taken in as the weak ones are.
        const VornArray* strongList = nullptr;
        std::int32_t strongScanned = 0;
        std::pmr::unordered_map<std::string, std::pmr::vector<std::int32_t>> strongByDefinition;
    };
    friend class WeakHandlerIndexScope;

    // The elements of a long list of subclasses, handlers or sub prototypes, by identity.
    class ElementListIndex;

    // Attribute records that the handlers of one member hold alike (all but their id),
    // kept once and read through by each of them until one of them changes: the first
    // write to a handler's attributes gives it copies of its own. In the document's
    // memory; it ends with its last holder.
    // Aligned so that the low four bits of its address hold the count read through.
    struct alignas(16) SharedSlots {
        explicit SharedSlots(DocumentArena* arena) : records(ArenaAllocator<AttributeSlot>(arena)) {}
        AttributeSlotList records;
        std::uint32_t holders = 0;
        // The module whose record keeps this one for the member's next handlers (see
        // KeptHandlerSlots), or nullptr once that record let go of it.
        Element* keptBy = nullptr;
        const Element* member = nullptr;
        int keptAs = 0;
    };
    // A module's last made shared records for each of its members that has handlers,
    // one for the weak handlers and one for the strong ones, not owned: each clears
    // its place when it ends. The table is in the document's memory.
    struct KeptHandlerSlots {
        explicit KeptHandlerSlots(std::pmr::memory_resource* memory) : byMember(memory) {}
        KeptHandlerSlots(const KeptHandlerSlots&) = delete;
        KeptHandlerSlots& operator=(const KeptHandlerSlots&) = delete;
        ~KeptHandlerSlots();
        std::pmr::unordered_map<const Element*, std::array<SharedSlots*, 2>> byMember;
    };

    // What only some elements ever hold: modules (their member index), classes
    // (subclasses, handlers), prototypes, dropped files. Made when first needed, so
    // that the thousands of members of a big project do not each carry it.
    struct Rare {
        VornArrayPtr subPrototypeNodes;
        VornArrayPtr handlerNodes;
        VornArrayPtr moduleChilds;
        VornArrayPtr subClassNodes;
        std::shared_ptr<ElementListIndex> subClassIndex;
        std::shared_ptr<ElementListIndex> handlerIndex;
        std::shared_ptr<ElementListIndex> subPrototypeIndex;
        vorn::DictionaryPtr temporaryAtts;
        std::unique_ptr<CollectionGrid> moduleElementGrid;
        std::unique_ptr<WeakHandlerIndex> weakHandlerIndex;
        // The platforms that the weak handlers made from this module hold, one list
        // for all of them while the module's own platforms stay as they are.
        VornArrayPtr handlerPlatforms;
        // The attributes by name, used only by an element holding many.
        FoldedNameIndex slotIndex;
        // The records the handlers of this module's members share.
        std::unique_ptr<KeptHandlerSlots> handlerSlots;
        std::string actionOnSave;
        // The document's placement round in which this module's region was last
        // swept for waiting members (0: never).
        std::uint32_t moduleSweepRound = 0;
    };
    Rare& rare()
    {
        if (!rare_) rare_ = std::make_unique<Rare>();
        return *rare_;
    }
    Rare* rareIfAny() const { return rare_.get(); }
    // Setting a field of the record to nothing makes no record.
    template <class Field, class Value>
    void setRare(Field Rare::*field, const Value& v)
    {
        if (v || rare_) rare().*field = v;
    }

    // The attributes in the order they were added, searched by name ignoring case:
    // those of attributes_, then the first sharedCount() of the shared records.
    AttributeSlotList attributes_;
    // The shared records read through, and in the low bits how many of them count
    // (records are aligned to sixteen bytes); 0 when none.
    std::uintptr_t sharedSlots_ = 0;
    SharedSlots* sharedSlots() const { return reinterpret_cast<SharedSlots*>(sharedSlots_ & ~kSharedCountBits); }
    std::size_t sharedCount() const { return sharedSlots_ & kSharedCountBits; }
    static constexpr std::uintptr_t kSharedCountBits = 15;
    // A handler's shared records: type, midx, name, weak, disconnectedFromDefinition,
    // role and definition, then (weak handlers) platforms.
    static constexpr std::size_t kHandlerSlotsBeforePlatforms = 7;
    // Reads through the first count records of shared from now on, after those of its
    // own (a new handler holds only its id).
    void shareSlots(SharedSlots* shared, std::size_t count);
    // Lets go of the shared records, without copying them.
    void dropSharedSlots();
    // Gives the element copies of its own of the shared records it reads through, in
    // their place, before anything changes its attributes. Asked at every attribute a
    // reader enters, where there is mostly nothing shared: the question is inline.
    void unshareSlots()
    {
        if (sharedSlots_) copySharedSlots();
    }
    void copySharedSlots();
    // The slot of a folded name, among the element's own and the shared ones, for
    // reading: nothing is copied or made.
    const AttributeSlot* slotForReading(const AttributeName* folded) const;
    // The i-th attribute record in order, own or shared.
    const AttributeSlot& slotAt(std::size_t i) const
    {
        return i < attributes_.size() ? attributes_[i] : sharedSlots()->records[i - attributes_.size()];
    }
    // The records a new handler of member, one of this module's, shares (weak or
    // strong): made, or taken again when they hold the values given.
    SharedSlots* handlerSlotsFor(const ElementPtr& member, bool weak, const Variant& type, const Variant& midx,
                                 const Variant& name, const VornArrayPtr& platforms);
    VornArrayPtr childElements_;
    std::unique_ptr<Rare> rare_;
    // syncedType, kept once for the process: a handful of type names repeat.
    const AttributeName* syncedType_ = nullptr;
};

}  // namespace VornDocCore
