// How the SQLite store lets go of a document: what of it is still only in the store,
// read into memory before the store is closed or the project saved elsewhere.

#include "model/sqlite_store.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <unordered_map>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/sqlite_store_parts.h"

namespace VornDocCore {

// ---------------------------------------------------------------- letting go

namespace { namespace VORN_UNITY_ID {

// Every element in memory below top (top included), parents before their children,
// without reading anything from a store.
void forEachElementInMemory(Element& top, const std::function<void(Element&)>& f)
{
    std::vector<Element*> pending{&top};
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        f(*element);
        const VornArrayPtr list = element->childElements();
        for (auto it = list->end(); it != list->begin();) {
            --it;
            if (auto* child = dynamic_cast<Element*>(it->object().get())) pending.push_back(child);
        }
    }
}

// The holders of an element's own value and of its attribute nodes made so far.
std::vector<DataHolderPtr> holdersInMemory(const Element& element)
{
    std::vector<DataHolderPtr> holders;
    if (const DataHolderPtr& own = element.valueIfAny()) holders.push_back(own);
    element.forEachMadeAttributeNode([&](const AttributePtr& attribute) {
        if (const DataHolderPtr& holder = attribute->valueIfAny()) holders.push_back(holder);
    });
    return holders;
}

bool waitsInStore(const DataHolder& holder) { return holder.isInDatabase && !holder.dataLoaded; }

}  // namespace VORN_UNITY_ID
}  // namespace

bool SqliteStore::savedWhole(const Element& element) const
{
    const auto made = writtenWhole_.find(&element);
    return made != writtenWhole_.end() && made->second.lock().get() == &element;
}

std::vector<std::string> SqliteStore::partsStillInStore(Document& document, bool readRest)
{
    if (readRest) document.loadAllDescendants();
    std::vector<std::string> names;
    VORN_UNITY_ID::forEachElementInMemory(document, [&](Element& element) {
        // Rows kept in memory are read from there: an element whose rows name no child
        // has nothing more to read.
        const ElementRows* kept = element.isInDatabase ? db_->keptRowsOf(element.tag) : nullptr;
        if (kept && !element.attributesLoaded) element.loadAttributes();
        kept = element.isInDatabase ? db_->keptRowsOf(element.tag) : nullptr;
        const bool whole = savedWhole(element);
        const bool childrenWaiting = !element.elementsLoaded && !(kept && kept->childIds.empty());
        // An element whose table is missing had nothing read, whatever its marks say.
        const bool tableMissing = element.isInDatabase && &element != &document && !db_->fileWrittenByAnother() &&
                                  !db_->hasTable(ProjectDatabase::tableName(element.tag));
        const bool readFailed = element.isInDatabase && unreadElements_.contains(element.tag);
        bool waiting =
            element.isInDatabase && !whole && (childrenWaiting || !element.attributesLoaded || tableMissing || readFailed);
        for (const DataHolderPtr& holder : VORN_UNITY_ID::holdersInMemory(element)) {
            if (!VORN_UNITY_ID::waitsInStore(*holder)) continue;
            if (readRest || db_->keptRowsOf(holder->tableID())) holder->loadValue();
            waiting = waiting || VORN_UNITY_ID::waitsInStore(*holder);
        }
        if (!waiting || &element == &document) return;
        std::string name;
        element.forEachAttribute([&](const std::string& attribute, const Variant& value) {
            if (name.empty() && vorn::equalsIgnoreCase(attribute, "name") && value.isText()) name = value.text();
        });
        names.push_back(name.empty() ? element.tag : name);
    });
    // Elements listed without a table of their own were never made: known by their ids.
    names.insert(names.end(), leftOut_.begin(), leftOut_.end());
    return names;
}

