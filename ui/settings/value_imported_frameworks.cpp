/*
 * Shows the project's imported frameworks as rows with a check box and turns user actions into
 * changes of two lists. The paths come from the represented node, while the checked ones are kept
 * in an attribute of its parent element. Opening the node rebuilds all rows and then brings the
 * checked list into line with them. Add and Remove change the path list in place and reload, so
 * they reach the checked list by that same route.
 */
#include "ui/settings/value_imported_frameworks.h"

#include <QDir>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QResizeEvent>

#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/folder_item_extends.h"
#include "foundation/vorn_array.h"
#include "model/document.h"
#include "model/data_holder.h"
#include "model/element.h"
#include "model/node.h"
#include "platform/developer_root.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/dialogs.h"

using VornAppCore::VornArray;
using VornAppCore::VornArrayPtr;
using vorn::Variant;

namespace {

// Compares position by position, so the same paths in another order count as different.
bool sameTexts(const VornArray& a, const VornArray& b)
{
    if (a.count() != b.count()) return false;
    for (std::int32_t i = 0; i < a.count(); ++i)
        if (a.item(i).toString() != b.item(i).toString()) return false;
    return true;
}

// The folder holding the framework, said as a user reads it: the SDK it belongs to, a
// folder of the developer root or of the home folder, or else the folder's path.
std::string placeOf(const std::filesystem::path& framework)
{
    const std::filesystem::path folder = framework.parent_path();
    // The nearest folder ending in .sdk wins: /S/Foo.sdk/System/Frameworks gives "Foo SDK". The
    // test for the root path ends the walk, because the parent of a root is that root again.
    for (std::filesystem::path up = folder; !up.empty() && up != up.root_path(); up = up.parent_path())
        if (vorn::equalsIgnoreCase(up.extension().string(), ".sdk")) return up.stem().string() + " SDK";
    // Returns an empty text when the folder is not inside base, so the callers can try the next
    // place.
    auto inside = [&](const std::filesystem::path& base, const std::string& shownAs) -> std::string {
        if (base.empty()) return {};
        // Works on the path text alone, without the disk. With base /home/u, the folder
        // /home/u/Libs gives "Libs" and so "~/Libs"; a result starting with ".." lies outside, and
        // "." is the base itself.
        const std::filesystem::path relative = folder.lexically_relative(base.lexically_normal());
        if (relative.empty() || *relative.begin() == "..") return {};
        return relative == "." ? shownAs : shownAs + "/" + relative.generic_string();
    };
    // Tried before the home folder, so a developer root inside the home folder is still shown as
    // "Developer".
    if (std::string developer = inside(vorn::developerRoot(), "Developer"); !developer.empty()) return developer;
    if (std::string home = inside(QDir::homePath().toStdString(), "~"); !home.empty()) return home;
    return folder.string();
}

}  // namespace

ValueImportedFrameworks::ValueImportedFrameworks(QWidget* parent) : NodeValueEditor(parent)
{
    resize(590, 319);
    Listbox1 = new ListBox(this);
    Listbox1->setColumns(3);
    Listbox1->setHeadings({"Framework", "Location", "Enabled"});
    Listbox1->setColumnWidths(",,80");
    Listbox1->setColumnType(2, ListBox::ColumnType::CheckBox);
    Listbox1->setFont(vorn::editors::systemFont11());
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setRootIsDecorated(false);
    Listbox1->handlers.cellAction = [this](int row, int column) { Listbox1_CellAction(row, column); };

    BevelButton1 = new QPushButton("Add", this);
    BevelButton2 = new QPushButton("Remove", this);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
    // Needed here because Qt holds back the resize event of a widget that has not been shown yet.
    placeControls();
}

void ValueImportedFrameworks::placeControls()
{
    // The list fills the editor above a strip for the two buttons, which keep their
    // distances to the right and bottom edges.
    const int w = width(), h = height();
    // At 590 by 319 the list is 282 high, "Add" starts at x 504 and "Remove" at 410. The lower
    // bound of 0 avoids a negative height in an editor less than 37 high.
    Listbox1->setGeometry(0, 0, w, std::max(0, h - 37));
    BevelButton1->setGeometry(w - 86, h - 30, 82, 22);
    BevelButton2->setGeometry(w - 180, h - 30, 82, 22);
}

void ValueImportedFrameworks::resizeEvent(QResizeEvent* event)
{
    NodeValueEditor::resizeEvent(event);
    placeControls();
}

// Null without a node or when the node's parent is no element; the callers then leave the stored
// data alone.
VornDocCore::ElementPtr ValueImportedFrameworks::projectRoot() const
{
    if (!representedNode) return nullptr;
    return std::dynamic_pointer_cast<VornDocCore::Element>(representedNode->parent());
}

