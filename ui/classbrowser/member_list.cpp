// The class browser's member list: nine category folders of the opened element, member
// rows that expand in place, expansion kept in "un." attributes, and the activation of
// the picked member.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QScopedValueRollback>

#include "codegen/member_writers.h"
#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_icons.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_text_editors.h"
#include "ui/pictures/app_pictures.h"

using VornDocCore::Element;
using VornDocCore::ElementPtr;
using VornDocCore::NodePtr;
using vorn::equalsIgnoreCase;
using vorn::Variant;

const ClassBrowser::Folder ClassBrowser::folders[9] = {
    {"Classes", "class", "un.exp_cb_class_", "blue_box_small.png"},
    {"Objects", "object", "un.exp_cb_object_", "sub_view_16.png"},
    {"Event Definitions", "event definition", "un.exp_cb_valuesetter_eventDefinition", "study16.png"},
    {"Event Handlers", "event handler", "un.exp_cb_valuesetter_eventHandler", "study16.png"},
    {"Methods", "method", "un.exp_cb_method_", "study16.png"},
    {"Properties", "property definition", "un.exp_cb_property_definition", "genericobject_small.png"},
    {"Value Setter Definitions", "valuesetter definition", "un.exp_cb_valuesetter_definition", "valueSetter_16.png"},
    {"Value Setter Handlers", "valuesetter handler", "un.exp_cb_valuesetter_handler", "valueSetter_16.png"},
    {"Class Methods", "classmethod", "un.exp_cb_classmethod_", "study16.png"},
};

namespace { namespace VORN_UNITY_ID {

// The expansion key of a member row, on the member itself.
constexpr const char* memberKey = "un.exp_cb_";

// A kind list parsed: each admitted type with its wanted role; a type named twice
// keeps the role of its later entry.
struct Entry {
    std::string type;
    std::string role;
};

std::vector<Entry> parseKinds(const std::string& kinds)
{
    std::vector<Entry> entries;
    std::size_t start = 0;
    while (start <= kinds.size()) {
        std::size_t end = kinds.find(',', start);
        if (end == std::string::npos) end = kinds.size();
        const std::string entry = kinds.substr(start, end - start);
        if (!entry.empty()) {
            const std::size_t space = entry.find(' ');
            Entry e;
            e.type = entry.substr(0, space);
            if (space != std::string::npos) {
                const std::size_t next = entry.find(' ', space + 1);
                e.role = entry.substr(space + 1, next == std::string::npos ? std::string::npos : next - space - 1);
            }
            bool replaced = false;
            for (Entry& known : entries)
                if (equalsIgnoreCase(known.type, e.type)) {
                    known.role = e.role;
                    replaced = true;
                }
            if (!replaced && !e.type.empty()) entries.push_back(e);
        }
        start = end + 1;
    }
    return entries;
}

bool admits(const std::vector<Entry>& entries, const std::string& type, const std::string& role)
{
    for (const Entry& e : entries)
        if (equalsIgnoreCase(e.type, type)) return e.role.empty() || equalsIgnoreCase(e.role, role);
    return false;
}

// The children of parent of the kinds a row admits, in order, taken before any row
// is touched: a notice raised while rows change must not change the list being walked.
std::vector<ElementPtr> admittedChildren(Element& parent, const std::vector<Entry>& entries)
{
    std::vector<ElementPtr> admitted;
    const std::int32_t count = parent.childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const ElementPtr child = parent.childElement(i);
        if (child && admits(entries, child->type(), child->role())) admitted.push_back(child);
    }
    return admitted;
}

// Walks the open rows of list, each before the rows below it: visit(row) may change
// the rows below, and answers whether to walk them.
template <typename Visit>
void walkOpenRows(QTreeWidget& list, Visit visit)
{
    std::vector<QTreeWidgetItem*> pending;
    for (int i = list.topLevelItemCount() - 1; i >= 0; --i) pending.push_back(list.topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        if (!item->isExpanded() || !visit(item)) continue;
        for (int i = item->childCount() - 1; i >= 0; --i) pending.push_back(item->child(i));
    }
}

// A stored expansion state: a missing or empty attribute reads as collapsed, and reading
// it never creates the attribute.
bool storedExpansion(Element& element, const std::string& key)
{
    if (!element.attributeHas(key)) return false;
    return element.attributeValue(key).toBool();
}

bool isLeafKind(const std::string& type)
{
    return equalsIgnoreCase(type, "method") || equalsIgnoreCase(type, "action") || equalsIgnoreCase(type, "event");
}

QString rowText(const ElementPtr& element)
{
    if (isLeafKind(element->type())) return QString::fromStdString(VornCodeCore::getMethodSelectorName(element));
    return QString::fromStdString(element->name());
}

QIcon elementPicture(const ElementPtr& element)
{
    const std::string name = VornDocCore::getSize16IconForElement(element);
    if (name.empty()) return {};
    // A list shows few distinct pictures on many rows: each picture's icon is made once
    // and shared, so rows cost no conversion. A picture not found is not remembered.
    static std::unordered_map<std::string, QIcon> icons;
    if (auto it = icons.find(name); it != icons.end()) return it->second;
    const QPixmap picture = vorn::resources::resourcePicture(QString::fromStdString(name) + ".png");
    if (picture.isNull()) return {};
    return icons.emplace(name, QIcon(picture)).first->second;
}

} }  // namespace

