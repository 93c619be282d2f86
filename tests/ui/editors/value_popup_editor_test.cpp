#include "ui/editors/value_popup_editor.h"

#include <QComboBox>
#include <QTest>

#include "editor_fixture.h"
#include "foundation/vorn_array.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;
using VornAppCore::VornArray;

namespace {

struct Popup : EditorFixture {
    AttributePtr scheme = cls->attributeByName("setterScheme");
    std::vector<std::string> events;
    QWidget window;
    ValuePopupEditor* popup = new ValuePopupEditor(&window);

    Popup()
    {
        popup->onSetupPopupMenu = [this](QComboBox*) {
            events.push_back("setup");
            popup->addRow("Property", Variant("p"));
            popup->addRow("Setter Method", Variant("s"));
            popup->addRow("Key Value Coding", Variant("k"));
        };
        popup->onValueChanged = [this] { events.push_back("valueChanged"); };
    }

    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < popup->PopupMenu1->count(); ++i) out << popup->PopupMenu1->itemText(i);
        return out;
    }
};

TEST_F(Popup, OpeningSelectsTheStoredTextOrAppendsIt)
{
    struct Case {
        Variant stored;
        bool useTag;
        int selected;
        int rowCount;
    } cases[] = {
        {Variant("setter method"), false, 1, 3},  // letter case ignored, not rewritten
        {Variant("Other"), false, 3, 4},          // a value no row has gets a row
        {Variant(), false, 3, 4},                 // nil: an added empty row
        {Variant("k"), true, 2, 3},
        {Variant("zz"), true, -1, 3},  // no tag matches: nothing selected, nothing written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString());
        scheme->value()->changeValuePrimitive(c.stored);
        popup->useTag = c.useTag;
        const auto before = undoCount();
        popup->openNode(scheme);
        EXPECT_EQ(popup->PopupMenu1->currentIndex(), c.selected);
        EXPECT_EQ(popup->PopupMenu1->count(), c.rowCount);
        EXPECT_EQ(undoCount(), before);
        EXPECT_EQ(scheme->value()->data(), c.stored);
    }
}

TEST_F(Popup, AChoiceStoresTextOrTagThenReloadsBeforeValueChanged)
{
    scheme->value()->changeValuePrimitive(Variant("Other"));
    popup->openNode(scheme);
    ASSERT_EQ(rows().size(), 4);
    events.clear();
    const auto before = undoCount();
    popup->PopupMenu1->setCurrentIndex(2);
    EXPECT_EQ(scheme->value()->data().toString(), "Key Value Coding");
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"setup", "valueChanged"}));
    EXPECT_EQ(rows().size(), 3);  // the added row is gone after the reload
    EXPECT_EQ(popup->PopupMenu1->currentIndex(), 2);

    popup->useTag = true;
    popup->reloadNode();
    popup->PopupMenu1->setCurrentIndex(0);
    EXPECT_EQ(scheme->value()->data().toString(), "p");
    // Undo shows the previous choice again.
    doc->invoke_Undo();
    EXPECT_EQ(popup->PopupMenu1->currentIndex(), -1);  // "Key Value Coding" is no tag
    popup->useTag = false;
    popup->reloadNode();
    EXPECT_EQ(popup->PopupMenu1->currentText(), "Key Value Coding");
}

TEST_F(Popup, ArrayValuesAreNewListsEveryTime)
{
    popup->setArrayValue = true;
    auto platform = cls->attributeByName("platform");
    // A value that is no list is replaced at opening by a new list of the current text.
    platform->value()->changeValuePrimitive(Variant());
    auto before = undoCount();
    popup->openNode(platform);
    auto first = platform->value()->data().as<VornArray>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(undoCount(), before + 1);
    ASSERT_EQ(first->count(), 1);
    EXPECT_EQ(first->item(0).toString(), "");
    // An empty list selects and writes nothing.
    platform->value()->changeValuePrimitive(Variant(std::make_shared<VornArray>()));
    before = undoCount();
    popup->openNode(platform);
    EXPECT_EQ(popup->PopupMenu1->currentIndex(), -1);
    EXPECT_EQ(undoCount(), before);
    // Each choice stores a new one-item list and leaves the old one alone.
    auto old = platform->value()->data().as<VornArray>();
    popup->PopupMenu1->setCurrentIndex(1);
    auto chosen = platform->value()->data().as<VornArray>();
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(chosen, old);
    EXPECT_EQ(old->count(), 0);
    ASSERT_EQ(chosen->count(), 1);
    EXPECT_EQ(chosen->item(0).toString(), "Setter Method");
    EXPECT_EQ(popup->PopupMenu1->currentIndex(), 1);
    // Another object than a list is shown as no choice and left alone.
    platform->value()->changeValuePrimitive(Variant(std::make_shared<vorn::Pair>(Variant(1), Variant(2))));
    before = undoCount();
    popup->openNode(platform);
    EXPECT_EQ(popup->PopupMenu1->currentIndex(), -1);
    EXPECT_EQ(undoCount(), before);
}

TEST_F(Popup, RowsAddedBeforeOpeningAreGoneAndAUserPickWrites)
{
    popup->onSetupPopupMenu = nullptr;
    popup->addRow("early");
    EXPECT_EQ(popup->PopupMenu1->currentIndex(), -1);  // adding selects nothing
    scheme->value()->changeValuePrimitive(Variant("Property"));
    popup->openNode(scheme);
    EXPECT_EQ(rows(), QStringList{"Property"});
    window.show();
    popup->onSetupPopupMenu = [this](QComboBox*) {
        popup->addRow("Property");
        popup->addRow("Setter Method");
    };
    popup->reloadNode();
    popup->PopupMenu1->setFocus();
    QTest::keyClick(popup->PopupMenu1, Qt::Key_Down);
    EXPECT_EQ(scheme->value()->data().toString(), "Setter Method");
    popup->resize(200, 20);
    render(window, "value_popup_editor");
}

}  // namespace
} }  // namespace
