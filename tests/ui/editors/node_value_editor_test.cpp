/*
 * Checks how a NodeValueEditor finds the node it edits, joins that node's editor list and reacts
 * to notices. The binding tests place a CountingEditor in a RecordingGroup, open the group on an
 * element and read back representedNode and what the overridden hooks recorded. The others open
 * editors straight on a node and change its value with setData, which reaches the hooks by way of
 * the node's editor list. The last ones take editors away by closing, by deleting the parent
 * widget or in the middle of a notice, and then look at who is still listed.
 */
#include "ui/editors/node_value_editor.h"

#include <vector>

#include "editor_fixture.h"
#include "model/element_array.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;

namespace {

// An editor that records its events.
class CountingEditor : public NodeValueEditor {
public:
    explicit CountingEditor(QWidget* parent = nullptr) : NodeValueEditor(parent) {}
    // Two counters, so that a test can tell a normal open, which runs openingNode, from a
    // secondary one, which runs openingNodeAsSecondary.
    int loads = 0;
    int secondary = 0;
    std::vector<std::string> notices;
    // Runs inside nodeChanged, while the notice is still being delivered, so a test can remove
    // another editor at that moment.
    std::function<void()> onNotice;

protected:
    void openingNode(const NodePtr&, std::int32_t) override { ++loads; }
    void openingNodeAsSecondary(const NodePtr&, std::int32_t) override { ++secondary; }
    void nodeChanged(const NodePtr&, const std::string& kind, const Variant&, const Variant&, const Variant&) override
    {
        notices.push_back(kind);
        if (onNotice) onNotice();
    }
};

// Logs the order of the two opening hooks. onOpening runs in the first of them, which is where a
// test can still add child editors before openingNodeFinal.
class RecordingGroup : public ViewGroupEditor {
public:
    std::vector<std::string> log;
    std::function<void()> onOpening;

protected:
    void openingNode(const NodePtr&, std::int32_t) override
    {
        log.push_back("openingNode");
        if (onOpening) onOpening();
    }
    void openingNodeFinal(const NodePtr&, std::int32_t) override { log.push_back("openingNodeFinal"); }
};

// The holder owns the editor as its Qt parent, so the returned pointer is good only as long as the
// holder lives.
CountingEditor* placeIn(QWidget& holder)
{
    auto* e = new CountingEditor(&holder);
    e->open();
    return e;
}

// hasEditorList is asked first, so a node without a list counts as not registered and editors() is
// not called on it.
bool registered(const NodePtr& node, const NodeEditor* editor)
{
    return node->hasEditorList() && node->editors().hasObject(editor);
}

using Binding = EditorFixture;

TEST_F(Binding, SettingsBindInOrderOfPrecedence)
{
    auto code = child(cls, "code_1", "code", Variant("x = 1"));
    // Rows that set two fields show which one wins: self beats the property name, and the property
    // name beats the element name. "CODE" finds the child "code", so letter case does not matter.
    struct Case {
        bool self;
        std::string property, element;
        std::string expect;  // "self", "attr:<name>", "el:<id>", "none"
    } cases[] = {
        {true, "name", "", "self"},
        {false, "name", "code", "attr:name"},
        {false, "", "code", "el:code_1"},
        {false, "", "CODE", "el:code_1"},
        {false, "", "", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        RecordingGroup group;
        auto* e = placeIn(group);
        e->editsSelf = c.self;
        e->propertyName = c.property;
        e->elementName = c.element;
        group.openNode(cls);
        std::string got = "none";
        // The order of the tests matters: cls is an element too and would otherwise be reported as
        // "el:", and so would an attribute without the cast before the last branch.
        if (e->representedNode == cls) got = "self";
        else if (auto a = std::dynamic_pointer_cast<Attribute>(e->representedNode)) got = "attr:" + a->tag;
        else if (e->representedNode) got = "el:" + e->representedNode->tag;
        EXPECT_EQ(got, c.expect);
        if (c.expect != "none") {
            EXPECT_EQ(e->loads, 1);
        }
    }
}

TEST_F(Binding, ListPropertiesAreCreatedAsListsAndOtherNamesAsEmptyAttributes)
{
    for (const std::string name : {"frameworks", "DISABLEDCLASSES", "platforms", "productName", "copyInFrameworks"}) {
        SCOPED_TRACE(name);
        auto target = element("t_" + name, "Target", "target");
        root->addChildElementPrimitive(target);
        RecordingGroup group;
        auto* e = placeIn(group);
        e->propertyName = name;
        // Taken before the open, so the final check proves that creating the attribute adds no
        // undo step.
        const auto before = undoCount();
        group.openNode(target);
        ASSERT_TRUE(target->attributeHas(name));
        const Variant v = target->attributeValue(name);
        // True for frameworks, DISABLEDCLASSES and platforms. The upper-case name must still give
        // a list, while copyInFrameworks must not.
        const bool listName = name != "productName" && name != "copyInFrameworks";
        EXPECT_EQ(v.as<VornAppCore::VornArray>() != nullptr, listName);
        if (name == "platforms") {
            // The same value has to pass as a VornArray above and as an ElementArray here.
            EXPECT_NE(v.as<ElementArray>(), nullptr);
        }
        EXPECT_EQ(e->representedNode, target->attributeByName(name));
        EXPECT_EQ(undoCount(), before);
    }
}

TEST_F(Binding, MissingChildLeavesFieldUnboundAndDeafToItsFormerChild)
{
    auto method = element("m_1", "area", "method");
    cls->addChildElementPrimitive(method);
    auto code = child(method, "code_1", "code", Variant("a"));
    auto other = element("m_2", "other", "method");
    cls->addChildElementPrimitive(other);
    RecordingGroup group;
    auto* e = placeIn(group);
    e->elementName = "code";
    group.openNode(method);
    // Without a real first binding, the null check after the second open would prove nothing.
    ASSERT_EQ(e->representedNode, code);
    group.openNode(other);
    EXPECT_EQ(e->representedNode, nullptr);
    // An editor still in the list of the old child would record this change in notices.
    code->value()->setData(Variant("b"));
    EXPECT_TRUE(e->notices.empty());
    EXPECT_FALSE(registered(code, e));
}

TEST_F(Binding, GroupBindsOnlyDirectChildEditorsThenRaisesFinal)
{
    RecordingGroup group;
    auto* direct = placeIn(group);
    direct->editsSelf = true;
    auto* plain = new View(&group);
    plain->open();
    // Its parent is the plain view, so it is a grandchild of the group and stays unbound although
    // it sets editsSelf just like the direct editor.
    auto* nested = placeIn(*plain);
    nested->editsSelf = true;
    CountingEditor* late = nullptr;
    group.onOpening = [&] {
        // Editors the form adds in its own handler are bound too.
        if (!late) {
            late = placeIn(group);
            late->propertyName = "name";
        }
    };
    group.openNode(cls);
    EXPECT_EQ(direct->representedNode, cls);
    EXPECT_EQ(nested->representedNode, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->representedNode, cls->attributeByName("name"));
    EXPECT_EQ(group.log, (std::vector<std::string>{"openingNode", "openingNodeFinal"}));
}

TEST_F(Binding, ReopeningMovesEditorToEndOfList)
{
    CountingEditor a, b;
    a.openNode(cls);
    b.openNode(cls);
    // The list goes from a, b to b, a. The count stays at 2, so the editor is moved and not
    // entered twice, and its node is loaded again.
    a.openNode(cls);
    EXPECT_EQ(a.loads, 2);
    ASSERT_EQ(cls->editors().count(), 2);
    EXPECT_EQ(cls->editors().item(0), &b);
    EXPECT_EQ(cls->editors().item(1), &a);
}

TEST_F(Binding, ValueChangeReloadsUnlessProtected)
{
    auto name = cls->attributeByName("name");
    CountingEditor e;
    e.openNode(name);
    name->value()->setData(Variant("Square"));
    EXPECT_EQ(e.loads, 2);
    // The kind is matched without regard to letter case: the open, the setData above and this
    // notice make three loads.
    e.informNodeChanged(name, "VALUECHANGED", Variant(), Variant(), Variant());
    EXPECT_EQ(e.loads, 3);
    e.protectFromChange = true;
    // The protected editor still receives the notice, its third, but does not load.
    name->value()->setData(Variant("Oval"));
    EXPECT_EQ(e.loads, 3);
    EXPECT_EQ(e.notices.size(), 3u);
    // A notice for another node raises nodeChanged only.
    e.protectFromChange = false;
    e.informNodeChanged(cls, "valueChanged", Variant(), Variant(), Variant());
    EXPECT_EQ(e.loads, 3);
}

TEST_F(Binding, SecondaryOpenOnUnboundEditorLeavesItUnbound)
{
    CountingEditor e;
    e.openNodeAsSecondary(cls, 3);
    EXPECT_EQ(e.secondary, 1);
    EXPECT_EQ(e.representedNode, nullptr);
    EXPECT_FALSE(registered(cls, &e));
}

TEST_F(Binding, ClosedOrDestroyedEditorsHearNothing)
{
    auto method = element("m_1", "area", "method");
    cls->addChildElementPrimitive(method);
    auto code = child(method, "code_1", "code", Variant("a"));
    {
        // Closing leaves the element and every node under it.
        CountingEditor e;
        e.openNode(cls);
        // Entered by hand in the list of a node two levels below cls, so closing has to look
        // deeper than the direct children.
        code->editors().append(&e);
        e.show();
        e.close();
        EXPECT_FALSE(registered(cls, &e));
        EXPECT_FALSE(registered(code, &e));
        code->value()->setData(Variant("b"));
        EXPECT_TRUE(e.notices.empty());
    }
    {
        // A widget deleted by its parent, without a close, leaves every list too.
        auto holder = std::make_unique<QWidget>();
        auto* field = new CountingEditor(holder.get());
        field->openNode(code);
        // The field is bound to code, and cls lies above that node, so clearing only the bound
        // node and what is under it would leave this entry behind.
        cls->editors().append(field);
        holder.reset();
        EXPECT_EQ(code->editors().count(), 0);
        EXPECT_EQ(cls->editors().count(), 0);
        code->value()->setData(Variant("c"));  // runs clean under ASan
    }
}

TEST_F(Binding, EditorLeavingDuringANoticeBreaksNothing)
{
    auto name = cls->attributeByName("name");
    CountingEditor first;
    auto second = std::make_unique<CountingEditor>();
    CountingEditor third;
    first.openNode(name);
    second->openNode(name);
    third.openNode(name);
    // Deletes the second editor while it and the third are still waiting for the same notice. On
    // the next change the reset finds an empty pointer and does nothing.
    first.onNotice = [&] { second.reset(); };
    name->value()->setData(Variant("Square"));
    EXPECT_EQ(first.notices.size(), 1u);
    EXPECT_EQ(name->editors().count(), 2);
    // The next change reaches both survivors.
    name->value()->setData(Variant("Oval"));
    EXPECT_EQ(first.notices.size(), 2u);
    // The lower bound leaves open whether the third editor also heard the notice during which the
    // second one left.
    EXPECT_GE(third.notices.size(), 1u);
}

}  // namespace
} }  // namespace