bool ClassBrowser::kindsAdmit(const std::string& kinds, const std::string& type,
                            const std::string& role)
{
    return VORN_UNITY_ID::admits(VORN_UNITY_ID::parseKinds(kinds), type, role);
}

std::string ClassBrowser::memberKinds(const ElementPtr& element)
{
    const std::string type = element->type();
    if (equalsIgnoreCase(type, "object")) return "method,action,event,object,valuesetter,valuegetter";
    if (equalsIgnoreCase(type, "property") && equalsIgnoreCase(element->role(), "definition"))
        return "method,object,valuesetter,action,getter,setter,methodCaller";
    if (equalsIgnoreCase(type, "methodCaller")) return "methodCaller";
    if (equalsIgnoreCase(type, "valueSetter")) return "methodCaller";
    return "";
}

ElementPtr ClassBrowser::rowElement(int row) const
{
    return ClassListBox->rowTag(row).as<Element>();
}

void ClassBrowser::buildListBox(const ElementPtr& element)
{
    QScopedValueRollback<bool> rebuilding(rebuildingList, true);
    const int selected = ClassListBox->listIndex();
    ClassListBox->setUpdatesEnabled(false);
    ClassListBox->deleteAllRows();
    if (element) {
        for (const Folder& folder : folders) {
            const int row = ClassListBox->addFolder(QString::fromUtf8(folder.caption));
            ClassListBox->setCellTag(row, 0, Variant(folder.kinds));
            ClassListBox->setRowTag(row, Variant(element));
            ClassListBox->setRowPicture(row, QIcon(vorn::resources::resourcePicture(QString::fromUtf8(folder.picture))));
            ClassListBox->setCellTag(row, 1, Variant(folder.key));
            if (VORN_UNITY_ID::storedExpansion(*element, folder.key)) ClassListBox->setExpanded(row, true);
        }
    }
    ClassListBox->setUpdatesEnabled(true);
    if (selected >= 0 && selected < ClassListBox->rowCount()) ClassListBox->setListIndex(selected);
}

QString ClassBrowser::memberRowText(const Variant& rowTag)
{
    const ElementPtr element = rowTag.as<Element>();
    return element ? VORN_UNITY_ID::rowText(element) : QString();
}

