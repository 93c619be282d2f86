/*
 * Tests the two tree check lists that show project elements with a tick box in column 1 and keep
 * the ids in a list attribute of a target. They read the list in opposite ways: in the exclude
 * list a stored id means an unticked row, in the include list a ticked one. The fixture builds a
 * small project tree; the tests open a list on an attribute of the target, toggle rows by call or
 * by mouse, and compare the visible rows with the stored ids.
 */
#include "ui/editors/value_list_box_class_tree.h"

#include <QTest>

#include "editor_fixture.h"
#include "foundation/vorn_array.h"
#include "ui/editors/list_box.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;
using VornAppCore::VornArray;

namespace {

// root
//   Circle (class)            objCname "VCircle"
//     Disc (class)
//     area (method)
//   Art (folder)
//     Brush (class)
//   Stored (folder in the file store)
//     Inner (class)
//   App (target)
struct ClassTree : EditorFixture {
    ElementPtr disc, art, brush, stored, target;
    QWidget window;

    ClassTree()
    {
        // The rows show this value and not the name of the class, so tests look the row up as
        // "VCircle".
        cls->setAttributeValuePrimitive("objCname", Variant("VCircle"));
        disc = element("disc_1", "Disc", "class");
        cls->addChildElementPrimitive(disc);
        cls->addChildElementPrimitive(element("m_1", "area", "method"));
        art = element("art_1", "Art", "folder");
        root->addChildElementPrimitive(art);
        brush = element("brush_1", "Brush", "class");
        art->addChildElementPrimitive(brush);
        stored = element("stored_1", "Stored", "folder");
        // With this flag the folder is a plain row in the include list: it has no expansion, and
        // Inner does not appear.
        stored->isInFileStore = true;
        root->addChildElementPrimitive(stored);
        stored->addChildElementPrimitive(element("inner_1", "Inner", "class"));
        target = element("target_1", "App", "target");
        root->addChildElementPrimitive(target);
        window.resize(300, 300);
    }

    // Writes each row as two spaces per level, the text of column 0 and the tick of column 1. Disc
    // at depth 2 becomes "    Disc [ ]" when unticked.
    static QStringList rows(ClassTreeCheckList& list)
    {
        QStringList out;
        auto* lb = list.Listbox1;
        for (int row = 0; row < lb->rowCount(); ++row)
            out << QString(lb->rowDepth(row) * 2, ' ') + lb->cell(row, 0) + (lb->cellCheck(row, 1) ? " [x]" : " [ ]");
        return out;
    }

    // Finds the first row with this text at any depth, or -1. Expanding and collapsing can shift
    // the rows, so a number found earlier may no longer fit.
    static int rowOf(ClassTreeCheckList& list, const QString& text)
    {
        for (int row = 0; row < list.Listbox1->rowCount(); ++row)
            if (list.Listbox1->cell(row, 0) == text) return row;
        return -1;
    }

    // Null when the attribute holds something other than a list. texts() dereferences its
    // argument, so it must not be given that null.
    VornArrayPtr ids(const std::string& attribute) { return target->attributeValue(attribute).as<VornArray>(); }

