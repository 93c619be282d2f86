/*
 * Tests a check list whose ticked rows mirror an array of keys in an attribute. Opening the
 * attribute runs onSetupListBox to fill the rows and then ticks those whose key is stored; a click
 * goes the other way and writes a new array built from the ticked rows. The fixture binds the list
 * to the architectures attribute of the class and counts the onValueChanged calls, and the tests
 * compare ticks, stored keys and undo steps.
 */
#include "ui/editors/value_list_box_include_in_array.h"

#include <QTest>

#include "editor_fixture.h"
#include "foundation/vorn_array.h"
#include "ui/editors/list_box.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;
using VornAppCore::VornArray;

namespace {

// Gives an empty result for an empty list as well as for a value that is no list, so a test that
// must tell them apart checks the cast itself.
std::vector<std::string> texts(const Variant& v)
{
    std::vector<std::string> out;
    if (auto list = v.as<VornArray>())
        for (const auto& item : *list) out.push_back(item.toString());
    return out;
}

struct ArrayCheckList : EditorFixture {
    QWidget window;
    // Owned by the window, which has to be declared first because members are initialised in the
    // order of their declaration.
    ValueListBoxIncludeInArray* list = new ValueListBoxIncludeInArray(&window);
    AttributePtr archs = cls->attributeByName("architectures");
    int changes = 0;

    ArrayCheckList()
    {
        window.resize(300, 300);
        list->onSetupListBox = [this](const NodePtr&) {
            // The handler runs at every opening, so without this the rows would pile up.
            list->Listbox1->deleteAllRows();
            list->Listbox1->addRow("i386");
            list->Listbox1->addRow("x86_64");
            list->Listbox1->addRow("ppc");
        };
        list->onValueChanged = [this] { ++changes; };
    }

    std::vector<bool> ticks() const
    {
        std::vector<bool> out;
        for (int row = 0; row < list->Listbox1->rowCount(); ++row) out.push_back(list->Listbox1->cellCheck(row, 1));
        return out;
    }

    // Replaces the whole value with a fresh array. The tests open the attribute after this call to
    // bring the ticks up to date.
    void store(std::vector<std::string> keys)
    {
        auto a = std::make_shared<VornArray>();
        for (auto& k : keys) a->append(Variant(k));
        archs->value()->changeValuePrimitive(Variant(a));
    }
};

TEST_F(ArrayCheckList, TicksFollowTheStoredKeysIgnoringCase)
{
    struct Case {
        Variant stored;
        std::vector<bool> ticks;
    } cases[] = {
        {Variant(), {false, false, false}},
        {Variant(std::make_shared<VornArray>()), {false, false, false}},
        {Variant("x86_64"), {false, false, false}},  // no list: nothing ticked
    };
    for (const auto& c : cases) {
        archs->value()->changeValuePrimitive(c.stored);
        list->openNode(archs);
        EXPECT_EQ(ticks(), c.ticks);
    }
    // X86_64 ticks the row x86_64 despite its case, and arm64 matches no row and so ticks nothing.
    store({"X86_64", "arm64"});
    list->openNode(archs);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false}));
}

TEST_F(ArrayCheckList, EveryClickStoresANewListOfTheTickedRowsInTheirOwnCase)
{
    store({"X86_64", "arm64"});
    list->openNode(archs);
    auto old = archs->value()->data().as<VornArray>();
    const auto before = undoCount();
    // Rows 0 and 1 are now ticked, so the new list is i386, x86_64 in row order and in the
    // spelling of the rows.
    list->Listbox1->userToggleCheck(0, 1);
    EXPECT_EQ(texts(archs->value()->data()), (std::vector<std::string>{"i386", "x86_64"}));  // arm64 is gone
    EXPECT_NE(archs->value()->data().as<VornArray>(), old);
    // The former array keeps its contents, because the click builds another one and does not edit
    // this one.
    EXPECT_EQ(texts(Variant(old)), (std::vector<std::string>{"X86_64", "arm64"}));
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(changes, 1);
    list->Listbox1->userToggleCheck(0, 1);
    list->Listbox1->userToggleCheck(1, 1);
    ASSERT_NE(archs->value()->data().as<VornArray>(), nullptr);  // empty, not nil
    EXPECT_TRUE(texts(archs->value()->data()).empty());
    EXPECT_EQ(changes, 3);
}

TEST_F(ArrayCheckList, UndoClearsTicksEvenWhenTheRowsAreNotRebuilt)
{
    // A host that adds its rows once, before opening.
    list->onSetupListBox = nullptr;
    // With no setup handler these rows stay through each reload, so undo has to clear the old tick
    // itself and cannot count on new, unticked rows.
    for (const char* r : {"i386", "x86_64"}) list->Listbox1->addRow(r);
    store({});
    list->openNode(archs);
    list->Listbox1->userToggleCheck(1, 1);
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true}));
    doc->invoke_Undo();
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false}));
    doc->invoke_Redo();
    EXPECT_EQ(ticks(), (std::vector<bool>{false, true}));
}

TEST_F(ArrayCheckList, RowTagsAsKeysAndDuplicateKeysStoredOnce)
{
    list->useRowTag = true;
    // Here rows are added through the editor, with a text and a tag, and the tag serves as the
    // key. Two rows share i386, so that one stored key ticks both.
    list->onSetupListBox = [this](const NodePtr&) {
        list->Listbox1->deleteAllRows();
        list->addRow("Intel 32", "i386");
        list->addRow("Intel (again)", "i386");
        list->addRow("Intel 64", "x86_64");
    };
    store({"i386"});
    list->openNode(archs);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(list->Listbox1->cellHelpTag(2, 0), "x86_64");
    // All three rows are now ticked and give i386, i386, x86_64, of which the second i386 is
    // dropped.
    list->Listbox1->userToggleCheck(2, 1);
    EXPECT_EQ(texts(archs->value()->data()), (std::vector<std::string>{"i386", "x86_64"}));
}

TEST_F(ArrayCheckList, AClickOnTheCheckBoxWritesOnce)
{
    store({});
    list->openNode(archs);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto before = undoCount();
    // A real mouse click takes the whole path through the widget, and it must still end in a
    // single undo step and a single onValueChanged call.
    QTest::mouseClick(list->Listbox1->viewport(), Qt::LeftButton, {}, checkPoint(*list->Listbox1, 1, 1));
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_EQ(texts(archs->value()->data()), (std::vector<std::string>{"x86_64"}));
    EXPECT_EQ(changes, 1);
    render(window, "value_list_box_include_in_array");
}

}  // namespace
} }  // namespace
