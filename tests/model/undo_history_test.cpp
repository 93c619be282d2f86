// Undo and redo never lose, duplicate or cycle an element, and give every element
// back its place among its siblings.

#include <gtest/gtest.h>

#include <random>

#include "model_fakes.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Ids = std::vector<std::string>;

namespace {

// The tree below e as "id(child child ...)", children in order.
std::string shape(const ElementPtr& e)
{
    std::string out = e->tag;
    if (e->childElements()->count() == 0) return out;
    out += "(";
    for (const auto& v : *e->childElements()) out += shape(v.as<Element>()) + " ";
    out.back() = ')';
    return out;
}

void collect(const ElementPtr& e, std::vector<ElementPtr>& out)
{
    out.push_back(e);
    for (const auto& v : *e->childElements()) collect(v.as<Element>(), out);
}

struct UndoHistory : ::testing::Test, ModelFixture {
    ElementPtr root = element("R", "Root", "Project");
    ElementPtr a = element("A", "A", "folder");
    ElementPtr b = element("B", "B", "folder");
    ElementPtr c = element("C", "C", "folder");

    void SetUp() override
    {
        doc->recordUndoRedo = false;
        doc->addChildElement(root, false);
        doc->recordUndoRedo = true;
        root->addChildElement(a, true);
        root->addChildElement(b, true);
    }
};

TEST_F(UndoHistory, ANewEditClearsRedoSoAReplayCannotDropASubtree)
{
    a->addChildElement(c, true);
    b->addChildElement(c, true);  // move C from A to B
    doc->invoke_Undo();
    ASSERT_EQ(shape(root), "R(A(C) B)");
    c->addChildElement(b, true);  // B under C
    EXPECT_EQ(doc->redoStack().count(), 0);
    doc->invoke_Redo();
    EXPECT_EQ(shape(root), "R(A(C(B)))");
}

TEST_F(UndoHistory, ANewEditClearsRedoSoAReplayCannotListAChildTwice)
{
    b->addChildElement(c, true);
    a->addChildElement(c, true);  // move C from B to A
    doc->invoke_Undo();
    a->addChildElement(c, true);  // the same move by hand
    doc->invoke_Redo();
    EXPECT_EQ(shape(root), "R(A(C) B)");
    doc->invoke_Undo();
    EXPECT_EQ(shape(root), "R(A B(C))");
}

TEST_F(UndoHistory, AStepThatNoLongerFitsIsRefusedWholeWithAMessage)
{
    a->addChildElement(c, true);
    b->addChildElement(c, true);  // move C from A to B
    doc->invoke_Undo();           // C back in A; the move waits on the redo stack

    struct Case {
        const char* name;
        std::function<void()> elsewhere;  // changes made behind the history's back
        const char* after;
    };
    const std::vector<Case> cases = {
        {"child already moved", [&] { a->removeChildElement(c, false); b->addChildElementPrimitive(c); }, "R(A B(C))"},
        {"target inside the child", [&] { root->removeChildElement(b, false); c->addChildElementPrimitive(b); },
         "R(A(C(B)))"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ModelFixture f;
        // Rebuild the same history in a fresh document each time.
        auto r = f.element("R", "Root"), fa = f.element("A", "A"), fb = f.element("B", "B"), fc = f.element("C", "C");
        f.doc->recordUndoRedo = false;
        f.doc->addChildElement(r, false);
        r->addChildElement(fa, false);
        r->addChildElement(fb, false);
        fa->addChildElement(fc, false);
        f.doc->recordUndoRedo = true;
        fb->addChildElement(fc, true);
        f.doc->invoke_Undo();
        ASSERT_EQ(f.doc->redoStack().count(), 1);
        a = fa, b = fb, c = fc, root = r;
        f.doc->recordUndoRedo = false;
        k.elsewhere();
        f.doc->recordUndoRedo = true;
        f.doc->invoke_Redo();
        EXPECT_EQ(shape(r), k.after);
        EXPECT_EQ(f.doc->redoStack().count(), 0);
        EXPECT_EQ(f.doc->undoStack().count(), 0);
        ASSERT_EQ(f.notifier.messages.size(), 1u);
        EXPECT_NE(f.notifier.messages[0].find("\"move\""), std::string::npos);
        EXPECT_EQ(f.redoItem.text, "Redo");
    }
}

TEST_F(UndoHistory, UndoGivesARemovedOrMovedElementBackItsPlace)
{
    root->removeChildElement(a, true);
    doc->invoke_Undo();
    EXPECT_EQ(childIds(root), (Ids{"A", "B"}));

    auto x = element("X", "X"), y = element("Y", "Y"), z = element("Z", "Z");
    for (auto& e : {x, y, z}) a->addChildElement(e, true);
    b->addChildElement(y, true);
    doc->invoke_Undo();
    EXPECT_EQ(childIds(a), (Ids{"X", "Y", "Z"}));
    doc->invoke_Redo();
    EXPECT_EQ(childIds(a), (Ids{"X", "Z"}));
    EXPECT_EQ(childIds(b), (Ids{"Y"}));

    // Added at the end, undone, another child added, redone: back at its own place.
    a->removeChildElement(z, true);
    doc->invoke_Undo();
    doc->invoke_Undo();  // the move of Y
    EXPECT_EQ(childIds(a), (Ids{"X", "Y", "Z"}));
    doc->invoke_Redo();
    doc->invoke_Redo();
    EXPECT_EQ(childIds(a), (Ids{"X"}));
}

TEST_F(UndoHistory, UndoingEveryStepAndRedoingThemAllGivesBackTheSameTrees)
{
    std::mt19937 random(20261212);
    const std::string start = shape(root);
    std::vector<std::string> after;
    int made = 0;
    for (int step = 0; step < 2000; ++step) {
        // Elements are added, removed and moved within the tree, as a user can.
        std::vector<ElementPtr> inTree;
        collect(root, inTree);
        auto target = inTree[random() % inTree.size()];
        const auto at = static_cast<std::int32_t>(random() % 4);
        const int action = random() % 3;
        if (action == 0 || inTree.size() < 3) {
            target->addChildElement(element("E" + std::to_string(made++), "E"), true, at);
        } else {
            auto child = inTree[1 + random() % (inTree.size() - 1)];
            if (action == 1) {
                child->parentElement()->removeChildElement(child, true);
            } else {
                if (target->isSelfOrAncestor(child.get()) || target == child->parentElement()) continue;
                target->addChildElement(child, true, at);
            }
        }
        after.push_back(shape(root));
    }
    ASSERT_GT(after.size(), 1000u);
    ASSERT_TRUE(notifier.messages.empty());
    const auto steps = doc->undoStack().count();
    for (auto i = after.size(); i-- > 1;) {
        doc->invoke_Undo();
        ASSERT_EQ(shape(root), after[i - 1]) << "undo " << i << (notifier.messages.empty() ? "" : notifier.messages[0]);
    }
    doc->invoke_Undo();
    EXPECT_EQ(shape(root), start);
    // The two children added in set-up, the only steps older than the loop.
    EXPECT_EQ(doc->undoStack().count(), 2);
    for (const auto& expected : after) {
        doc->invoke_Redo();
        ASSERT_EQ(shape(root), expected);
    }
    EXPECT_EQ(doc->undoStack().count(), steps);
    EXPECT_TRUE(notifier.messages.empty());
}

}  // namespace
} }  // namespace
