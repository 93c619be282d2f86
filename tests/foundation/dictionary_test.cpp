#include "foundation/dictionary.h"

#include <gtest/gtest.h>

using vorn::Dictionary;
using vorn::Variant;

TEST(Dictionary, KeysIgnoreLetterCaseAndKeepFirstSpelling)
{
    Dictionary d;
    d.setValue("Width", 10);
    d.setValue("WIDTH", 20);
    EXPECT_EQ(d.count(), 1u);
    EXPECT_EQ(d.value("width").toInt32(), 20);
    EXPECT_EQ(d.keys()[0].text(), "Width");
    EXPECT_TRUE(d.value("height").isNil());
    EXPECT_EQ(d.lookup("height", 5).toInt32(), 5);
}

TEST(Dictionary, EnumeratesInInsertionOrderAcrossRemovals)
{
    Dictionary d;
    for (int i = 0; i < 100; ++i) d.setValue("k" + std::to_string(i), i);
    for (int i = 0; i < 100; i += 3) EXPECT_TRUE(d.remove("K" + std::to_string(i)));
    EXPECT_FALSE(d.remove("k0"));
    d.setValue("k0", -1);
    std::vector<int> seen;
    d.forEach([&](const Variant&, const Variant& v) { seen.push_back(v.toInt32()); });
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i)
        if (i % 3) expected.push_back(i);
    expected.push_back(-1);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(d.value("k50").toInt32(), 50);
}

TEST(Dictionary, ObjectKeysMatchByIdentity)
{
    Dictionary d;
    auto a = std::make_shared<vorn::Object>();
    auto b = std::make_shared<vorn::Object>();
    d.setValue(a, 1);
    EXPECT_TRUE(d.hasKey(a));
    EXPECT_FALSE(d.hasKey(b));
    d.setValue(3, "three");
    EXPECT_EQ(d.value(3.0).text(), "three");
}
