/*
 * Sends synthetic mouse and key events to single buttons and to a toolbar that holds them, then
 * checks the resulting state, geometry and painted pixels. The button tests share a fixture with
 * one 80 by 20 button and a controlled clock, and count clicks through the button's action
 * delegate. The radio group and toolbar tests build their own views. Events are delivered
 * synchronously, so each expectation can directly follow the input it checks.
 */
#include <QFontMetrics>
#include <QTest>

#include "qt_app.h"
#include "ui/views/small_toolbar.h"
#include "ui/views/vorn_aqua_button.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// The delegate captures this object's address, so the counter must stay in place for as long as
// the button can fire. Constructing another counter on the same button replaces the delegate.
struct Clicked {
    explicit Clicked(VornAquaButton& b) {
        b.actionDelegate = [this](const vorn::Variant&, VornAquaButton*) { ++count; };
    }
    int count = 0;
};

void press(VornAquaButton& b, QPoint at) { QTest::mousePress(&b, Qt::LeftButton, {}, at); }

// Built by hand to carry the state of a real drag: no button caused the event, but the left one is
// held.
void drag(VornAquaButton& b, QPoint to) {
    QMouseEvent move(QEvent::MouseMove, QPointF(to), b.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&b, &move);
}

void release(VornAquaButton& b, QPoint at) { QTest::mouseRelease(&b, Qt::LeftButton, {}, at); }

}  // namespace

class VornAquaButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every click well apart in time, so that none counts as a double click.
        View::setClockForTesting([this] { return now += 10000; });
        button.setBounds(0, 0, 80, 20);
        button.show();
    }
    // The clock is static and its lambda captures the fixture, so it must be removed before the
    // fixture is destroyed.
    void TearDown() override { View::setClockForTesting(nullptr); }
    qint64 now = 0;
    VornAquaButton button;
};

TEST_F(VornAquaButtonTest, ReleaseOnTheEdgeCountsAsOutside) {
    Clicked clicked(button);
    // One point per side of the 80 by 20 button. Column 0 and row 0 lie within the widget yet
    // count as outside, while {1, 1} below is already inside.
    for (QPoint edge : {QPoint(0, 10), QPoint(40, 0), QPoint(80, 10), QPoint(40, 20)}) {
        press(button, {40, 10});
        EXPECT_TRUE(button.Pressed());
        release(button, edge);
        EXPECT_FALSE(button.Pressed());
    }
    EXPECT_EQ(clicked.count, 0);
    press(button, {40, 10});
    release(button, {1, 1});
    EXPECT_EQ(clicked.count, 1);
}

TEST_F(VornAquaButtonTest, PressedFollowsThePointerOutAndBackIn) {
    Clicked clicked(button);
    press(button, {40, 10});
    // At x = 200 the pointer is beyond the width of 80, so the pressed look drops, but the press
    // stays alive and can still end in a click.
    drag(button, {200, 10});
    EXPECT_FALSE(button.Pressed());
    drag(button, {40, 10});
    EXPECT_TRUE(button.Pressed());
    release(button, {40, 10});
    EXPECT_EQ(clicked.count, 1);
}

TEST_F(VornAquaButtonTest, ButtonTypesDecideTheValue) {
    struct Case {
        int type;
        bool before;
        std::vector<bool> afterClicks;
    };
    // Two clicks per type: 0 goes from true to false and stays there, 1 toggles to true and back,
    // 2 stays true. The delegate fires both times even when Value does not change.
    for (const Case& c : {Case{0, true, {false, false}}, Case{1, false, {true, false}}, Case{2, true, {true, true}}}) {
        button.buttonType = c.type;
        button.Value = c.before;
        Clicked clicked(button);
        for (bool expected : c.afterClicks) {
            press(button, {40, 10});
            release(button, {40, 10});
            EXPECT_EQ(button.Value, expected) << "type " << c.type;
        }
        EXPECT_EQ(clicked.count, 2);
    }
}

TEST_F(VornAquaButtonTest, QuickSecondClickStillFires) {
    // Replaces the fixture's clock with a frozen one, so both clicks carry time 5. With type 1,
    // ending at false shows that both clicks toggled.
    View::setClockForTesting([] { return qint64(5); });
    button.buttonType = 1;
    Clicked clicked(button);
    for (int i = 0; i < 2; ++i) {
        press(button, {40, 10});
        release(button, {40, 10});
    }
    EXPECT_EQ(clicked.count, 2);
    EXPECT_FALSE(button.Value);
    EXPECT_FALSE(button.Pressed());
}

TEST_F(VornAquaButtonTest, ReturnFiresAndOtherKeysDoNot) {
    Clicked clicked(button);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&button, &other);
    EXPECT_EQ(clicked.count, 0);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(clicked.count, 1);
    // Qt creates key events as accepted, so this fails if the button ignores the key.
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_FALSE(button.Pressed());
}

TEST_F(VornAquaButtonTest, DisabledButtonCannotBePressed) {
    Clicked clicked(button);
    button.setEnabled(false);
    press(button, {40, 10});
    release(button, {40, 10});
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicked.count, 0);
}

