#include "model/document.h"

#include <vector>

#include "foundation/ci_text.h"
#include "foundation/uuid_v4.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/edit_menu.h"
#include "model/element_store.h"
#include "model/super_class_association.h"
#include "model/undo_group.h"
#include "model/undo_redo.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;

namespace {

// The entry of "id", which every element made from a store is given.
const AttributeName* idName()
{
    static const AttributeName* const entry = internAttributeName("id");
    return entry;
}

Document::FrameworkLoader& frameworkLoader()
{
    static Document::FrameworkLoader loader;
    return loader;
}

template <class A, class B>
bool sameOwner(const std::weak_ptr<A>& a, const std::weak_ptr<B>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

std::filesystem::path fromShellForm(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return std::filesystem::path(out);
}

Document::Document() : Element(DocumentArena::create())
{
    recordUndoRedo = false;
    isDocument_ = true;
    dirtyAtoms = std::make_shared<ChangedMarks>(*this);
    elementsByID = std::make_shared<ElementRegistry>(arena());
    deletedElements = std::make_shared<VornArray>();
    relocatedElements = std::make_shared<VornArray>();
    stackUndo = std::make_shared<VornArray>();
    stackRedo = std::make_shared<VornArray>();
    significantChangeDate = Clock::now();
}

Document::~Document()
{
    releaseOwnedElements();
    // The blocks go once the last element made from them has gone.
    arena()->release();
}

void Document::releaseOwnedElements()
{
    // Elements of one document may hold each other in circles (superclass links,
    // handler lists, element values); the document's end clears every element that
    // belongs to it, so that the whole tree is freed with it.
    const std::weak_ptr<vorn::Object> self = weak_from_this();
    const std::weak_ptr<Document> unset;
    auto belongsHere = [&](const Element& e) {
        const auto& link = e.mainDocumentLink();
        return sameOwner(link, self) || sameOwner(link, unset);
    };
    std::vector<ElementPtr> owned;
    // The elements met, marked in place rather than kept in a set: a document of a
    // million elements would otherwise make a million set entries as it closes.
    std::vector<Element*> met;
    std::vector<ElementPtr> pending;
    // Nearly every element the walk meets is registered: room for all of them is
    // made at once rather than by growing the lists over and over.
    if (elementsByID) {
        met.reserve(elementsByID->count());
        owned.reserve(elementsByID->count());
    }
    auto consider = [&](const Variant& v) {
        if (auto e = v.as<Element>()) pending.push_back(e);
    };
    if (elementsByID) elementsByID->forEach([&](std::string_view, const ElementPtr& e) { pending.push_back(e); });
    for (auto* list : {deletedElements.get(), relocatedElements.get()})
        if (list) for (const auto& v : *list) consider(v);
    for (auto* stack : {stackUndo.get(), stackRedo.get()})
        if (stack)
            for (const auto& v : *stack)
                if (auto step = v.as<UndoRedo>()) {
                    consider(step->Subject);
                    if (step->LocationStart) pending.push_back(step->LocationStart);
                    if (step->LocationEnd) pending.push_back(step->LocationEnd);
                }
    if (activeTarget_) pending.push_back(activeTarget_);
    if (auto children = childElements_) for (const auto& v : *children) consider(v);
    while (!pending.empty()) {
        ElementPtr e = std::move(pending.back());
        pending.pop_back();
        if (!e || e.get() == this || e->metByRelease_) continue;
        e->metByRelease_ = true;
        met.push_back(e.get());
        if (!belongsHere(*e)) continue;
        if (e->childElements_) for (const auto& v : *e->childElements_) consider(v);
        owned.push_back(std::move(e));
    }
    // Every element met is still held here or by an element of this document: the
    // marks go before anything is released (another document's element keeps none).
    for (Element* e : met) e->metByRelease_ = false;
    for (auto& e : owned) e->releaseContents();
    releaseContents();
}

// ---------------------------------------------------------------- registry and factories

void Document::bind(Atom& atom)
{
    if (documentLink_.expired())
        documentLink_ =
            std::static_pointer_cast<Document>(std::const_pointer_cast<vorn::Object>(shared_from_this()));
    atom.setMainDocumentLink(documentLink_);
}

ElementPtr Document::makeBoundElement()
{
    auto e = makeInArena<Element>(arena(), arena());
    bind(*e);
    return e;
}

ElementPtr Document::newElement()
{
    auto e = makeBoundElement();
    e->tag = UUID_V4::getNewUUIDString_V4();
    // Nobody holds the new element yet: its id is entered in place, with the marks an
    // assignment leaves, and is no step of its own to undo.
    e->addNewAttributeSlot("id");
    // The id's value is placed in the document's memory, as a reader places it (the
    // registry places its own copy there): an id is too long for a text's own bytes,
    // and a big project would otherwise ask the heap for a small block per element.
    e->addStoredAttribute(idName(), Variant::textIn(arena(), e->tag));
    e->indicateNewSyncNeeded();
    e->dirty = true;
    elementsByID->setValue(e->tag, e);
    return e;
}

ElementPtr Document::newElementWithCustomID(const std::string& elementId)
{
    auto e = makeBoundElement();
    e->tag = elementId;
    e->addNewAttributeSlot("id");
    e->addStoredAttribute(idName(), Variant::textIn(arena(), elementId));
    e->dirty = true;
    elementsByID->setValue(elementId, e);
    return e;
}

ElementPtr Document::newElementWithRelativeID(std::size_t attributeRoom)
{
    std::int32_t n = 0;
    Variant last = attributeValue("lastSmartID");
    if (!last.isNil()) n = last.toInt32();
    // An id already taken (e.g. after a store that lost the counter) is passed over,
    // so no existing element is replaced in the registry.
    while (elementsByID->hasKey("__" + std::to_string(n))) ++n;
    auto e = makeBoundElement();
    const std::string relativeId = "__" + std::to_string(n);
    if (attributeRoom > 0) e->reserveAttributes(attributeRoom);
    if (recordUndoRedo) {
        // An edit being recorded: the id is assigned as any attribute is, and its
        // undo step goes on the stack with the edit's.
        e->setAttributeValue("id", Variant(relativeId));
    } else {
        // Nobody holds the new element yet and nothing is recorded, so the
        // assignment would tell no one: the id is entered in place, with the marks
        // the assignment leaves (the element changed, its "id" attribute new).
        e->addNewAttributeSlot("id");
        e->addStoredAttribute(idName(), Variant(relativeId));
        e->indicateNewSyncNeeded();
    }
    e->tag = relativeId;
    e->dirty = true;
    elementsByID->setValue(relativeId, e);
    setAttributeValue("lastSmartID", Variant(static_cast<std::int64_t>(n) + 1));
    return e;
}

ElementPtr Document::getNewElementByID(const std::string& elementId, std::size_t attributeRoom)
{
    auto makeElement = [&] {
        auto e = makeBoundElement();
        e->tag = elementId;
        if (attributeRoom > 0) e->reserveAttributes(attributeRoom);
        // A freshly made element stands for stored data, not for a change: its id is
        // entered without a changed mark.
        e->addStoredAttribute(idName(), Variant::textIn(arena(), elementId));
        e->dirty = false;
        // A project that was never saved has no store yet: nothing of it is stored.
        e->isInDatabase = equalsIgnoreCase(projectSaveType, "database") && masterDatabase &&
                          masterDatabase->hasTable("E_" + elementId);
        // The id of an element not stored yet is still to be written: its node, when one
        // is made, starts marked as changed, as a new node does. A stored element's id
        // is its table's row, written already.
        e->attributes_.back().setDirty(!e->isInDatabase);
        return e;
    };
    // The id is looked up once to be found or entered.
    return elementsByID->valueOrAdd(elementId, makeElement);
}

ElementPtr Document::getElementByID(const std::string& elementId) const
{
    return elementsByID->value(elementId);
}

AttributePtr Document::newAttribute()
{
    auto a = makeInArena<Attribute>(arena());
    bind(*a);
    a->dirty = true;
    return a;
}

ElementPtr Document::root()
{
    return childElements()->item(0).as<Element>();
}

void Document::setActiveTarget(const ElementPtr& target)
{
    // Lookups accept what the target accepts.
    if (target != activeTarget_) noteTreeChanged();
    activeTarget_ = target;
}

ElementPtr Document::activeTarget()
{
    if (activeTarget_) return activeTarget_;
    if (auto r = root()) return r;
    return makeBoundElement();
}

void Document::markDirty(const AtomPtr& atom, bool isDirty)
{
    if (!atom) return;
    atom->markedOnlyByReading = false;
    if (atom.get() == this) {
        // The document notes itself under a pointer that does not own it: the set is
        // part of the document, and an owning entry would keep it alive for ever.
        AtomPtr unowned(std::shared_ptr<void>(), atom.get());
        dirtyAtoms->set(unowned, isDirty);
        return;
    }
    dirtyAtoms->set(atom, isDirty);
}

void Document::markDirtyByReading(const AtomPtr& element)
{
    if (!element) return;
    // A mark that stands already may stand for a change: it stays what it is.
    if (dirtyAtoms->marked(*element)) return;
    markDirty(element, true);
    element->markedOnlyByReading = true;
}

bool Document::markedOnlyByReading(const Atom& atom) const
{
    // The flag outlives the entry when the marks are cleared: it counts only for an
    // atom that stands in dirtyAtoms, which it entered through one of the two above.
    if (!atom.markedOnlyByReading) return false;
    return dirtyAtoms && dirtyAtoms->marked(atom);
}

// ---------------------------------------------------------------- changed state

Document::Quiet::Quiet(Document* doc) : doc_(doc)
{
    if (!doc_) return;
    recorded_ = doc_->recordUndoRedo;
    doc_->recordUndoRedo = false;
    ++doc_->quietDepth_;
}

Document::Quiet::~Quiet()
{
    if (!doc_) return;
    --doc_->quietDepth_;
    doc_->recordUndoRedo = recorded_;
}

bool Document::hasUnsavedChanges() const
{
    if (editsWithoutUndoStep_) return true;
    if (stackUndo->count() != savedUndoDepth_) return true;
    if (savedUndoDepth_ == 0) return false;
    // The same depth is the saved state only with the same step on top: one taken back
    // and another made in its place is a change.
    const auto top = stackUndo->lastItem().as<UndoRedo>();
    const auto saved = savedUndoTop_.lock();
    return !saved || top.get() != saved.get();
}

void Document::markSaved()
{
    editsWithoutUndoStep_ = false;
    savedUndoDepth_ = stackUndo->count();
    savedUndoTop_ = stackUndo->lastItem().as<UndoRedo>();
    unsavedChangesMayHaveChanged();
}

void Document::noteEditWithoutUndoStep()
{
    if (quietDepth_ > 0 || replaying_ || disableDocumentChanged) return;
    editsWithoutUndoStep_ = true;
    unsavedChangesMayHaveChanged();
}

// ---------------------------------------------------------------- undo and redo

void Document::refreshEditMenu()
{
    auto refresh = [](EditMenuItem* item, const VornArray& stack, const char* emptyText) {
        if (!item) return;
        if (auto top = stack.lastItem().as<UndoRedo>()) {
            item->setText(top->title());
            item->setAutoEnable(true);
            item->setEnabled(true);
        } else {
            item->setText(emptyText);
            item->setAutoEnable(false);
            item->setEnabled(false);
        }
    };
    refresh(EditUndo(), *stackUndo, "Undo");
    refresh(EditRedo(), *stackRedo, "Redo");
    unsavedChangesMayHaveChanged();
}

void Document::addUndoRedo(const UndoRedoPtr& step)
{
    if (!step) throw vorn::NilObjectException("Document.addUndoRedo");
    if (equalsIgnoreCase(step->type, "Undo")) {
        // A new edit starts a new history: what was undone before it can no longer
        // be redone on top of it.
        if (!replaying_) stackRedo->removeAll();
        if (!replaying_ && takenByOpenGroup(*this, step)) return;
        stackUndo->append(Variant(step));
    } else {
        stackRedo->append(Variant(step));
    }
    refreshEditMenu();
}

void Document::replayTop(VornArrayPtr& stack)
{
    if (stack->count() == 0) return;
    auto step = stack->lastItem().as<UndoRedo>();
    stack->removeLast();
    replaying_ = true;
    auto done = step ? step->execute() : nullptr;
    if (done) addUndoRedo(done);
    else refreshEditMenu();
    replaying_ = false;
}

void Document::addUndoRedo() { replayTop(stackUndo); }

void Document::invoke_Undo()
{
    recordUndoRedo = false;
    replayTop(stackUndo);
    recordUndoRedo = true;
}

void Document::invoke_Redo()
{
    recordUndoRedo = false;
    replayTop(stackRedo);
    recordUndoRedo = true;
}

// ---------------------------------------------------------------- events

void Document::statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                             std::int32_t maximum)
{
    statusUpdatedEvent(title, message, value, maximum);
}

void Document::invoke_statusUpdate(const std::string& title, const std::string& message, std::int32_t value,
                                   std::int32_t maximum)
{
    statusUpdatedEvent(title, message, value, maximum);
}

void Document::setFrameworkLoader(FrameworkLoader loader) { frameworkLoader() = std::move(loader); }

void Document::invoke_documentLoaded()
{
    documentCanDisplay();
    // Read without making: opening a project changes nothing in it.
    if (auto frameworks = root() ? root()->storedList("frameworks") : nullptr) {
        const std::int32_t n = frameworks->count();
        for (std::int32_t i = 0; i < n; ++i) {
            Variant entry = frameworks->item(i);
            if (!entry.isText()) break;
            const std::filesystem::path item = fromShellForm(std::string(entry.text()));
            std::error_code ec;
            if (!std::filesystem::exists(item, ec)) continue;
            std::string extension = item.extension().string();
            if (!extension.empty()) extension.erase(0, 1);
            if (!equalsIgnoreCase(extension, "framework")) continue;
            if (frameworkLoader()) frameworkLoader()(item, *this);
        }
    }
    statusUpdatedEvent("", "Done.", -1, -1);
    documentLoaded();
}

void Document::invoke_elementAddedChild(const ElementPtr& parentElement, const ElementPtr& child)
{
    if (!disableDocumentChanged) elementAddedChild(parentElement, child);
}

void Document::invoke_elementChanged(const NodePtr& node, const std::string& what, const Variant& first,
                                     const Variant& second, const Variant& third)
{
    if (!disableDocumentChanged) elementChanged(node, what, first, second, third);
}

void Document::invoke_selectElement(const ElementPtr& element, bool open, std::int32_t line)
{
    elementSelected(element, open, line);
}

void Document::postError(const std::string& category, const std::string& kind, std::int32_t line,
                         const std::string& message, const ElementPtr& element)
{
    if (equalsIgnoreCase(kind, "error")) activeTarget()->temporaryAtts()->setValue(Variant("errorReported"), Variant(true));
    errorPosted(category, kind, line, message, element);
}

}  // namespace VornDocCore
