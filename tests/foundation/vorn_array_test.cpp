/*
 * Pins down the contract of VornArray: what it answers for bad positions, when it raises events,
 * how it sorts and how it clones. RecordingArray overrides the two item events and logs each with
 * the count at that moment, so one comparison of the log proves both their order and that they
 * come after the change. CountingTracker does the same for notices to a tracker, and texts turns a
 * list into plain strings for comparing.
 */
#include "foundation/vorn_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace { namespace VORN_UNITY_ID {
using VornAppCore::VornArray;
using vorn::Variant;

namespace {

// A list that records its events and its tracker's notices as they happen.
class RecordingArray : public VornArray {
public:
    std::vector<std::string> log;

protected:
    void itemAdded(const Variant& v) override { log.push_back("added " + v.toString() + " n=" + std::to_string(count())); }
    void itemRemoved(const Variant& v) override { log.push_back("removed " + v.toString() + " n=" + std::to_string(count())); }
};

struct CountingTracker : VornAppCore::Tracker {
    int notices = 0;
    void trackableChanged() override { ++notices; }
};

std::vector<std::string> texts(const VornArray& a)
{
    std::vector<std::string> out;
    for (const auto& v : a) out.push_back(v.toString());
    return out;
}

}  // namespace

TEST(VornArray, OutOfRangeReadsAnswerNil)
{
    VornArray a;
    EXPECT_TRUE(a.item(-1).isNil());
    EXPECT_TRUE(a.item(0).isNil());
    EXPECT_TRUE(a.firstitem().isNil());
    EXPECT_TRUE(a.lastItem().isNil());
    EXPECT_EQ(a.getTracker(), nullptr);
}

TEST(VornArray, EventsFollowTheChangeInOrder)
{
    RecordingArray a;
    a.append("A");
    a.append("B");
    a.insertAtIndex("v", 0);
    // The list is v, A, B here. Both events of a replacement come after the swap, so the removal
    // already reports n=3 and not 2.
    a.replaceItemAtIndex("w", 1);
    // Finds the stored B without regard to letter case, but the event carries the value that was
    // passed in, hence b in the log.
    a.removeObject("b");
    a.removeObject("missing");
    a.remove(0);
    a.removeLast();
    // Position 5 lies past the end: a replacement there is ignored without an event, where remove
    // would throw.
    a.replaceItemAtIndex("x", 5);
    EXPECT_EQ(a.log, (std::vector<std::string>{"added A n=1", "added B n=2", "added v n=3", "removed A n=3",
                                              "added w n=3", "removed b n=2", "removed v n=1", "removed w n=0"}));
}

TEST(VornArray, RemoveAllSortAndSortUsingRaiseNoItemEvents)
{
    RecordingArray a;
    for (const char* s : {"A", "B", "C"}) a.append(s);
    a.log.clear();
    VornArray keys;
    for (int k : {2, 0, 1}) keys.append(k);
    // A, B, C get the keys 2, 0, 1; in rising key order that is B, C, A. The keys themselves keep
    // their order.
    a.sortUsing(keys);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(texts(keys), (std::vector<std::string>{"2", "0", "1"}));
    a.removeAll();
    EXPECT_TRUE(a.log.empty());
    EXPECT_EQ(a.count(), 0);
}

TEST(VornArray, SortReplacesItemsByTheirTexts)
{
    VornArray a;
    a.append(3);
    a.append("b");
    a.append("a");
    // Sorting compares text forms and stores them back, so the number 3 comes first and is a text
    // afterwards.
    a.sort();
    EXPECT_EQ(texts(a), (std::vector<std::string>{"3", "a", "b"}));
    EXPECT_TRUE(a.item(0).isText());
}

TEST(VornArray, TrackerIsToldAfterEveryChangeEvenWithoutEffect)
{
    VornArray a;
    auto t = std::make_shared<CountingTracker>();
    a.setTracker(t);
    a.append("A");
    a.removeObject("nothing");
    a.replaceItemAtIndex("x", 7);
    EXPECT_TRUE(a.hasObjectAddUnique("a"));
    // One notice each for the append, the removal that found nothing and the replacement out of
    // range. Finding "a" as the stored A adds nothing and tells nothing.
    EXPECT_EQ(t->notices, 3);
    EXPECT_FALSE(a.hasObjectAddUnique("new"));
    EXPECT_EQ(t->notices, 4);
    EXPECT_EQ(a.count(), 2);
}

TEST(VornArray, BadPositionsFailBeforeAnythingChanges)
{
    RecordingArray a;
    a.append("A");
    a.log.clear();
    // With one item, 0 is the only position that can be removed.
    EXPECT_THROW(a.remove(1), VornAppCore::OutOfBoundsException);
    EXPECT_THROW(a.insertAtIndex("x", 2), VornAppCore::OutOfBoundsException);
    a.remove(0);
    EXPECT_THROW(a.removeLast(), VornAppCore::OutOfBoundsException);
    EXPECT_EQ(a.log, std::vector<std::string>{"removed A n=0"});
}

TEST(VornArray, CloneCopiesNestedListsAndSharesOtherObjects)
{
    VornArray a;
    auto inner = std::make_shared<VornArray>();
    inner->append("x");
    auto other = std::make_shared<vorn::Object>();
    a.append(inner);
    a.append(other);
    a.append("text");
    // Even a clone that is not deep copies nested lists, while other objects stay shared.
    auto copy = a.cloneObject(false).as<VornArray>();
    ASSERT_TRUE(copy);
    auto innerCopy = copy->item(0).as<VornArray>();
    ASSERT_TRUE(innerCopy);
    EXPECT_NE(innerCopy, inner);
    EXPECT_EQ(texts(*innerCopy), texts(*inner));
    EXPECT_EQ(copy->item(1).object(), other);
    EXPECT_EQ(copy->item(2).text(), "text");
}

TEST(VornArray, SubclassWithoutCloneHandlerClonesToPlainList)
{
    RecordingArray a;
    a.append("A");
    auto copy = a.cloneObject(true).as<VornArray>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(dynamic_cast<RecordingArray*>(copy.get()), nullptr);
}
} }  // namespace