TEST(VornAquaButton, RadioGroupSwitchesOffSiblingsOfTheSameParentOnly) {
    QWidget window;
    // Declared after the window, so the views are destroyed first and detach from it before its
    // destructor would delete its children.
    View left(&window), right(&window);
    auto make = [](View& parent, const char* group) {
        auto* b = new VornAquaButton;
        b->buttonType = 2;
        b->AllowOnlyOneChecked = true;
        b->Group = group;
        parent.addSubView(b);
        return b;
    };
    // Group names match regardless of case. One button shares only the parent and another only the
    // group name, so each tests one half of the condition.
    VornAquaButton* a = make(left, "Align");
    VornAquaButton* b = make(left, "ALIGN");
    VornAquaButton* other = make(left, "Other");
    VornAquaButton* elsewhere = make(right, "align");
    b->Value = other->Value = elsewhere->Value = true;
    a->Value = true;
    a->push();
    EXPECT_TRUE(a->Value);
    EXPECT_FALSE(b->Value);
    EXPECT_TRUE(other->Value);
    EXPECT_TRUE(elsewhere->Value);
}

TEST(SmallToolbar, ButtonsLineUpFromFifteenAndCloseGapsWhenHidden) {
    SmallToolbar bar;
    bar.setBounds(0, 0, 400, 22);
    const QFontMetrics metrics(bar.font());
    const QStringList captions = {"Method", "Property", "Event"};
    for (const QString& c : captions) bar.addItemWithCaptionWithIconWithIdentifier(c, vorn::resources::study16(), c.toLower().toStdString());
    VornAquaButton* method = bar.buttonByIdentifier("method");
    VornAquaButton* property = bar.buttonByIdentifier("property");
    VornAquaButton* event = bar.buttonByIdentifier("event");
    EXPECT_EQ(method->Left(), 15);
    EXPECT_EQ(method->Top(), 2);
    EXPECT_EQ(method->Height(), 18);
    // The width is the caption's advance plus 26: a caption 40 wide gives 66, so the next button
    // starts at 15 + 66 = 81.
    EXPECT_EQ(method->Width(), metrics.horizontalAdvance("Method") + 26);
    EXPECT_EQ(property->Left(), method->Left() + method->Width());
    EXPECT_EQ(event->Left(), property->Left() + property->Width());

    // The bar is never shown here, so isVisible is false for all its buttons and the layout cannot
    // rest on that alone.
    property->setVisible(false);
    bar.arrangeSubViews();
    EXPECT_EQ(event->Left(), method->Left() + method->Width());
    property->setVisible(true);
    bar.arrangeSubViews();
    EXPECT_EQ(event->Left(), property->Left() + property->Width());
}

TEST(SmallToolbar, LookupByIdentifierAndCaption) {
    SmallToolbar bar;
    bar.setBounds(0, 0, 400, 22);
    bar.addItemWithCaptionWithIconWithIdentifier("Action", QPixmap(), "act");
    bar.addItemWithCaptionWithIconWithIdentifier("Twin", QPixmap(), "twin");
    bar.addItemWithCaptionWithIconWithIdentifier("Twin", QPixmap(), "twin");
    EXPECT_EQ(bar.buttonByCaption("aCTION"), bar.childs[0]);
    EXPECT_EQ(bar.buttonByCaption("Missing"), nullptr);
    // With duplicates, both lookups return the button added first.
    EXPECT_EQ(bar.buttonByCaption("twin"), bar.childs[1]);
    EXPECT_EQ(bar.buttonByIdentifier("twin"), bar.childs[1]);

    // Unlike a caption, an unknown identifier yields a button instead of null, and the same one on
    // the next call. It is not among the childs, so a null check does not reveal a miss.
    VornAquaButton* stray = bar.buttonByIdentifier("never added");
    ASSERT_NE(stray, nullptr);
    EXPECT_FALSE(bar.childs.contains(stray));
    stray->setVisible(true);  // shows nothing anywhere
    // A plain parentless widget would open as a window of its own here.
    EXPECT_FALSE(stray->isVisible());
    EXPECT_EQ(bar.buttonByIdentifier("never added"), stray);
}

TEST(SmallToolbar, ClickOnAButtonReportsThatButton) {
    SmallToolbar bar;
    bar.setBounds(0, 0, 400, 22);
    bar.show();
    VornAquaButton* reported = nullptr;
    bar.onAction = [&](VornAquaButton* b) { reported = b; };
    bar.addItemWithCaptionWithIconWithIdentifier("One", QPixmap(), 1);
    bar.addItemWithCaptionWithIconWithIdentifier("Two", QPixmap(), 2);
    // The second button is clicked so that reporting the first one would fail.
    VornAquaButton* two = bar.buttonByIdentifier(2);
    QTest::mouseClick(two, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(reported, two);
}

TEST(SmallToolbar, BottomLineOnTheLastRow) {
    SmallToolbar bar;
    bar.setBounds(0, 0, 100, 22);
    // Rendering needs no visible window. A height of 22 makes row 21 the last, and the check on
    // row 20 keeps the line one pixel thick.
    const QImage shot = bar.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 21), QColor(0x3F, 0x3F, 0x3F));
    EXPECT_EQ(shot.pixelColor(99, 21), QColor(0x3F, 0x3F, 0x3F));
    EXPECT_NE(shot.pixelColor(50, 20), QColor(0x3F, 0x3F, 0x3F));
}
} }  // namespace