void ClassBrowser::addRow(const ElementPtr& element, const std::string& kinds)
{
    // The text is made when the row is first drawn: a method's reads its parameters.
    const int row = VORN_UNITY_ID::isLeafKind(element->type()) ? ClassListBox->addRowTextLater() : ClassListBox->addFolderTextLater();
    fillMemberRow(row, element, kinds);
}

void ClassBrowser::fillMemberRow(int row, const ElementPtr& element, const std::string& kinds)
{
    element->editors().addUniqueObject(this);
    ClassListBox->fillRow(row, Variant(element), Variant(kinds), VORN_UNITY_ID::elementPicture(element));
    if (!VORN_UNITY_ID::isLeafKind(element->type()) && VORN_UNITY_ID::storedExpansion(*element, VORN_UNITY_ID::memberKey)) ClassListBox->setExpanded(row, true);
}

std::vector<QTreeWidgetItem*> ClassBrowser::rowsListingChildrenOf(const ElementPtr& parent) const
{
    std::vector<QTreeWidgetItem*> found;
    const bool opened = parent == representedNode;
    VORN_UNITY_ID::walkOpenRows(*ClassListBox, [&](QTreeWidgetItem* item) {
        const bool lists = HierarchicalListBox::itemTag(item).object().get() == parent.get();
        if (lists) found.push_back(item);
        // The opened element's children are listed by the category folders alone.
        return !opened && !lists;
    });
    return found;
}

void ClassBrowser::addChildRows(const ElementPtr& parent, const ElementPtr& child)
{
    const std::vector<QTreeWidgetItem*> rows = rowsListingChildrenOf(parent);
    if (rows.empty()) return;
    // The child's place among its parent's children, and (built only when it is not the
    // last) every child's place, to find the row it goes before.
    const VornAppCore::VornArrayPtr list = parent->childElements();
    std::int32_t place = -1;
    for (std::int32_t i = list->count() - 1; i >= 0 && place < 0; --i)
        if (list->item(i).object().get() == child.get()) place = i;
    if (place < 0) return;
    std::unordered_map<const vorn::Object*, std::int32_t> places;
    if (place != list->count() - 1)
        for (std::int32_t i = 0; i < list->count(); ++i) places.emplace(list->item(i).object().get(), i);
    const std::string type = child->type();
    const std::string role = child->role();
    const std::string kinds = memberKinds(child);
    QScopedValueRollback<bool> rebuilding(rebuildingList, true);
    for (QTreeWidgetItem* item : rows) {
        const int parentRow = ClassListBox->rowOf(item);
        if (!VORN_UNITY_ID::admits(VORN_UNITY_ID::parseKinds(ClassListBox->cellTag(parentRow, 0).toString()), type, role)) continue;
        // The rows below are in the children's order: the first whose child comes later.
        int lo = 0, hi = item->childCount();
        if (!places.empty())
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                const auto at = places.find(HierarchicalListBox::itemTag(item->child(mid)).object().get());
                if (at != places.end() && at->second < place) lo = mid + 1;
                else hi = mid;
            }
        else
            lo = hi;
        const int row = ClassListBox->insertChildRow(parentRow, lo, {VORN_UNITY_ID::rowText(child)}, !VORN_UNITY_ID::isLeafKind(type));
        fillMemberRow(row, child, kinds);
    }
}

void ClassBrowser::removeChildRows(const ElementPtr& parent, const ElementPtr& child)
{
    bool removed = false;
    {
        QScopedValueRollback<bool> rebuilding(rebuildingList, true);
        for (QTreeWidgetItem* item : rowsListingChildrenOf(parent))
            for (int i = item->childCount() - 1; i >= 0; --i)
                if (HierarchicalListBox::itemTag(item->child(i)).object().get() == child.get()) {
                    ClassListBox->removeRow(ClassListBox->rowOf(item->child(i)));
                    removed = true;
                }
    }
    if (!removed) return;
    child->editors().removeObject(this);
    child->removeEditorFromAllDescendents(this);
    leavePageOf(child);
}

