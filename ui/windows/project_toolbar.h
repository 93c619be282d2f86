#pragma once

// Toolbar1: the toolbar of a project window. It only declares and builds its sixteen
// items, in a fixed order, each reachable by its name even after the window has taken it
// off the bar; the window decides which items show, which are enabled and what a click
// does (it hears clicks through QToolBar::actionTriggered). Tab reaches every enabled
// command of the bar, and Space or Return presses the one that has the keyboard.

#include <QToolBar>
#include <string_view>

class QAction;

class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);

    QAction* newElement = nullptr;
    QAction* newDefinition = nullptr;
    QAction* newDefinitionForHandler = nullptr;
    QAction* NewDefinitionForDefinition = nullptr;
    QAction* NewElementStructure = nullptr;
    QAction* seperator1 = nullptr;
    QAction* addClass = nullptr;
    QAction* ToolItem10 = nullptr;
    QAction* addNSWindow = nullptr;
    QAction* ToolItem2 = nullptr;
    QAction* newFolder = nullptr;
    QAction* ToolItem3 = nullptr;
    QAction* addTarget = nullptr;
    QAction* runProject = nullptr;
    QAction* ToolItem1 = nullptr;
    QAction* Remove = nullptr;

    // The item of that name (letter case ignored), on the bar or not; nullptr for none.
    QAction* item(std::string_view name) const;
    // Takes the item at the first place off the bar; it stays an item of the toolbar.
    void removeFirstItem();

protected:
    void actionEvent(QActionEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
