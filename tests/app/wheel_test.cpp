// The wheel in the real program's settings pages: over a popup that does not have the
// keyboard the wheel scrolls the page and the project stays as it was; a popup with the
// keyboard takes the wheel, and Undo of what it changed shows everywhere, in the element
// tree's badges too.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app_fixture.h"
#include "foundation/ci_text.h"
#include "foundation/vorn_array.h"
#include "model/element.h"
#include "real_program.h"
#include "ui/browser/element_browser.h"
#include "ui/editors/list_box.h"
#include "ui/editors/value_popup_editor.h"
#include "ui/settings/target_editor.h"
#include "ui/views/view_tab_view.h"

namespace { namespace VORN_UNITY_ID {

using namespace app_test;
using VornDocCore::ElementPtr;

namespace {

// One notch of the wheel, turned towards the user, sent to the widget under the pointer.
void wheelDown(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
    settle();
}

std::string platformsOf(const ElementPtr& element)
{
    std::string text;
    for (const vorn::Variant& item : *element->listForReading("platforms")) text += item.toString() + ";";
    return text;
}

// The project's target's settings page, in a window small enough for the page to scroll.
struct SettingsPage {
    RealProgram program;
    VornProjectWindow* window = nullptr;
    ElementPtr target;
    TargetEditor* form = nullptr;
    QScrollArea* page = nullptr;

    SettingsPage()
    {
        window = program.openWithProjectPicked("Demo");
        if (!window) return;
        window->resize(640, 420);
        const ElementPtr root = window->mainDocument->root();
        for (std::int32_t i = 0; i < root->childElementCount() && !target; ++i)
            if (const ElementPtr child = root->childElement(i); child && vorn::equalsIgnoreCase(child->type(), "target"))
                target = child;
        if (!target) return;
        window->mainDocument->invoke_selectElement(target, true, -1);
        settle();
        form = dynamic_cast<TargetEditor*>(window->ViewTabView1->getTabWithTag(vorn::Variant(target)));
        for (QWidget* up = form; up && !page; up = up->parentWidget()) page = qobject_cast<QScrollArea*>(up);
        window->ElementBrowser1->Listbox1->setFocus(Qt::MouseFocusReason);
        settle();
    }
    ~SettingsPage()
    {
        for (VornProjectWindow* open : program.app->projectWindows()) open->discardUnsavedChanges();
    }
};

// Counts the paintings of a widget that cover a rectangle of it.
struct PaintingsOf : QObject {
    QRect watched;
    int count = 0;
    PaintingsOf(QWidget* widget, QRect area) : watched(area) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->region().contains(watched)) ++count;
        return false;
    }
};

}  // namespace

TEST(Wheel, OverAPopupWithoutTheKeyboardItScrollsTheSettingsPageAndChangesNothing)
{
    SettingsPage s;
    ASSERT_TRUE(s.window && s.target && s.form && s.page);
    ASSERT_GT(s.page->verticalScrollBar()->maximum(), 0) << "the page must be taller than its window";
    const std::string platforms = platformsOf(s.target);
    struct Case {
        const char* name;
        ValuePopupEditor* popup;
    };
    const Case cases[] = {
        {"Product Type", s.form->ValuePopupEditor1},
        {"Platform", s.form->ValuePopupEditor3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.page->verticalScrollBar()->setValue(0);
        settle();
        QComboBox* menu = c.popup->PopupMenu1;
        ASSERT_TRUE(menu->isVisible());
        ASSERT_GT(menu->count(), 1);
        ASSERT_FALSE(menu->hasFocus());
        const int row = menu->currentIndex();
        wheelDown(menu);
        EXPECT_EQ(menu->currentIndex(), row);
        EXPECT_FALSE(menu->hasFocus());
        EXPECT_GT(s.page->verticalScrollBar()->value(), 0) << "the page did not scroll";
        EXPECT_EQ(platformsOf(s.target), platforms);
        EXPECT_FALSE(s.window->hasUnsavedChanges());
        EXPECT_EQ(s.window->mainDocument->undoStack().count(), 0);
    }
}

TEST(Wheel, APopupWithTheKeyboardTakesItAndUndoShowsTheOldPlatformInTheTree)
{
    SettingsPage s;
    ASSERT_TRUE(s.window && s.target && s.form);
    QComboBox* menu = s.form->ValuePopupEditor3->PopupMenu1;
    const std::string before = platformsOf(s.target);
    ASSERT_EQ(before, "Mac OS X;");
    ASSERT_TRUE(s.target->platformHas("Mac OS X") && !s.target->platformHas("Apple iOS"));
    menu->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(menu->hasFocus());
    wheelDown(menu);
    EXPECT_EQ(platformsOf(s.target), "Apple iOS;");
    EXPECT_TRUE(s.window->hasUnsavedChanges());

    // Undo brings the value back, and the tree paints the target's row again with it.
    ListBox& tree = *s.window->ElementBrowser1->Listbox1;
    s.window->ElementBrowser1->revealElement(s.target);
    const int row = s.window->ElementBrowser1->rowOf(s.target);
    ASSERT_GE(row, 0);
    settle();
    PaintingsOf paintings(tree.viewport(), tree.visualItemRect(tree.itemAt(row)));
    s.program.trigger("EditUndo");
    settle();
    EXPECT_EQ(platformsOf(s.target), before);
    EXPECT_EQ(menu->currentText().toStdString(), "Mac OS X");
    EXPECT_GE(paintings.count, 1) << "the tree still shows the badge of the undone platform";
    const ElementRowPaint badges = elementRowPaint(s.target, tree.viewport()->width(), 0, 20);
    ASSERT_EQ(badges.badges.size(), 1u);
    EXPECT_EQ(badges.badges[0].picture.toStdString(), "MacOSX_16.png");
    EXPECT_FALSE(s.window->hasUnsavedChanges());
}
} }  // namespace
