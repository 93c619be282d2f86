/*
 * Merges one dictionary into another with addValuesFrom and compares keys, values and order as
 * text. Covered are keys that differ only in case, an empty source, a dictionary merged into
 * itself and values that are objects.
 */
#include "foundation/dictionary_extends.h"

#include <gtest/gtest.h>

namespace { namespace VORN_UNITY_ID {
using vorn::Dictionary;
using vorn::Variant;

namespace {

// Puts order, key spelling and values into one line; a nil value shows as nothing after the "=".
std::string describe(const Dictionary& d)
{
    std::string text;
    d.forEach([&](const Variant& k, const Variant& v) { text += k.toString() + "=" + v.toString() + ";"; });
    return text;
}

}  // namespace

TEST(DictionaryExtends, AddsNewKeysInSourceOrderAndReplacesKeysEqualButForCase)
{
    Dictionary target, source;
    target.setValue("Alpha", 1);
    target.setValue("beta", 2);
    source.setValue("gamma", 3);
    // Matches "beta" in the target: the value becomes 20, while the target's spelling and place
    // stay.
    source.setValue("BETA", 20);
    source.setValue("delta", "d");
    DictionaryExtends::addValuesFrom(target, source);
    EXPECT_EQ(describe(target), "Alpha=1;beta=20;gamma=3;delta=d;");
    EXPECT_EQ(describe(source), "gamma=3;BETA=20;delta=d;");
}

TEST(DictionaryExtends, AnEmptySourceLeavesTheTargetAsItWas)
{
    Dictionary target, source;
    target.setValue("a", 1);
    DictionaryExtends::addValuesFrom(target, source);
    EXPECT_EQ(describe(target), "a=1;");
}

TEST(DictionaryExtends, MergingADictionaryIntoItselfChangesNothing)
{
    Dictionary d;
    d.setValue("a", 1);
    d.setValue("b", Variant());
    // Here the dictionary being walked is also the one written to. Each key is already present, so
    // no entry is added during the walk.
    DictionaryExtends::addValuesFrom(d, d);
    EXPECT_EQ(d.count(), 2u);
    EXPECT_EQ(describe(d), "a=1;b=;");
}

TEST(DictionaryExtends, ObjectValuesAreSharedNotCopied)
{
    Dictionary target, source;
    auto element = std::make_shared<vorn::Object>();
    source.setValue("id_1", element);
    DictionaryExtends::addValuesFrom(target, source);
    // The same address under a differently cased key shows that the object itself was entered.
    EXPECT_EQ(target.value("ID_1").object().get(), element.get());
}
} }  // namespace
