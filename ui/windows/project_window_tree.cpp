/*
 * Shows elements as rows of a tree widget and reports the picked row to the document. Each row
 * carries its element as item data, so going from row to element is direct, while rowOf walks the
 * rows to go the other way. openElement puts in the top row, and listChildren fills a row the
 * first time it expands and flags it as listed. refreshing_ is raised while rows are rebuilt here,
 * because the widget's selection signals would otherwise be passed on as the user's clicks. The
 * document is held weakly, and a click does nothing once it is gone.
 */
#include "ui/windows/project_window_tree.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_icons.h"
#include "ui/pictures/app_pictures.h"

using VornDocCore::ElementPtr;

namespace {

constexpr int elementRole = Qt::UserRole + 1;
constexpr int listedRole = Qt::UserRole + 2;

// The element a row stands for travels as an opaque pointer kept alive by the map below.
struct RowElement {
    // The row's QVariant holds this struct by value, so the pointer is copied with it and released
    // when the row is deleted.
    ElementPtr element;
};

std::string rowText(const ElementPtr& element)
{
    const std::string objC = element->objectiveCname();
    return objC.empty() ? element->name() : objC;
}

}  // namespace

Q_DECLARE_METATYPE(RowElement)

QPixmap elementIcon16(const ElementPtr& element)
{
    const std::string name = VornDocCore::getSize16IconForElement(element);
    if (name.empty()) return {};
    if (name == "XcodeGenericTarget") return vorn::resources::XcodeGenericTarget();
    return vorn::resources::resourcePicture(QString::fromStdString(name) + ".png");
}

ProjectWindowTree::ProjectWindowTree(QWidget* parent) : View(parent)
{
    setBounds(0, 0, 300, 523);
    Listbox1 = new QTreeWidget(this);
    Listbox1->setObjectName("Listbox1");
    Listbox1->setColumnCount(1);
    Listbox1->setHeaderLabels({"Files"});
    Listbox1->header()->setSectionsMovable(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setIconSize(QSize(16, 16));
    QFont font = Listbox1->font();
    font.setPixelSize(11);
    Listbox1->setFont(font);
    Listbox1->setGeometry(0, 0, Width(), Height());

    connect(Listbox1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        // The flag keeps a row from being filled twice: expanding it again shows the rows it
        // already has.
        if (!row->data(0, listedRole).toBool()) listChildren(row);
    });
    connect(Listbox1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (refreshing_) return;
        auto doc = document_.lock();
        if (!doc) return;
        if (ElementPtr element = selectedElement()) doc->invoke_selectElement(element, false, -1);
    });
    connect(Listbox1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int) {
        if (refreshing_) return;
        auto doc = document_.lock();
        if (ElementPtr element = elementOfRow(row); doc && element) doc->invoke_selectElement(element, true, -1);
    });
}

void ProjectWindowTree::resized()
{
    if (Listbox1) Listbox1->setGeometry(0, 0, Width(), Height());
    View::resized();
}

void ProjectWindowTree::openElement(const ElementPtr& element, const VornDocCore::DocumentPtr& document)
{
    document_ = document;
    refreshing_ = true;
    Listbox1->clear();
    if (element) {
        QTreeWidgetItem* row = addRow(nullptr, element);
        row->setExpanded(true);
        // Expanding may already have filled the row through itemExpanded; the flag tells, so the
        // children are neither missed nor doubled.
        if (!row->data(0, listedRole).toBool()) listChildren(row);
    }
    refreshing_ = false;
}

void ProjectWindowTree::refreshElement(const ElementPtr& element)
{
    QTreeWidgetItem* row = rowOf(element);
    if (!row) return;
    // Taken before the rows go, and as an element rather than a row, since the selected row may be
    // among those deleted below.
    const ElementPtr selected = selectedElement();
    refreshing_ = true;
    row->setText(0, QString::fromStdString(rowText(element)));
    if (row->isExpanded() || row->data(0, listedRole).toBool()) {
        const bool expanded = row->isExpanded();
        // takeChildren only detaches the rows, which then belong to the caller and have to be
        // deleted here.
        qDeleteAll(row->takeChildren());
        listChildren(row);
        row->setExpanded(expanded);
    }
    if (QTreeWidgetItem* again = selected ? rowOf(selected) : nullptr) Listbox1->setCurrentItem(again);
    refreshing_ = false;
}

ElementPtr ProjectWindowTree::selectedElement() const
{
    const auto rows = Listbox1->selectedItems();
    return rows.isEmpty() ? nullptr : elementOfRow(rows.first());
}

ElementPtr ProjectWindowTree::elementOfRow(const QTreeWidgetItem* row) const
{
    if (!row) return nullptr;
    return row->data(0, elementRole).value<RowElement>().element;
}

QTreeWidgetItem* ProjectWindowTree::rowOf(const ElementPtr& element) const
{
    if (!element) return nullptr;
    for (QTreeWidgetItemIterator it(Listbox1); *it; ++it)
        if (elementOfRow(*it) == element) return *it;
    return nullptr;
}

QTreeWidgetItem* ProjectWindowTree::addRow(QTreeWidgetItem* parent, const ElementPtr& element)
{
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Listbox1);
    row->setText(0, QString::fromStdString(rowText(element)));
    row->setData(0, elementRole, QVariant::fromValue(RowElement{element}));
    if (const QPixmap icon = elementIcon16(element); !icon.isNull()) row->setIcon(0, QIcon(icon));
    // Children are listed only on expansion, so the arrow is shown before it is known whether
    // there are any; listChildren takes it away when none were listed.
    if (!element->isInFileStore) row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return row;
}

void ProjectWindowTree::listChildren(QTreeWidgetItem* row)
{
    const ElementPtr element = elementOfRow(row);
    // Set even when nothing gets listed, so that an empty row is not searched again at every
    // expansion.
    row->setData(0, listedRole, true);
    if (!element) return;
    const std::int32_t n = element->childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (ElementPtr child = element->childElement(i); child && accepts(child)) addRow(row, child);
    if (row->childCount() == 0) row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool ProjectWindowTree::accepts(const ElementPtr& element) const
{
    if (acceptableMemberTypes.empty()) return true;
    const std::string type = element->type();
    // With "class,target" the first pass compares characters 0 to 4, the second starts at 6 and
    // compares "target", and start then becomes 13, past the length of 12, which ends the loop.
    // Blanks are not trimmed, so "class, target" would look for " target".
    std::size_t start = 0;
    while (start <= acceptableMemberTypes.size()) {
        std::size_t end = acceptableMemberTypes.find(',', start);
        if (end == std::string::npos) end = acceptableMemberTypes.size();
        if (vorn::equalsIgnoreCase(std::string_view(acceptableMemberTypes).substr(start, end - start), type)) return true;
        start = end + 1;
    }
    return false;
}
