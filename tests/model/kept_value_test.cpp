// Values read from a store are kept in place until someone asks for their holder;
// the holder made then must behave as one made at the read.

#include <gtest/gtest.h>

#include "model/attribute.h"
#include "model/data_holder.h"
#include "model_fakes.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

struct KeptValues : ::testing::Test, ModelFixture {
    ElementPtr cls = element("C1", "Window1", "class");

    // Goes through newAttribute and the primitive add rather than setAttributeValue, so the value
    // enters by keepValue alone. The attribute is linked to cls and added to it before the value
    // is kept.
    AttributePtr keptAttribute(const std::string& name, const Variant& value)
    {
        auto attribute = doc->newAttribute();
        attribute->tag = name;
        attribute->setParentLink(cls->selfAsWeakRef(), cls.get());
        cls->addAttributePrimitive(attribute);
        attribute->keepValue(value);
        return attribute;
    }
};

TEST_F(KeptValues, ReadsDoNotMakeAHolderAndTheHolderMadeLaterHoldsTheValue)
{
    auto width = keptAttribute("width", Variant("10"));
    EXPECT_EQ(cls->attributeValue("width").toString(), "10");
    EXPECT_FALSE(width->loadedDataHolder) << "a read of the value makes no holder";
    ASSERT_NE(width->keptValue(), nullptr);

    // This call is the turning point, so the checks on the kept state have to come before it: it
    // moves the value into a new holder, and from then on keptValue is null.
    const DataHolderPtr holder = width->valueIfAny();
    ASSERT_TRUE(holder) << "asking for the holder makes one";
    EXPECT_EQ(width->keptValue(), nullptr);
    EXPECT_TRUE(holder->dataLoaded);
    EXPECT_EQ(holder->storedValue().toString(), "10");
    EXPECT_EQ(holder->parent(), std::static_pointer_cast<Atom>(width));
    EXPECT_EQ(holder->mainDocument(), doc);
    EXPECT_EQ(width->value(), holder) << "made once";
}

TEST_F(KeptValues, AChangeOfAKeptValueIsToldAndUndoneToIt)
{
    keptAttribute("width", Variant("10"));
    // Drops whatever building the attribute logged; the count of two and the indexes 0 and 1 below
    // rely on an empty log.
    doc->log.clear();
    cls->setAttributeValue("width", Variant("20"));
    ASSERT_EQ(doc->log.size(), 2u) << "the value's change, then the element's";
    EXPECT_NE(doc->log[0].find(" valueChanged "), std::string::npos) << doc->log[0];
    EXPECT_NE(doc->log[1].find(" attributeValueChanged "), std::string::npos) << doc->log[1];
    for (const auto& line : doc->log) {
        EXPECT_NE(line.find("10"), std::string::npos) << "the kept value is the old value: " << line;
        EXPECT_NE(line.find("20"), std::string::npos) << line;
    }
    // No holder existed when the value was set, so the undo step must have taken its old value,
    // "10", from the kept one.
    doc->invoke_Undo();
    EXPECT_EQ(cls->attributeValue("width").toString(), "10");
}

TEST_F(KeptValues, EmptinessAndReplacementFollowTheKeptValue)
{
    struct Case {
        Variant value;
        bool empty;
    };
    // False counts as empty but the number 0 does not, so emptiness is not a plain truth test.
    const Case cases[] = {{Variant(), true}, {Variant(""), true}, {Variant(false), true},
                          {Variant("x"), false}, {Variant(true), false}, {Variant(0), false}};
    for (const auto& c : cases) {
        // Each turn adds another attribute called "probe" to the same class, so the checks use the
        // returned pointer and not a look-up by name.
        auto a = keptAttribute("probe", c.value);
        EXPECT_EQ(a->isEmpty(), c.empty) << c.value.toString();
        EXPECT_FALSE(a->loadedDataHolder) << "emptiness is read without a holder";
    }
    // A holder installed over a kept value replaces it.
    auto a = keptAttribute("replaced", Variant("old"));
    auto installed = std::make_shared<DataHolder>();
    installed->changeValuePrimitive(Variant("new"));
    // Set by hand along with the holder, since this flag is what tells whether the attribute has
    // one.
    a->loadedDataHolder = true;
    a->setValue(installed);
    EXPECT_EQ(a->keptValue(), nullptr);
    EXPECT_EQ(cls->attributeValue("replaced").toString(), "new");
    // A value kept while a holder exists goes into the holder.
    a->keepValue(Variant("newer"));
    // Read through the test's own pointer, which shows that the installed holder was updated and
    // not swapped for another.
    EXPECT_EQ(installed->storedValue().toString(), "newer");
}

TEST(OptionalPathTest, ReadsAndCopiesAsAPath)
{
    VornDocCore::OptionalPath p;
    EXPECT_TRUE(p.empty());
    EXPECT_EQ(p.get(), std::filesystem::path());
    p = std::filesystem::path("/a/b.txt");
    // Copied while p holds "/a/b.txt"; if the two shared storage, the change of p to "/c" would
    // show in the copy.
    VornDocCore::OptionalPath copy = p;
    p = std::filesystem::path("/c");
    EXPECT_EQ(copy.string(), "/a/b.txt") << "a copy is its own path";
    EXPECT_EQ(copy.filename(), "b.txt");
    EXPECT_EQ((copy / "d").string(), "/a/b.txt/d");
    EXPECT_TRUE(copy == std::filesystem::path("/a/b.txt"));
    copy = p;
    EXPECT_EQ(copy.string(), "/c");
    // Assigning an empty path must leave the same state as clear() or a path never set.
    copy = std::filesystem::path();
    EXPECT_TRUE(copy.empty());
    p.clear();
    EXPECT_TRUE(p.empty());
}

}  // namespace
} }  // namespace
