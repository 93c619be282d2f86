/*
 * Fills the project window's bar with ready-made actions and makes their buttons usable from the
 * keyboard. The constructor creates each action, stores it in its member and adds it to the bar.
 * Adding raises an ActionAdded event, so actionEvent prepares the button at that moment, and
 * eventFilter later turns its Return key into a click. The members outlast a removal from the bar,
 * which is why item searches them and not actions().
 */
#include "ui/windows/project_toolbar.h"

#include <QAction>
#include <QActionEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QToolButton>
#include <QSizePolicy>
#include <QWidgetAction>

#include "foundation/ci_text.h"
#include "ui/pictures/app_pictures.h"
#include "ui/views/focus_frame.h"

namespace {

enum class Style { push, separator, space };

}  // namespace

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent)
{
    setObjectName("Toolbar11");
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));

    using namespace vorn::resources;
    // The calls below set the order on the bar. Each must fill its slot, because item dereferences
    // every member without a null check.
    auto make = [this](QAction*& slot, const char* name, const char* caption, Style style, const QPixmap& icon) {
        QAction* action = nullptr;
        if (style == Style::space) {
            // The space stretches, so that "Remove" stands at the far end of the bar.
            auto* spacer = new QWidget(this);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            // A toolbar holds actions, so the stretching widget is wrapped in one, which also
            // gives it a name and a slot like the others.
            auto* widgetAction = new QWidgetAction(this);
            widgetAction->setDefaultWidget(spacer);
            action = widgetAction;
        } else {
            action = new QAction(this);
            if (style == Style::separator) action->setSeparator(true);
        }
        action->setObjectName(name);
        action->setText(caption);
        action->setToolTip(QString());
        action->setEnabled(true);
        if (!icon.isNull()) action->setIcon(QIcon(icon));
        addAction(action);
        slot = action;
    };
    make(newElement, "newElement", "Element", Style::push, blue_box());
    make(newDefinition, "newDefinition", "Definition", Style::push, blue_box());
    make(newDefinitionForHandler, "newDefinitionForHandler", "Def For Hand", Style::push, blue_box());
    make(NewDefinitionForDefinition, "NewDefinitionForDefinition", "Def For Def", Style::push, blue_box());
    make(NewElementStructure, "NewElementStructure", "Element Structure", Style::push, blue_box());
    make(seperator1, "seperator1", "Untitled", Style::separator, QPixmap());
    make(addClass, "addClass", "Class", Style::push, blue_box());
    make(ToolItem10, "ToolItem10", "Add NSMenu", Style::push, menu_32());
    make(addNSWindow, "addNSWindow", "Add NSWindow", Style::push, window_32());
    make(ToolItem2, "ToolItem2", "Untitled", Style::separator, QPixmap());
    make(newFolder, "newFolder", "New Folder", Style::push, folder_32());
    make(ToolItem3, "ToolItem3", "Untitled", Style::separator, QPixmap());
    make(addTarget, "addTarget", "Target", Style::push, target_32());
    make(runProject, "runProject", "Run", Style::push, run_32());
    make(ToolItem1, "ToolItem1", "Untitled", Style::space, QPixmap());
    make(Remove, "Remove", "Remove", Style::push, delete_32());
}

// Separators and the space are found too. An item added to the class must also be added to this
// list.
QAction* Toolbar1::item(std::string_view name) const
{
    for (QAction* action : {newElement, newDefinition, newDefinitionForHandler, NewDefinitionForDefinition,
                            NewElementStructure, seperator1, addClass, ToolItem10, addNSWindow, ToolItem2, newFolder,
                            ToolItem3, addTarget, runProject, ToolItem1, Remove})
        if (vorn::equalsIgnoreCase(action->objectName().toStdString(), name)) return action;
    return nullptr;
}

// The action keeps the toolbar as its parent, so its member stays valid. Six calls on a fresh bar
// take off newElement through seperator1 and leave addClass first; an empty bar is left alone.
void Toolbar1::removeFirstItem()
{
    const QList<QAction*> items = actions();
    if (!items.isEmpty()) removeAction(items.first());
}

void Toolbar1::actionEvent(QActionEvent* event)
{
    // The base class creates the button here; asked earlier, widgetForAction would find none.
    QToolBar::actionEvent(event);
    if (event->type() != QEvent::ActionAdded) return;
    // The bar's buttons take no focus of their own accord; the keyboard reaches them here.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(event->action()))) {
        // Tab only: a mouse click leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        button->installEventFilter(this);
        vorn::showFocusFrame(button);
    }
}

bool Toolbar1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (button->isEnabled()) button->click();
            // Consumed for a disabled button too, so the key does nothing further. Space is left
            // to the button's own handling.
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}
