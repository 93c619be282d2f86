// Value text at its limits: long coded id lists and counted bags at the 32-bit end.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/vorn_array.h"
#include "foundation/vorn_object_counter.h"
#include "model/element.h"
#include "model/element_array.h"
#include "model/value_text_evaluator.h"
#include "value_text_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornDocCore;
using VornAppCore::VornArray;
using VornAppCore::VornObjectCounter;
using vorn::Variant;
using valuetext::newDocument;
using valuetext::written;

namespace {

// Writes a bracketed string: its byte count, a space, the text. "a;" becomes "[2 a;]".
std::string literal(const std::string& text) { return "[" + std::to_string(text.size()) + " " + text + "]"; }

TEST(CodedIdList, EveryIdOfALongListComesBackInOrderWithEmptyOnesKept)
{
    // elementArray says whether the call must give an ElementArray or a plain VornArray.
    const struct {
        const char* call;
        bool elementArray;
    } calls[] = {{"VAByStr", false}, {"VEAByStr", true}, {"ElementArrayByString", true}};
    std::string ids;
    constexpr int count = 20000;
    for (int i = 0; i < count; ++i) ids += "id" + std::to_string(i) + ";";
    ids += ";last";  // an empty id, then one without a closing ";"
    for (const auto& c : calls) {
        auto doc = newDocument();
        const ValueTextReading reading = readValueText(std::string(c.call) + "(" + literal(ids) + ")", doc);
        ASSERT_TRUE(reading.ok) << reading.message;
        auto list = reading.value.as<VornArray>();
        ASSERT_TRUE(list) << c.call;
        EXPECT_EQ(std::dynamic_pointer_cast<ElementArray>(list) != nullptr, c.elementArray) << c.call;
        // The 20000 numbered ids, the empty one and "last" make 20002 items. The check also guards
        // the fixed positions read below.
        ASSERT_EQ(list->count(), count + 2) << c.call;
        for (int i : {0, 1, count / 2, count - 1})
            EXPECT_EQ(list->item(i).as<Element>(), doc->getElementByID("id" + std::to_string(i))) << c.call << i;
        EXPECT_EQ(list->item(count).as<Element>()->tag, "");
        EXPECT_EQ(list->item(count + 1).as<Element>()->tag, "last");
    }
    auto doc = newDocument();
    // A closing ";" is followed by one more, empty id, so "a;" gives two items.
    auto one = readValueText("VAByStr(" + literal("a;") + ")", doc).value.as<VornArray>();
    ASSERT_TRUE(one);
    EXPECT_EQ(one->count(), 2);
}

TEST(CountedBag, ACountAtThe32BitLimitStaysThereAndReadsBackPositive)
{
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    auto bag = std::make_shared<VornObjectCounter>();
    // The count is set directly, as reaching 2147483647 by adding would take too long. One more
    // addObject must not wrap it round to a negative number.
    bag->elements().setValue(Variant("k"), Variant(std::int64_t{most}));
    bag->addObject(Variant("k"));
    EXPECT_EQ(bag->objectCount(Variant("k")), most);
    auto back = readValueText(written(Variant(bag)), newDocument()).value.as<VornObjectCounter>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->objectCount(Variant("k")), most);
    // A count held at the limit is still an ordinary count: taking one away gives 2147483646.
    back->removeObject(Variant("k"));
    EXPECT_EQ(back->objectCount(Variant("k")), most - 1);

    // Counts out of range in a stored bag are held at the nearer end.
    const struct {
        const char* stored;
        std::int32_t count;
    } cases[] = {{"2147483648", most}, {"99999999999", most}, {"-2147483649", std::numeric_limits<std::int32_t>::min()}};
    for (const auto& c : cases) {
        // The count is stored as a text, so it can exceed 32 bits: "[10 2147483648]" is one above
        // the maximum and is read as 2147483647, while -2147483649 is read as the minimum.
        const std::string text = "objectCounter{pair{[1 k]," + literal(c.stored) + "}}";
        auto stored = readValueText(text, newDocument()).value.as<VornObjectCounter>();
        ASSERT_TRUE(stored) << c.stored;
        EXPECT_EQ(stored->objectCount(Variant("k")), c.count) << c.stored;
    }
}

}  // namespace
} }  // namespace
