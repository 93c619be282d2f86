/*
 * Turns two static tables into one shared set of actions, and builds any number of menu bars from
 * them. The constructor makes one action per item row, and makeMenuBar then picks actions by row
 * index, so the table and the action list must stay in step. Choosing an item in any window ends
 * in the single commandChosen signal, which carries the item's name. The same code also forms the
 * file filter and the package path for the save dialogs.
 */
#include "ui/menus/menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>

#include "foundation/ci_text.h"

namespace vorn {

const std::vector<MenuEntry>& menuTable()
{
    // The menu captioned "Help" is named WindowMenu and the one captioned "Window" is
    // UntitledMenu2: code looks menus up by these names. Every menu has an access key, so
    // that Alt and its letter open it as in other programs.
    static const std::vector<MenuEntry> menus = {
        {"FileMenu", "&File"}, {"EditMenu", "&Edit"},        {"ProjectMenu", "&Project"},
        {"ViewMenu", "&View"}, {"UntitledMenu2", "&Window"}, {"WindowMenu", "&Help"},
    };
    return menus;
}

const std::vector<MenuItemEntry>& menuItemTable()
{
    // Row order is the order within a menu, and a row's position is also its index in items_.
    // Names should stay unique, separators included, since a lookup stops at the first match.
    static const std::vector<MenuItemEntry> items = {
        {"FileMenu", "FileNew", "New Project", "Ctrl+N", true},
        {"FileMenu", "NewFromTemplate", "New From Template\u2026", "Ctrl+Shift+N", true},
        {"FileMenu", "FileNewProjectSQLite", "New Project (SQLite)", "", true},
        {"FileMenu", "FileNewProjectFromBridgeSupport", "New Project From Bridge Support", "", true},
        {"FileMenu", "FileOpen", "Open", "Ctrl+O", true},
        {"FileMenu", "UntitledItem1", "-", "", true},
        {"FileMenu", "FileSave", "Save", "Ctrl+S", true},
        {"FileMenu", "UntitledSeparator", "-", "", true},
        {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q", true},
        {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", false},
        {"EditMenu", "EditRedo", "&Redo", "Ctrl+Shift+Z", false},
        {"EditMenu", "UntitledMenu1", "-", "", true},
        {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", true},
        {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", true},
        {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", true},
        {"EditMenu", "EditClear", "&Delete", "", true},
        {"EditMenu", "UntitledMenu0", "-", "", true},
        {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", true},
        {"ProjectMenu", "ProjectRun", "Run", "Ctrl+R", true},
        {"ProjectMenu", "ProjectBuild", "Build", "Ctrl+B", true},
        {"ProjectMenu", "ProjectAnalyzeProject", "Analyze Project", "Ctrl+K", true},
        {"ProjectMenu", "UntitledSeparator1", "-", "", true},
        {"ProjectMenu", "ProjectAddTarget", "Add Target", "", true},
        {"ViewMenu", "ViewEnableAdvancedEditing", "Enable Advanced Editing", "", true},
        {"UntitledMenu2", "WindowMinimize", "Minimize", "Ctrl+M", true},
        {"UntitledMenu2", "WindowZoom", "Zoom", "", true},
        {"UntitledMenu2", "UntitledSeparator2", "-", "", true},
        {"UntitledMenu2", "WindowInspector", "Inspector", "Ctrl+Shift+I", true},
        {"UntitledMenu2", "WindowLibrary", "Library", "Ctrl+Shift+L", true},
        {"UntitledMenu2", "AboutVornProject", "About Vorn Project", "", true},
        {"WindowMenu", "HelpDeveloperReference", "Developer Reference", "Ctrl+Alt+?", true},
    };
    return items;
}

namespace {
// Left alone, this would live until the program's statics are destroyed, after main returns;
// destroyShared ends it earlier.
std::unique_ptr<MenuBar1> sharedBar;

// Items that have no command behind them yet: shown disabled rather than doing nothing.
bool hasNoCommand(std::string_view name)
{
    for (std::string_view idle : {"ProjectBuild", "ProjectAnalyzeProject", "ProjectAddTarget"})
        if (name == idle) return true;
    return false;
}
}  // namespace

MenuBar1& MenuBar1::shared()
{
    // The constructor is private, so std::make_unique could not call it.
    if (!sharedBar) sharedBar.reset(new MenuBar1());
    return *sharedBar;
}

// The actions are children of the instance and are deleted with it, so pointers from item() or
// items() must not be used afterwards. A later shared() builds a fresh set, to which signals have
// to be connected again.
void MenuBar1::destroyShared() { sharedBar.reset(); }

MenuBar1::MenuBar1()
{
    for (const MenuItemEntry& entry : menuItemTable()) {
        const bool separator = std::string_view(entry.caption) == "-";
        // A separator with a text is drawn as a section headed by that text.
        auto* action = new QAction(separator ? QString() : QString::fromUtf8(entry.caption), this);
        action->setObjectName(QString::fromUtf8(entry.name));
        if (separator) {
            action->setSeparator(true);
        } else {
            if (*entry.shortcut) action->setShortcut(QKeySequence(QString::fromUtf8(entry.shortcut)));
            // A shortcut works whichever of our windows is in front, the palettes included,
            // which show no menu bar; a modal dialog still blocks it.
            action->setShortcutContext(Qt::ApplicationShortcut);
            // An item the program enables itself starts disabled until it does.
            action->setEnabled(entry.autoEnable && !hasNoCommand(entry.name));
            // The handler keeps its own copy of the name, taken while the action is being set up.
            const QString name = action->objectName();
            connect(action, &QAction::triggered, this, [this, action, name] {
                // Qt has already flipped a checkable item; its command does that itself.
                if (action->isCheckable()) {
                    // Without the blocker, putting the check mark back would send toggled a second
                    // time. It ends with this block, so a change the command makes to the action
                    // is signalled as usual.
                    const QSignalBlocker blocker(action);
                    action->setChecked(!action->isChecked());
                }
                emit commandChosen(name);
            });
        }
        // Setting this after the connection is fine, because the handler asks isCheckable only
        // when the item is triggered.
        if (std::string_view(entry.name) == "ViewEnableAdvancedEditing") action->setCheckable(true);
        // On macOS, Qt moves actions with the quit and about roles into the application menu,
        // whatever menu they were added to.
        if (std::string_view(entry.name) == "FileQuit") action->setMenuRole(QAction::QuitRole);
        if (std::string_view(entry.name) == "AboutVornProject") action->setMenuRole(QAction::AboutRole);
        // Separators are stored too; skipping one would shift every later index that makeMenuBar
        // uses.
        items_.push_back(action);
    }
}

QAction* MenuBar1::item(std::string_view name) const
{
    for (QAction* action : items_)
        if (equalsIgnoreCase(action->objectName().toStdString(), name)) return action;
    return nullptr;
}

// The outer loop runs over the menu table, so the order of the names passed in has no effect:
// WindowMenu followed by FileMenu still gives File, then Help. An unknown name is ignored. The new
// bar belongs to window, while the actions stay owned by this object and survive the bar.
QMenuBar* MenuBar1::makeMenuBar(QWidget* window, const std::vector<std::string_view>& menus) const
{
    auto* bar = new QMenuBar(window);
    bar->setObjectName("MenuBar1");
    for (const MenuEntry& menuEntry : menuTable()) {
        // This comparison is case-sensitive, unlike the one in item().
        if (!menus.empty() && std::find(menus.begin(), menus.end(), std::string_view(menuEntry.name)) == menus.end())
            continue;
        QMenu* menu = bar->addMenu(QString::fromUtf8(menuEntry.caption));
        menu->setObjectName(QString::fromUtf8(menuEntry.name));
        connect(menu, &QMenu::aboutToShow, this, &MenuBar1::menuAboutToShow);
        const auto& table = menuItemTable();
        // Row i of the table and items_[i] are the same item, so no lookup by name is needed.
        for (std::size_t i = 0; i < table.size(); ++i)
            if (std::string_view(table[i].menuName) == menuEntry.name) menu->addAction(items_[i]);
    }
    return bar;
}

std::string FileTypes1::filter() { return std::string(name) + " (*." + extension + ")"; }

// Packages are folders, so a chosen path may end in slashes. They are dropped first: "/tmp/App/"
// becomes "/tmp/App" and then "/tmp/App.vornproject". An extension already there is kept in the
// user's own letter case, so "/tmp/App.VORNPROJECT" comes back unchanged.
std::string FileTypes1::packagePath(const std::string& chosen)
{
    const std::string suffix = std::string(".") + extension;
    std::string path = chosen;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // The length is tested first because the subtraction is unsigned and would wrap around for a
    // path shorter than the suffix.
    if (path.size() >= suffix.size() && equalsIgnoreCase(std::string_view(path).substr(path.size() - suffix.size()), suffix))
        return path;
    return path + suffix;
}

}  // namespace vorn
