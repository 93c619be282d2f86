/*
 * Checks the scrolling list that stacks one view per child of an opened element. Views reach it in
 * two ways: a host callback adds them itself and returns true, or the list asks a second callback
 * for one editor per child and opens each on its node. The tests follow what happens as nodes are
 * opened in turn: views kept or rebuilt, geometry and scroll position, and editors leaving the
 * nodes they were bound to.
 */
#include <gtest/gtest.h>

#include <QScrollBar>

#include "model/attribute.h"
#include "settings/settings_fixture.h"
#include "tests/ui/qt_app.h"
#include "ui/views/cell.h"
#include "ui/views/view_shells.h"
#include "ui/windows/element_editor_list.h"

namespace { namespace VORN_UNITY_ID {
using namespace settings_test;

namespace {

// An editor of a given height that remembers the node it was opened on.
class TallEditor : public NodeValueEditor {
public:
    // Starts 100 wide on purpose of the checks: a final width of 300 can then only come from the
    // list.
    explicit TallEditor(int height) { setBounds(0, 0, 100, height); }
    std::vector<VornDocCore::NodePtr> opened;

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t) override { opened.push_back(node); }
};

struct EditorList : ::testing::Test {
    Project project;
    ElementEditorList list;
    // Counts calls of the host callback, which tells a rebuild from an opening that kept its
    // views.
    int builds = 0;

    EditorList()
    {
        list.setBounds(0, 0, 316, 200);
        list.open();
    }
    // A host that builds one view per child element, 120 high, and counts its builds.
    void hostBuildingViews()
    {
        list.onSettingupElement = [this](const ElementPtr& element) {
            ++builds;
            for (std::int32_t i = 0; i < element->childElementCount(); ++i) list.addSomeView(new TallEditor(120));
            // Returning true says the host has added the views itself. The views are created
            // without an owner and handed to the list by addSomeView().
            return true;
        };
    }
    View* area() const { return list.ViewScrollViewCC1->scrollArea; }
    QScrollBar* barY() const { return list.ViewScrollViewCC1->scrollY->ScrollBar1; }
};

TEST_F(EditorList, StacksTheViewsAtTheContentWidthWithoutGapsFromTheTop)
{
    hostBuildingViews();
    list.openNode(project.root, -1);
    ASSERT_EQ(list.editorViews().size(), 3);  // target, Shapes, Art
    for (int i = 0; i < 3; ++i) {
        View* v = list.editorViews()[i];
        // The list is 316 wide and the views get 300, leaving 16 beside them for the vertical bar.
        // Three views of 120 sit at 0, 120 and 240 and make 360, more than the 200 of the list, so
        // the bar shows.
        EXPECT_EQ(v->geometry(), QRect(0, 120 * i, 300, 120)) << i;
        EXPECT_EQ(v->parentView, area());
    }
    EXPECT_EQ(area()->Height(), 360);
    EXPECT_TRUE(list.ViewScrollViewCC1->scrollBarYVisible());
    EXPECT_GT(barY()->maximum(), 0);
}

TEST_F(EditorList, OpeningTheShownElementAgainKeepsItsViewsAndScrollPosition)
{
    hostBuildingViews();
    list.openNode(project.root, -1);
    const auto views = list.editorViews();
    barY()->setValue(100);
    list.openNode(project.root, -1);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(list.editorViews(), views);
    EXPECT_EQ(barY()->value(), 100);
    // Scrolling moves the content area itself, so its top is the negated bar value.
    EXPECT_EQ(area()->Top(), -100);

    // Another element rebuilds: the old views go, the bars are back at the top.
    list.openNode(project.shapes, -1);
    EXPECT_EQ(builds, 2);
    ASSERT_EQ(list.editorViews().size(), 1);
    EXPECT_EQ(barY()->value(), 0);
    EXPECT_EQ(area()->Top(), 0);
    // An old view may already be deleted, which nulls its QPointer, or only be closed and await
    // deletion; both are accepted.
    for (const auto& old : views) EXPECT_TRUE(!old || old->isClosed());
}

TEST_F(EditorList, ANodeThatIsNoElementEmptiesTheListAndTheElementRebuildsAfterIt)
{
    hostBuildingViews();
    list.openNode(project.root, -1);
    // An attribute is a node but no element, so the host is not asked and the build count stays at
    // 1. It also displaces the root, which therefore has to be rebuilt when opened again.
    list.openNode(project.root->attributeByName("name"), -1);
    EXPECT_TRUE(list.editorViews().isEmpty());
    EXPECT_FALSE(list.ViewScrollViewCC1->scrollBarYVisible());
    EXPECT_EQ(builds, 1);
    // Nothing shown at all: no scroll bar either.
    list.clear();
    EXPECT_FALSE(list.ViewScrollViewCC1->scrollBarYVisible());
    list.openNode(project.root, -1);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(list.editorViews().size(), 3);
}

TEST_F(EditorList, WithoutAHostBuildingItAsksForOneEditorPerChildAndSkipsTheMissingOnes)
{
    std::vector<std::string> asked;
    std::vector<TallEditor*> made;
    list.onEditorForElement = [&](const ElementPtr& child) -> NodeValueEditor* {
        asked.push_back(child->name());
        // A null answer skips the child without leaving a gap: the editor for Shapes starts at 0
        // although Demo was asked first.
        if (child->type() == "target") return nullptr;
        made.push_back(new TallEditor(50));
        return made.back();
    };
    list.openNode(project.root, -1);
    EXPECT_EQ(asked, (std::vector<std::string>{"Demo", "Shapes", "Art"}));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->opened, (std::vector<VornDocCore::NodePtr>{project.shapes}));
    EXPECT_EQ(made[1]->opened, (std::vector<VornDocCore::NodePtr>{project.folder}));
    EXPECT_EQ(made[0]->geometry(), QRect(0, 0, 300, 50));
    EXPECT_EQ(made[1]->geometry(), QRect(0, 50, 300, 50));
    EXPECT_TRUE(made[0]->representedNode->editors().hasObject(made[0]));
}

TEST_F(EditorList, ClosedViewsLeaveTheirNodesAtOnceAndAViewAddedLaterJoinsTheEnd)
{
    TallEditor* first = nullptr;
    list.onEditorForElement = [&](const ElementPtr& child) -> NodeValueEditor* {
        if (first) return nullptr;
        first = new TallEditor(40);
        (void)child;
        return first;
    };
    list.openNode(project.root, -1);
    ASSERT_TRUE(first);
    // The node is kept apart from the editor, so its registry can still be examined after the
    // editor has been closed.
    auto shown = first->representedNode;
    ASSERT_TRUE(shown->editors().hasObject(first));
    list.openNode(project.shapes, -1);
    // Checked without flushing deferred deletions: the node must drop the editor when it closes,
    // not when it is destroyed.
    EXPECT_FALSE(shown->editors().hasObject(first));

    auto* late = new TallEditor(70);
    list.addSomeView(late);
    // The callback gave no editor for the children of Shapes, so the list was empty and the late
    // view starts at 0 and sets the content height to 70.
    EXPECT_EQ(late->geometry(), QRect(0, 0, 300, 70));
    EXPECT_EQ(area()->Height(), 70);
}

}  // namespace
} }  // namespace
