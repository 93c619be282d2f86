#pragma once

// Vorn's one menu bar. Every item is a QAction made once and shared by all our top-level
// windows: each window shows a QMenuBar of its own built from the same actions, so a
// check mark or an Undo text set once shows everywhere. An item is found by its name
// (the action's objectName), which is also how commands are bound to it.
//
// The project file type lives here too: the open and save dialogs of project packages
// filter and suggest names with it.

#include <QObject>
#include <QString>
#include <string_view>
#include <vector>

class QAction;
class QMenuBar;
class QWidget;

namespace vorn {

// One row of the menu table. A caption "-" is a separator; shortcut uses Qt's notation
// (Ctrl for the command key, Alt for the option key), empty for none.
struct MenuItemEntry {
    const char* menuName;
    const char* name;
    const char* caption;
    const char* shortcut;
    bool autoEnable;
};
struct MenuEntry {
    const char* name;
    const char* caption;
};

// The menus, left to right, and their items in order.
const std::vector<MenuEntry>& menuTable();
const std::vector<MenuItemEntry>& menuItemTable();

class MenuBar1 : public QObject {
    Q_OBJECT
public:
    // The shared instance, made on first use (after the QApplication exists).
    static MenuBar1& shared();
    // Destroys the shared instance; its menu bars lose their actions (tests and quit).
    static void destroyShared();

    // The item of that name, ignoring letter case, or nullptr.
    QAction* item(std::string_view name) const;
    // Every item in table order, separators included.
    const std::vector<QAction*>& items() const { return items_; }

    // A new menu bar of the shared items for window (its parent): every menu, or only
    // those named in menus (by the menu table's names), in the table's order.
    QMenuBar* makeMenuBar(QWidget* window, const std::vector<std::string_view>& menus = {}) const;

signals:
    // An item other than a separator was chosen; name is the item's name.
    void commandChosen(const QString& name);
    // A menu of one of the bars is about to open.
    void menuAboutToShow();

private:
    MenuBar1();
    std::vector<QAction*> items_;
};

// The project file type: packages named "<name>.vornproject".
struct FileTypes1 {
    static constexpr const char* name = "Vorn Project";
    static constexpr const char* extension = "vornproject";
    // The dialog filter, "Vorn Project (*.vornproject)".
    static std::string filter();
    // The path a save dialog chose, with ".vornproject" added when the user left it out.
    static std::string packagePath(const std::string& chosen);
    // The name save dialogs suggest for a new project.
    static constexpr const char* suggestedName = "Untitled Project.vornproject";
};

}  // namespace vorn