void ClassBrowser::followChildrenOf(QTreeWidgetItem* item)
{
    const ElementPtr parent = HierarchicalListBox::itemTag(item).as<Element>();
    if (!parent) return;
    const int parentRow = ClassListBox->rowOf(item);
    const std::vector<ElementPtr> wanted = VORN_UNITY_ID::admittedChildren(
        *parent, VORN_UNITY_ID::parseKinds(ClassListBox->cellTag(parentRow, 0).toString()));
    // Most often nothing changed: the rows name the wanted children in order.
    bool same = item->childCount() == static_cast<int>(wanted.size());
    for (int i = 0; same && i < item->childCount(); ++i)
        same = HierarchicalListBox::itemTag(item->child(i)).object().get() == wanted[static_cast<std::size_t>(i)].get();
    if (same) return;

    std::unordered_set<const vorn::Object*> kept;
    for (const ElementPtr& child : wanted) kept.insert(child.get());
    std::vector<ElementPtr> gone;
    {
        QScopedValueRollback<bool> rebuilding(rebuildingList, true);
        std::unordered_set<const vorn::Object*> listed;
        for (int i = item->childCount() - 1; i >= 0; --i) {
            const Variant tag = HierarchicalListBox::itemTag(item->child(i));
            if (kept.count(tag.object().get())) {
                listed.insert(tag.object().get());
                continue;
            }
            if (const ElementPtr member = tag.as<Element>()) gone.push_back(member);
            ClassListBox->removeRow(ClassListBox->rowOf(item->child(i)));
        }
        // The rows left are in the children's order: each child not listed goes in at its
        // place among them.
        int at = 0;
        for (const ElementPtr& child : wanted) {
            const bool rowHere = at < item->childCount() &&
                                 HierarchicalListBox::itemTag(item->child(at)).object().get() == child.get();
            if (rowHere) {
                ++at;
                continue;
            }
            if (listed.count(child.get())) continue;
            const int row = ClassListBox->insertChildRow(ClassListBox->rowOf(item), at,
                                                         {VORN_UNITY_ID::rowText(child)},
                                                         !VORN_UNITY_ID::isLeafKind(child->type()));
            fillMemberRow(row, child, memberKinds(child));
            ++at;
        }
    }
    for (const ElementPtr& member : gone) {
        member->editors().removeObject(this);
        member->removeEditorFromAllDescendents(this);
        leavePageOf(member);
    }
}

void ClassBrowser::followInheritedMembers()
{
    if (!representedElement()) return;
    // Every open row, folders first; a row's own open rows are walked after it is in step.
    VORN_UNITY_ID::walkOpenRows(*ClassListBox, [&](QTreeWidgetItem* item) {
        followChildrenOf(item);
        return true;
    });
}

void ClassBrowser::storeExpansion(int row, bool expanded)
{
    const ElementPtr element = rowElement(row);
    if (!element) return;
    if (element == representedNode) {
        const std::string key = ClassListBox->cellTag(row, 1).toString();
        if (!key.empty()) element->setAttributeValue(key, Variant(expanded));
    } else {
        element->setAttributeValue(VORN_UNITY_ID::memberKey, Variant(expanded));
    }
}

void ClassBrowser::ClassListBox_ExpandRow(int row)
{
    const ElementPtr element = rowElement(row);
    if (!element) return;
    for (const ElementPtr& child :
         VORN_UNITY_ID::admittedChildren(*element, VORN_UNITY_ID::parseKinds(ClassListBox->cellTag(row, 0).toString())))
        addRow(child, memberKinds(child));
    storeExpansion(row, true);
}

void ClassBrowser::ClassListBox_CollapseRow(int row)
{
    const ElementPtr element = rowElement(row);
    if (!element) return;
    const auto entries = VORN_UNITY_ID::parseKinds(ClassListBox->cellTag(row, 0).toString());
    const std::int32_t count = element->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const ElementPtr child = element->childElement(i);
        if (child && VORN_UNITY_ID::admits(entries, child->type(), child->role())) {
            child->editors().removeObject(this);
            child->removeEditorFromAllDescendents(this);
        }
    }
    storeExpansion(row, false);
}