    std::vector<std::string> texts(const VornArrayPtr& list)
    {
        std::vector<std::string> out;
        for (const auto& v : *list) out.push_back(v.toString());
        return out;
    }
};

TEST_F(ClassTree, ExcludeListShowsClassesTickedUnlessDisabled)
{
    target->disabledClassesForEditing()->append(Variant("disc_1"));
    target->disabledClassesForEditing()->append(Variant("gone_1"));  // a deleted class
    auto* list = new ValueListBoxExcludeClass(&window);
    list->openNode(target->attributeByName("disabledClasses"));
    // Disc is unticked because its id is stored. The method, the folders with what they hold and
    // the target get no row here.
    EXPECT_EQ(rows(*list), (QStringList{"Project [x]", "  VCircle [x]", "    Disc [ ]"}));
    EXPECT_EQ(list->Listbox1->headerItem()->text(0), "Class");
    for (const auto& e : {root, cls, disc}) EXPECT_TRUE(e->attributeValue("un.d_eB").toBool()) << e->name();

    // Clicks change the stored list in place: no undo step, no notice.
    int changes = 0;
    list->onValueChanged = [&] { ++changes; };
    const auto stored = ids("disabledClasses");
    const auto before = undoCount();
    // Unticking appends and ticking removes: disc_1, gone_1 becomes disc_1, gone_1, class_1 and
    // then gone_1, class_1. The id without a row is kept.
    list->Listbox1->userToggleCheck(rowOf(*list, "VCircle"), 1);
    list->Listbox1->userToggleCheck(rowOf(*list, "Disc"), 1);
    // Compares pointers, so the list must be the same object and not merely an equal one.
    EXPECT_EQ(ids("disabledClasses"), stored);
    EXPECT_EQ(texts(stored), (std::vector<std::string>{"gone_1", "class_1"}));
    EXPECT_EQ(undoCount(), before);
    EXPECT_EQ(changes, 2);
    // Reloading lists the tree once and ticks it from the list.
    list->reloadNode();
    EXPECT_EQ(rows(*list), (QStringList{"Project [x]", "  VCircle [ ]", "    Disc [x]"}));
    window.show();
    render(window, "value_list_box_exclude_class");
}

TEST_F(ClassTree, IncludeListAddsFoldersAndStoresTickedIds)
{
    auto* list = new ValueListBoxIncludeClassOrFolder(&window);
    list->openNode(target->attributeByName("copyIntoResources"));
    EXPECT_EQ(rows(*list), (QStringList{"Project [ ]", "  VCircle [ ]", "    Disc [ ]", "  Art [ ]", "    Brush [ ]",
                                        "  Stored [ ]"}));
    EXPECT_EQ(list->Listbox1->headerItem()->text(0), "Item");
    EXPECT_TRUE(art->attributeValue("un.d_eB").toBool());
    EXPECT_FALSE(stored->attributeHas("un.d_eB"));  // a plain row is never expanded
    const int artRow = rowOf(*list, "Art");
    // The first click adds art_1 and the second takes it out again, which leaves Brush as the only
    // stored id.
    list->Listbox1->userToggleCheck(artRow, 1);
    list->Listbox1->userToggleCheck(artRow, 1);
    list->Listbox1->userToggleCheck(rowOf(*list, "Brush"), 1);
    EXPECT_EQ(texts(ids("copyIntoResources")), (std::vector<std::string>{"brush_1"}));
    // Rows listed again after a collapse get their ticks from the list.
    list->Listbox1->setExpanded(artRow, false);
    list->Listbox1->setExpanded(artRow, true);
    // The row is looked up again because it was listed anew by the expansion.
    EXPECT_TRUE(list->Listbox1->cellCheck(rowOf(*list, "Brush"), 1));
}

TEST_F(ClassTree, AValueThatIsNoListIsReplacedAtTheFirstClick)
{
    auto attribute = target->attributeByName("copyIntoResources");
    attribute->value()->changeValuePrimitive(Variant("text"));
    auto* list = new ValueListBoxIncludeClassOrFolder(&window);
    list->openNode(attribute);
    const auto before = undoCount();
    // Storing the new list changes the bound value while the click is still being handled, so the
    // rows and the tick are checked afterwards. Six is the normal row count of the include list
    // for this tree.
    list->Listbox1->userToggleCheck(rowOf(*list, "Disc"), 1);
    EXPECT_EQ(undoCount(), before + 1);  // the new list is an undoable change
    EXPECT_EQ(texts(ids("copyIntoResources")), (std::vector<std::string>{"disc_1"}));
    EXPECT_EQ(rows(*list).size(), 6);  // the click survived and nothing was listed twice
    EXPECT_TRUE(list->Listbox1->cellCheck(rowOf(*list, "Disc"), 1));
}

TEST_F(ClassTree, OnlyOneSelectionLeavesTheListAloneButTellsTheHost)
{
    auto* list = new ValueListBoxExcludeClass(&window);
    list->onlyOneSelection = true;
    int changes = 0;
    list->onValueChanged = [&] { ++changes; };
    // Called for its effect alone: the list has to be there, because its count is read after the
    // click.
    target->disabledClassesForEditing();
    list->openNode(target->attributeByName("disabledClasses"));
    ASSERT_TRUE(list->Listbox1->cellCheck(0, 1));
    // Row 0 is the project, ticked because the list is empty. The click clears the tick on screen
    // and calls onValueChanged, but no id is stored.
    list->Listbox1->userToggleCheck(0, 1);
    EXPECT_EQ(ids("disabledClasses")->count(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(list->Listbox1->cellCheck(0, 1));
}

TEST_F(ClassTree, BindsThroughItsFormAndARealClickUnticks)
{
    ViewGroupEditor form(&window);
    form.setBounds(0, 0, 300, 300);
    auto* list = new ValueListBoxExcludeClass(&form);
    // Has to be set before the form opens its node, since the form binds the list by this name.
    list->propertyName = "disabledClasses";
    list->open();
    form.addSubView(list);
    form.openNode(target);
    // Nothing earlier in this test touches the attribute, so the list must come from the opening
    // through the form.
    ASSERT_NE(ids("disabledClasses"), nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Qt item views take mouse events on their viewport, so the click goes there. Unticking the
    // project in an exclude list stores the id of the root.
    QTest::mouseClick(list->Listbox1->viewport(), Qt::LeftButton, {}, checkPoint(*list->Listbox1, 0, 1));
    EXPECT_EQ(texts(ids("disabledClasses")), (std::vector<std::string>{root->id()}));
}

}  // namespace
} }  // namespace
