// An element keeps its attribute values in place and makes an attribute node only
// when someone asks for one; once made, the node is the attribute.

#include <gtest/gtest.h>

#include <set>
#include <thread>


#include "foundation/ci_text.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model_fakes.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

// Whether the element has made a node for the named attribute.
bool nodeMade(const ElementPtr& e, const std::string& name)
{
    bool made = false;
    e->forEachMadeAttributeNode([&](const AttributePtr& a) { made = made || vorn::equalsIgnoreCase(a->tag, name); });
    return made;
}

struct AttributeSlots : ::testing::Test, ModelFixture {
    ElementPtr cls = element("C1", "Window1", "class");

    std::vector<std::pair<std::string, std::string>> listed(const ElementPtr& e) const
    {
        std::vector<std::pair<std::string, std::string>> out;
        e->forEachAttribute([&](const std::string& n, const Variant& v) { out.emplace_back(n, v.toString()); });
        return out;
    }
};

TEST_F(AttributeSlots, StoredValuesAreReadWithoutNodeNoticeOrMark)
{
    doc->log.clear();
    doc->dirtyAtoms->clear();
    cls->addStoredAttribute("Width", Variant("10"));
    cls->addStoredAttribute("height", Variant("20"));
    cls->addStoredAttribute("WIDTH", Variant("11"));
    EXPECT_EQ(cls->attributeValue("width").toString(), "11") << "a second value replaces the first";
    EXPECT_EQ(cls->attributeValueIfAny("HEIGHT").toString(), "20");
    EXPECT_FALSE(nodeMade(cls, "width"));
    EXPECT_FALSE(nodeMade(cls, "height"));
    EXPECT_TRUE(doc->log.empty());
    EXPECT_TRUE(doc->dirtyAtoms->empty());
    // Order and the first spelling stay, as the stores write them byte for byte.
    const auto all = listed(cls);
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2], std::make_pair(std::string("Width"), std::string("11")));
    EXPECT_EQ(all.back(), std::make_pair(std::string("height"), std::string("20")));
}

TEST_F(AttributeSlots, ANodeOnceMadeIsTheAttributeUntilRemoved)
{
    cls->addStoredAttribute("width", Variant("10"));
    const AttributePtr node = cls->attributeByName("WIDTH");
    ASSERT_TRUE(node);
    EXPECT_TRUE(nodeMade(cls, "width"));
    EXPECT_EQ(node->tag, "width");
    EXPECT_EQ(node->parent().get(), cls.get());
    EXPECT_EQ(cls->lookUpAttribute("width"), node);
    EXPECT_EQ(cls->attributeByName("width"), node);

    // Every way of writing the value reaches the node, and every read sees the node's value.
    cls->setAttributeValuePrimitive("width", Variant("11"));
    EXPECT_EQ(node->value()->data().toString(), "11");
    node->value()->setData(Variant("12"));
    EXPECT_EQ(cls->attributeValue("width").toString(), "12");
    EXPECT_EQ(*cls->attributeValueInMemory("width"), Variant("12"));
    cls->addStoredAttribute("width", Variant("13"));
    EXPECT_EQ(node->value()->data().toString(), "13");
    EXPECT_EQ(listed(cls).back(), std::make_pair(std::string("width"), std::string("13")));

    EXPECT_TRUE(cls->removeAttributePrimitive("Width"));
    EXPECT_FALSE(cls->attributeHas("width"));
    EXPECT_FALSE(cls->removeAttributePrimitive("width"));
    EXPECT_NE(cls->attributeByName("width"), node) << "a removed attribute comes back as a new one";
}

TEST_F(AttributeSlots, AChangeOfAStoredValueIsRecordedToldAndUndone)
{
    cls->addStoredAttribute("width", Variant("10"));
    doc->log.clear();
    doc->dirtyAtoms->clear();
    cls->setAttributeValue("width", Variant("20"));
    ASSERT_EQ(doc->log.size(), 2u);
    EXPECT_NE(doc->log[1].find(" attributeValueChanged "), std::string::npos) << doc->log[1];
    EXPECT_NE(doc->log[1].find("10"), std::string::npos) << "the stored value is the old one: " << doc->log[1];
    EXPECT_FALSE(doc->dirtyAtoms->empty());
    ASSERT_EQ(undoTitles().size(), 1u);
    doc->invoke_Undo();
    EXPECT_EQ(cls->attributeValue("width").toString(), "10");
}

TEST_F(AttributeSlots, ReadingAMissingAttributeMakesItEmptyWithoutANode)
{
    doc->dirtyAtoms->clear();
    EXPECT_TRUE(cls->attributeValue("color").isNil());
    EXPECT_TRUE(cls->attributeHas("COLOR"));
    EXPECT_FALSE(nodeMade(cls, "color"));
    EXPECT_TRUE(doc->dirtyAtoms->marked(*cls));
    EXPECT_EQ(cls->attributeValueInMemory("nothing"), nullptr);
    EXPECT_TRUE(cls->attributeValueIfAny("nothing").isNil());
    EXPECT_FALSE(cls->attributeHas("nothing")) << "asking without making makes nothing";
    // A node made for it later starts as a new attribute does.
    EXPECT_TRUE(cls->attributeByName("color")->dirty);
}

