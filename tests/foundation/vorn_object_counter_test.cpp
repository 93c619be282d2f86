/*
 * Checks a bag that maps each key to the number of times it was added. The tests go through
 * addObject and removeObject and then look at the same state from two sides: the counting methods
 * and the dictionary behind elements(). Writing to that dictionary directly puts in counts that
 * are texts, which the bag must still handle.
 */
#include "foundation/vorn_object_counter.h"

#include <gtest/gtest.h>

#include "foundation/vorn_array.h"

namespace { namespace VORN_UNITY_ID {
using VornAppCore::VornObjectCounter;
using vorn::Variant;

TEST(VornObjectCounter, CountsIgnoreLetterCaseOfTextKeys)
{
    VornObjectCounter bag;
    bag.addObject("a");
    bag.addObject("A");
    EXPECT_EQ(bag.objectCount("a"), 2);
    EXPECT_TRUE(bag.hasObject("A"));
    // Both spellings fall on one key, so the dictionary holds a single entry with the count 2.
    EXPECT_EQ(bag.elements().count(), 1u);
    EXPECT_EQ(bag.objectCount("b"), 0);
    EXPECT_FALSE(bag.hasObject("b"));
}

TEST(VornObjectCounter, RemovingTheLastCountRemovesTheKey)
{
    VornObjectCounter bag;
    bag.addObject("a");
    bag.addObject("a");
    bag.removeObject("A");
    EXPECT_EQ(bag.objectCount("a"), 1);
    bag.removeObject("a");
    EXPECT_FALSE(bag.hasObject("a"));
    EXPECT_EQ(bag.objectCount("a"), 0);
    bag.removeObject("x");  // never added: nothing happens
    EXPECT_EQ(bag.elements().count(), 0u);
}

TEST(VornObjectCounter, TextFormJoinsPairsInOrder)
{
    VornObjectCounter bag;
    EXPECT_EQ(bag.toString(), "");
    bag.addObject("a");
    bag.addObject("a");
    EXPECT_EQ(bag.toString(), "a,2");
    bag.addObject("b");
    bag.addObject(7);
    // Pairs follow the order of first adding, not of key or count, so 7 stays last.
    EXPECT_EQ(bag.toString(), "a,2;b,1;7,1");
    EXPECT_EQ(Variant(std::make_shared<VornObjectCounter>(bag)).toString(), "a,2;b,1;7,1");
}

TEST(VornObjectCounter, CountHeldAsTextIsConvertedWhenAddedTo)
{
    VornObjectCounter bag;
    bag.elements().setValue("k", "2");  // as the value text evaluator stores it
    EXPECT_EQ(bag.objectCount("K"), 2);
    // Reads the text "2", adds one and stores the integer 3, so the entry changes its type as well
    // as its value.
    bag.addObject("k");
    const Variant* count = bag.elements().find("k");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->isInteger());
    EXPECT_EQ(count->toInt32(), 3);

    bag.elements().setValue("z", "1");
    // The text "1" also counts down to 0, which takes the key out.
    bag.removeObject("z");
    EXPECT_FALSE(bag.hasObject("z"));
}

TEST(VornObjectCounter, CloneIsIndependentAndSharesObjectKeys)
{
    auto key = std::make_shared<VornAppCore::VornArray>();
    VornObjectCounter bag;
    bag.addObject("a");
    bag.addObject(Variant(key));
    for (bool deep : {false, true}) {
        auto copy = bag.cloneObject(deep).as<VornObjectCounter>();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->toString(), bag.toString());
        // The list used as key is the second one added, and even a deep clone keeps that same
        // object.
        EXPECT_EQ(copy->elements().keys()[1].object(), key);
        copy->addObject("a");
        copy->addObject("new");
        EXPECT_EQ(bag.objectCount("a"), 1);
        EXPECT_FALSE(bag.hasObject("new"));
    }
}

TEST(VornObjectCounter, TextConstructorMakesAnEmptyUsableBagAndNoTracker)
{
    VornObjectCounter bag("a,2;b,1", nullptr);
    // The text argument is not read as pairs: the bag starts empty.
    EXPECT_EQ(bag.elements().count(), 0u);
    bag.addObject("x");
    EXPECT_EQ(bag.toString(), "x,1");
    bag.setTracker(nullptr);
    EXPECT_EQ(bag.getTracker(), nullptr);
    bag.removeAll();
    EXPECT_EQ(bag.toString(), "");
}
} }  // namespace