void ClassBrowser::ClassListBox_Change()
{
    // The highlight moved to the page shown already.
    if (followingPage_) return;
    ElementPtr element = representedElement();
    const int row = ClassListBox->listIndex();
    if (row >= 0) element = rowElement(row);
    // No row highlighted (a drag past the last row clears it): the opened element itself
    // is shown, and picked when a member was, so the window's title names what the page
    // shows.
    const bool tell = row >= 0 || (!rebuildingList && lastReported_.lock() != element);
    // The page first: the window's pick then finds it shown.
    activateElement(element, -1);
    if (element && tell)
        if (const auto doc = element->mainDocument()) {
            lastReported_ = element;
            doc->invoke_selectElement(element, false, -1);
        }
}

void ClassBrowser::refreshListBoxNames(const NodePtr& node)
{
    const ElementPtr element = std::dynamic_pointer_cast<Element>(node);
    if (!element || node == representedNode) return;
    const int rows = ClassListBox->rowCount();
    for (int row = 0; row < rows; ++row) {
        if (rowElement(row) != element) continue;
        ClassListBox->setCell(row, 0, VORN_UNITY_ID::rowText(element));
        ClassListBox->setRowPicture(row, VORN_UNITY_ID::elementPicture(element));
    }
}

int ClassBrowser::childRow(int parentRow, const ElementPtr& element)
{
    if (parentRow < 0 || !ClassListBox->isFolder(parentRow)) return -1;
    if (!ClassListBox->expanded(parentRow)) ClassListBox->setExpanded(parentRow, true);
    const int depth = ClassListBox->rowDepth(parentRow);
    for (int row = parentRow + 1; row < ClassListBox->rowCount() && ClassListBox->rowDepth(row) > depth; ++row)
        if (ClassListBox->rowDepth(row) == depth + 1 && rowElement(row) == element) return row;
    return -1;
}

int ClassBrowser::memberRow(const ElementPtr& member)
{
    const ElementPtr opened = representedElement();
    if (!member || !opened || member == opened) return -1;
    // The members from the opened element's child down to the member itself.
    std::vector<ElementPtr> path;
    ElementPtr step = member;
    for (; step && step != opened; step = step->parentElement()) path.insert(path.begin(), step);
    if (!step) return -1;

    // The first category folder that admits the top member holds it.
    int row = -1;
    for (int r = 0; r < ClassListBox->rowCount() && row < 0; ++r)
        if (ClassListBox->rowDepth(r) == 0 &&
            kindsAdmit(ClassListBox->cellTag(r, 0).toString(), path.front()->type(), path.front()->role()))
            row = r;
    for (const ElementPtr& element : path) {
        row = childRow(row, element);
        if (row < 0) return -1;
    }
    return row;
}

void ClassBrowser::highlightShownMember(const ElementPtr& member)
{
    const int row = memberRow(member);
    if (row < 0) return;
    QScopedValueRollback<bool> following(followingPage_, true);
    ClassListBox->setListIndex(row);
    ClassListBox->scrollToItem(ClassListBox->itemAt(row));
}

bool ClassBrowser::revealMember(const ElementPtr& member)
{
    const int row = memberRow(member);
    if (row < 0) return false;
    const ElementPtr worksOn = selectedElement;
    ClassListBox->setListIndex(row);
    ClassListBox->scrollToItem(ClassListBox->itemAt(row));
    selectedElement = worksOn;
    updateSmallToolbar();
    if (ValueTextEditor* name = nameField(); name && name->isEnabled() && name->isVisibleTo(this)) {
        name->TextField1->setFocus(Qt::OtherFocusReason);
        name->TextField1->selectAll();
    }
    return true;
}