void ValueImportedFrameworks::openingNode(const VornDocCore::NodePtr& node, std::int32_t)
{
    // Cleared before the checks, so a node without a usable list shows no rows from the one
    // before.
    Listbox1->deleteAllRows();
    auto list = node ? node->value()->data().as<VornArray>() : nullptr;
    auto root = projectRoot();
    if (!list || !root) return;
    const auto enabled = root->includedFrameworksForEditing();
    const QIcon icon(vorn::resources::framework_16());
    const std::int32_t count = list->count();
    for (std::int32_t i = 0; i < count; ++i) {
        const Variant entry = list->item(i);
        // An entry that is no path text is left in the stored list and not shown:
        // dropping the whole list for it would lose every other framework at the save.
        if (!entry.isText() || entry.toString().empty()) continue;
        // Shown by its name and where it comes from; the path as stored stays in the list,
        // and its tip gives the whole path.
        const std::string text = entry.toString();
        const std::filesystem::path path = VornDocCore::fromShellForm(text);
        const vorn::FileItem item(path);
        const int row = Listbox1->addRow(
            QStringList{QString::fromStdString(FolderItemExtends::nameWithOutExtension(item)),
                        QString::fromStdString(placeOf(path.lexically_normal())), QString()});
        if (QTreeWidgetItem* item = Listbox1->itemAt(row)) item->setSizeHint(0, QSize(0, 22));
        // The tag keeps the text exactly as stored, not the converted path: Remove looks the entry
        // up by it, and it is what goes into "includedFrameworks".
        Listbox1->setCellTag(row, 0, Variant(text));
        Listbox1->setCellHelpTag(row, 0, QString::fromStdString(path.string()));
        Listbox1->setCellHelpTag(row, 1, QString::fromStdString(path.string()));
        Listbox1->setRowPicture(row, icon);
        if (enabled->hasObject(entry)) Listbox1->setCellCheck(row, 2, true);
    }
    // Drops checked paths that no longer have a row: with the rows A and B and the stored list B,
    // C, only B remains.
    saveEnabledDisabledSettings(false);
}

void ValueImportedFrameworks::saveEnabledDisabledSettings(bool recordUndo)
{
    auto root = projectRoot();
    if (!root) return;
    auto list = std::make_shared<VornArray>();
    const int rows = Listbox1->rowCount();
    for (int row = 0; row < rows; ++row)
        if (Listbox1->cellCheck(row, 2)) list->append(Listbox1->cellTag(row, 0));
    if (recordUndo) {
        root->setAttributeValue("includedFrameworks", Variant(list));
    } else if (!sameTexts(*root->listForReading("includedFrameworks"), *list)) {
        // Reached only without undo and when the texts differ, so merely opening the form leaves
        // an equal list untouched.
        root->setAttributeValuePrimitive("includedFrameworks", Variant(list));
    }
}

void ValueImportedFrameworks::Listbox1_CellAction(int, int column)
{
    // Filling the rows sets check boxes too; only a change in the "Enabled" column outside of
    // opening is stored.
    if (opening || column != 2) return;
    protectFromChange = true;
    saveEnabledDisabledSettings(true);
    protectFromChange = false;
}

void ValueImportedFrameworks::BevelButton1_Action()
{
    if (!representedNode) return;
    const auto chosen = vorn::dialogs().chooseOpenPath(this, "Choose a Framework or SDK folder", {}, true);
    if (!chosen) return;
    const vorn::FileItem folder{std::filesystem::path(*chosen)};
    const std::string extension = FolderItemExtends::Extension(folder);
    auto document = representedNode->mainDocument();
    // A plain pointer borrowed from document, which therefore has to stay in scope during the
    // loads below.
    VornAppCore::StatusResponder* sink = document.get();
    // This extension is compared without its dot, unlike the one in placeOf.
    if (vorn::equalsIgnoreCase(extension, "sdk")) {
        VornDocCore::loadAFrameworkOrSDK(folder, sink);
    } else if (vorn::equalsIgnoreCase(extension, "framework")) {
        VornDocCore::loadAFrameworkOrSDK(folder, sink);
        auto list = representedNode->value()->data().as<VornArray>();
        if (!list) return;
        list->append(Variant(VornDocCore::shellPath(folder.path())));
        // Rebuilds the rows to show the new path, which starts unchecked unless
        // "includedFrameworks" already holds it.
        reloadNode();
    } else {
        vorn::dialogs().inform(this, "Unknown Framework Type.",
                               "\"" + folder.name() + "\" is neither a framework nor an SDK folder.");
    }
}

void ValueImportedFrameworks::BevelButton2_Action()
{
    const int row = Listbox1->listIndex();
    if (row < 0 || !representedNode) return;
    auto list = representedNode->value()->data().as<VornArray>();
    if (!list) return;
    protectFromChange = true;
    list->removeObject(Listbox1->cellTag(row, 0));
    protectFromChange = false;
    // The rebuild also takes the removed path out of "includedFrameworks", unless another entry
    // with the same path remains.
    reloadNode();
}
