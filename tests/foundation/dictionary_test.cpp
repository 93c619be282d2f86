#include "foundation/dictionary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"

namespace { namespace VORN_UNITY_ID {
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

// Small dictionaries are searched in place and large ones through their index;
// a dictionary growing, shrinking and growing again across that line answers like
// a plain ordered map with keys folded for case, whatever its size.
TEST(Dictionary, AnswersAlikeWhenSmallAndWhenLarge)
{
    Dictionary d;
    std::vector<std::pair<std::string, int>> model;  // the expected entries, in order
    auto find = [&](const std::string& key) {
        for (auto it = model.begin(); it != model.end(); ++it)
            if (vorn::equalsIgnoreCase(it->first, key)) return it;
        return model.end();
    };
    auto check = [&](const char* when) {
        ASSERT_EQ(d.count(), model.size()) << when;
        std::vector<std::pair<std::string, int>> got;
        d.forEach([&](const Variant& k, const Variant& v) { got.emplace_back(k.text(), v.toInt32()); });
        EXPECT_EQ(got, model) << when;
        for (const auto& [k, v] : model) {
            std::string upper = k;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_TRUE(d.hasKey(Variant(upper))) << when << " " << k;
            EXPECT_EQ(d.value(Variant(upper)).toInt32(), v) << when << " " << k;
        }
        EXPECT_FALSE(d.hasKey("absent")) << when;
        EXPECT_FALSE(d.hasKey(Variant(std::int64_t(3)))) << when;
    };
    auto put = [&](const std::string& k, int v) {
        d.setValue(Variant(k), v);
        if (auto it = find(k); it != model.end()) it->second = v;
        else model.emplace_back(k, v);
    };
    auto drop = [&](const std::string& k) {
        const bool had = find(k) != model.end();
        EXPECT_EQ(d.remove(Variant(k)), had) << k;
        if (had) model.erase(find(k));
    };
    for (int i = 0; i < 6; ++i) put("key" + std::to_string(i), i);
    check("small");
    put("KEY3", 33);
    drop("key1");
    drop("key1");
    check("small after changes");
    for (int i = 6; i < 40; ++i) put("key" + std::to_string(i), i);
    check("large");
    for (int i = 0; i < 38; ++i) drop("Key" + std::to_string(i));
    check("shrunk");
    for (int i = 0; i < 12; ++i) put("again" + std::to_string(i), 100 + i);
    check("grown again");
    d.clear();
    model.clear();
    check("cleared");
    put("after", 1);
    check("after clear");
}

// valueOrAdd answers the value of a key that is there (in any case) without asking
// the maker, and enters an absent key last with the maker's value, in a small and in
// a large dictionary.
TEST(Dictionary, ValueOrAddFindsAKeyOrEntersItLast)
{
    for (int size : {3, 40}) {
        Dictionary d;
        for (int i = 0; i < size; ++i) d.setValue("key" + std::to_string(i), i);
        int made = 0;
        auto make = [&] {
            ++made;
            return Variant(-1);
        };
        EXPECT_EQ(d.valueOrAdd("KEY2", make).toInt32(), 2) << size;
        EXPECT_EQ(made, 0) << size;
        EXPECT_EQ(d.valueOrAdd("new", make).toInt32(), -1) << size;
        EXPECT_EQ(made, 1) << size;
        EXPECT_EQ(d.count(), static_cast<std::size_t>(size) + 1) << size;
        EXPECT_EQ(d.keys().back().text(), "new") << size;
        EXPECT_EQ(d.value("NEW").toInt32(), -1) << size;
    }
}

// Nil and the integer 0 hash to zero; they are keys like any other, in a small and
// in a large dictionary, and a removed entry never answers for them.
TEST(Dictionary, KeysThatHashToZeroAreFoundAndRemovedAsAnyOther)
{
    for (const int filler : {0, 40}) {
        SCOPED_TRACE(filler ? "large" : "small");
        Dictionary d;
        d.setValue("gone", 1);
        for (int i = 0; i < filler; ++i) d.setValue("k" + std::to_string(i), i);
        EXPECT_TRUE(d.remove("gone"));
        EXPECT_FALSE(d.hasKey(Variant()));
        EXPECT_FALSE(d.hasKey(std::int64_t(0)));
        d.setValue(Variant(), "nil");
        d.setValue(std::int64_t(0), "zero");
        EXPECT_EQ(d.value(Variant()).text(), "nil");
        EXPECT_EQ(d.value(0.0).text(), "zero");
        EXPECT_EQ(d.count(), static_cast<std::size_t>(filler) + 2);
        EXPECT_TRUE(d.remove(Variant()));
        EXPECT_FALSE(d.hasKey(Variant()));
        EXPECT_EQ(d.value(std::int64_t(0)).text(), "zero");
        std::vector<std::string> values;
        d.forEach([&](const Variant&, const Variant& v) { values.push_back(v.toString()); });
        EXPECT_EQ(values.back(), "zero");
        EXPECT_EQ(values.size(), d.count());
    }
}
} }  // namespace
