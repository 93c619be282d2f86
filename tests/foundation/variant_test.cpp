#include "foundation/variant.h"

#include <gtest/gtest.h>

using vorn::Object;
using vorn::Variant;

TEST(Variant, EqualityFollowsTheSystemRules)
{
    auto obj = std::make_shared<Object>();
    struct Case {
        Variant a, b;
        bool equal;
    } cases[] = {
        {Variant(), Variant(), true},
        {Variant("ABC"), Variant("abc"), true},
        {Variant("abc"), Variant("abd"), false},
        {Variant(3), Variant(3.0), true},
        {Variant(0), Variant(false), false},
        {Variant("3"), Variant(3), false},
        {Variant(true), Variant(true), true},
        {Variant(obj), Variant(obj), true},
        {Variant(obj), Variant(std::make_shared<Object>()), false},
        {Variant(), Variant(""), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.toString() << " vs " << c.b.toString();
        if (c.equal) {
            EXPECT_EQ(c.a.hash(), c.b.hash());
        }
    }
}

TEST(Variant, SameAsComparesTextsExactly)
{
    EXPECT_FALSE(Variant("Name").sameAs(Variant("name")));
    EXPECT_TRUE(Variant("name").sameAs(Variant("name")));
    EXPECT_TRUE(Variant(2).sameAs(Variant(2.0)));
}

TEST(Variant, TextFormAndConversions)
{
    EXPECT_EQ(Variant().toString(), "");
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(-42).toString(), "-42");
    EXPECT_EQ(Variant(1.5).toString(), "1.5");
    EXPECT_EQ(Variant(3.0).toString(), "3");
    EXPECT_EQ(Variant("12abc").toInt32(), 12);
    EXPECT_EQ(Variant(" -7").toInt64(), -7);
    EXPECT_EQ(Variant("2.9").toInt32(), 2);
    EXPECT_EQ(Variant("x").toInt32(), 0);
    EXPECT_DOUBLE_EQ(Variant("2.5e1").toDouble(), 25.0);
    EXPECT_TRUE(Variant("TRUE").toBool());
    EXPECT_FALSE(Variant("false").toBool());
    EXPECT_EQ(Variant(std::int64_t(0x100000005)).toInt32(), 5);
}

TEST(Variant, NullSharedPointerIsNil)
{
    std::shared_ptr<Object> none;
    EXPECT_TRUE(Variant(none).isNil());
}