std::function<void()> SqliteStore::letGo(Document& document, bool leaveOutUnread)
{
    struct ElementMarks {
        std::weak_ptr<Atom> element;
        bool isInDatabase;
        bool attributesLoaded;
    };
    struct HolderMarks {
        DataHolderPtr holder;
        bool isInDatabase;
        bool dataLoaded;
    };
    struct TakenOut {
        ElementPtr parent;
        std::int32_t at;
        ElementPtr child;
    };
    struct Before {
        std::shared_ptr<ElementStore> store;
        std::vector<ElementMarks> elements;
        std::vector<HolderMarks> holders;
        std::vector<std::pair<AttributePtr, bool>> attributes;
        VornArrayPtr deleted;
        VornArrayPtr relocated;
        std::vector<TakenOut> takenOut;
    };
    auto before = std::make_shared<Before>();
    before->store = document.masterDatabase;
    before->deleted = document.deletedElements;
    before->relocated = document.relocatedElements;
    SqliteStore* store = of(document);
    // An element none of whose rows could be read (its table is missing or cannot be
    // read) is taken out with what is below it.
    auto unread = [&](Element& element) {
        // What a save stored from memory is whole in memory, read or not.
        return leaveOutUnread && store && element.isInDatabase && &element != &document && !store->savedWhole(element) &&
               (!element.attributesLoaded || store->unreadElements_.contains(element.tag) ||
                (!store->db_->fileWrittenByAnother() && !store->db_->hasTable(ProjectDatabase::tableName(element.tag))));
    };
    std::vector<ElementPtr> toTakeOut;
    VORN_UNITY_ID::forEachElementInMemory(document, [&](Element& element) {
        before->elements.push_back({element.selfAsWeakRef(), element.isInDatabase, element.attributesLoaded});
        if (unread(element))
            if (auto self = std::dynamic_pointer_cast<Element>(element.selfAsWeakRef().lock())) toTakeOut.push_back(self);
        element.isInDatabase = false;
        element.attributesLoaded = true;
        for (const DataHolderPtr& holder : VORN_UNITY_ID::holdersInMemory(element)) {
            before->holders.push_back({holder, holder->isInDatabase, holder->dataLoaded});
            // A value never read is gone with the store.
            if (VORN_UNITY_ID::waitsInStore(*holder)) holder->dataLoaded = true;
            holder->isInDatabase = false;
        }
        element.forEachMadeAttributeNode([&](const AttributePtr& attribute) {
            before->attributes.emplace_back(attribute, attribute->isInDatabase);
            attribute->isInDatabase = false;
        });
    });
    for (const ElementPtr& child : toTakeOut) {
        const ElementPtr parent = child->parentElement();
        if (!parent) continue;
        const VornArrayPtr list = parent->childElements();
        for (std::int32_t i = 0; i < list->count(); ++i)
            if (list->item(i).object().get() == child.get()) {
                before->takenOut.push_back({parent, i, child});
                list->remove(i);
                break;
            }
    }
    // Removed and moved elements have no rows to take away in a new store.
    if (document.deletedElements) {
        auto kept = std::make_shared<VornAppCore::VornArray>();
        for (const Variant& item : *document.deletedElements)
            if (auto element = item.as<Element>(); element && element->isInFileStore) kept->append(item);
        document.deletedElements = kept;
    }
    document.relocatedElements = std::make_shared<VornAppCore::VornArray>();
    document.masterDatabase.reset();
    return [&document, before] {
        document.masterDatabase = before->store;
        document.deletedElements = before->deleted;
        document.relocatedElements = before->relocated;
        for (auto it = before->takenOut.rbegin(); it != before->takenOut.rend(); ++it)
            it->parent->childElements()->insertAtIndex(Variant(it->child), it->at);
        for (const auto& marks : before->elements)
            if (auto atom = marks.element.lock()) {
                auto& element = static_cast<Element&>(*atom);
                element.isInDatabase = marks.isInDatabase;
                element.attributesLoaded = marks.attributesLoaded;
            }
        for (const auto& marks : before->holders) {
            marks.holder->isInDatabase = marks.isInDatabase;
            marks.holder->dataLoaded = marks.dataLoaded;
        }
        for (const auto& [attribute, isInDatabase] : before->attributes) attribute->isInDatabase = isInDatabase;
    };
}

}  // namespace VornDocCore