TEST_F(AttributeSlots, NodesAreMadeForEveryAttributeOnlyWhenAskedFor)
{
    cls->addStoredAttribute("a", Variant("1"));
    cls->addStoredAttribute("b", Variant(false));
    std::vector<AttributePtr> seen;
    cls->forEachMadeAttributeNode([&](const AttributePtr& a) { seen.push_back(a); });
    const std::size_t madeBefore = seen.size();
    EXPECT_FALSE(nodeMade(cls, "a"));
    seen.clear();
    cls->forEachAttributeNode([&](const AttributePtr& a) { seen.push_back(a); });
    ASSERT_EQ(seen.size(), cls->attributeCount());
    EXPECT_GT(seen.size(), madeBefore);
    EXPECT_EQ(seen[seen.size() - 2]->value()->data().toString(), "1");
    EXPECT_FALSE(seen.back()->dirty) << "a stored attribute's node is unchanged";
    EXPECT_EQ(cls->lookUpAttribute("b"), seen.back());
}

}  // namespace

// A reader's cache of names answers the process-wide entry of every spelling, also
// when more names meet than it has places and when names differ only late or in case.
// A wide element (a generated project's) is found by name as a narrow one is: a later
// value of a name replaces the first whatever its case, and a removal leaves every
// other attribute found in its place.
TEST_F(AttributeSlots, AWideElementFindsEveryAttributeByNameAfterAdditionsAndRemovals)
{
    for (const int width : {8, 33, 200}) {
        const ElementPtr wide = element("W" + std::to_string(width), "Wide", "class");
        for (int k = 0; k < width; ++k) wide->addStoredAttribute("a" + std::to_string(k), Variant(std::to_string(k)));
        wide->addStoredAttribute("A" + std::to_string(width / 2), Variant("replaced"));
        ASSERT_TRUE(wide->removeAttributePrimitive("a0"));
        ASSERT_TRUE(wide->removeAttributePrimitive("A" + std::to_string(width - 1)));
        for (int k = 0; k < width; ++k) {
            const std::string name = (k % 2 ? "A" : "a") + std::to_string(k);
            const Variant* value = wide->attributeValueInMemory(name);
            if (k == 0 || k == width - 1) {
                EXPECT_EQ(value, nullptr) << width << " attributes, " << name << " was removed";
                continue;
            }
            ASSERT_NE(value, nullptr) << width << " attributes, " << name;
            EXPECT_EQ(value->toString(), k == width / 2 ? "replaced" : std::to_string(k)) << width << ", " << name;
        }
        wide->addStoredAttribute("a0", Variant("back"));
        ASSERT_NE(wide->attributeValueInMemory("A0"), nullptr);
        EXPECT_EQ(wide->attributeValueInMemory("A0")->toString(), "back");
    }
}

TEST(AttributeNameCache, AnswersTheEntryOfEverySpelling)
{
    AttributeNameCache cache;
    std::vector<std::string> names = {"name", "Name", "type", "id"};
    for (int i = 0; i < 150; ++i) names.push_back("attribute" + std::to_string(i));
    for (int round = 0; round < 3; ++round)
        for (const std::string& n : names) {
            const AttributeName* entry = cache.intern(n);
            ASSERT_EQ(entry, internAttributeName(n)) << n;
            EXPECT_EQ(entry->spelling, n);
        }
}

// Thousands of names new to the process, entered from two threads at once, each keep
// one entry whichever thread asks, and a spelling in other letter case finds the
// entry of its lower-case form.
TEST(InternAttributeName, ManyNamesFromTwoThreadsKeepOneEntryEach)
{
    constexpr int kNames = 5000;
    const auto spelling = [](int i) { return "Interned" + std::to_string(i) + "Name"; };
    std::vector<const AttributeName*> fromOther(kNames);
    std::thread other([&] {
        for (int i = kNames - 1; i >= 0; --i) fromOther[static_cast<std::size_t>(i)] = internAttributeName(spelling(i));
    });
    std::vector<const AttributeName*> fromHere(kNames);
    for (int i = 0; i < kNames; ++i) fromHere[static_cast<std::size_t>(i)] = internAttributeName(spelling(i));
    other.join();
    std::set<std::uint32_t> numbers;
    for (int i = 0; i < kNames; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ASSERT_EQ(fromHere[at], fromOther[at]) << i;
        ASSERT_EQ(fromHere[at], internAttributeName(spelling(i))) << i;
        EXPECT_EQ(fromHere[at]->spelling, spelling(i));
        EXPECT_EQ(fromHere[at]->folded, internAttributeName(vorn::lowerAscii(spelling(i)))) << i;
        EXPECT_EQ(fromHere[at]->folded->folded, fromHere[at]->folded);
        numbers.insert(fromHere[at]->number);
    }
    EXPECT_EQ(numbers.size(), std::size_t{kNames});
}
} }  // namespace
