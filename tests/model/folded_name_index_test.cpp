// The index that finds an entry of a list by name, letter case folded, for narrow
// lists searched in order and wide ones kept by name alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/folded_name_index.h"

namespace { namespace VORN_UNITY_ID {
using namespace VornDocCore;

namespace {

// A list as an owner keeps it, and its index.
struct NamedList {
    std::vector<const AttributeName*> names;
    FoldedNameIndex index;

    void add(const std::string& spelling) { names.push_back(internAttributeName(spelling)); }
    // The place of the entry found, or npos.
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t find(const std::string& spelling)
    {
        const auto at = index.find(internAttributeName(spelling)->folded, names.begin(), names.end(),
                                   [](const AttributeName* name) { return name->folded; });
        return at == names.end() ? npos : static_cast<std::size_t>(at - names.begin());
    }
};

TEST(FoldedNameIndex, FindsTheFirstEntryOfANameWhateverItsCaseAndWidth)
{
    for (const std::size_t width : {std::size_t{0}, std::size_t{5}, FoldedNameIndex::kSearchedInOrder,
                                    FoldedNameIndex::kSearchedInOrder + 1, std::size_t{500}}) {
        SCOPED_TRACE(std::to_string(width) + " entries");
        NamedList list;
        for (std::size_t k = 0; k < width; ++k) list.add("Entry" + std::to_string(k));
        EXPECT_EQ(list.find("missing"), NamedList::npos);
        for (std::size_t k = 0; k < width; ++k) {
            EXPECT_EQ(list.find("entry" + std::to_string(k)), k);
            EXPECT_EQ(list.find("ENTRY" + std::to_string(k)), k);
        }
        // A later entry of a name already there is never the one found.
        list.add("ENTRY0");
        list.add("Late");
        EXPECT_EQ(list.find("entry0"), 0u);
        EXPECT_EQ(list.find("late"), width + 1);
        // The entry whose name differs from another's by more than case is its own.
        EXPECT_EQ(list.find("Entry0x"), NamedList::npos);
    }
}

TEST(FoldedNameIndex, AListChangedOtherThanAtItsEndIsFoundAsItIsNow)
{
    struct Case {
        const char* what;
        bool forgetAfterwards;
    };
    for (const Case& c : {Case{"told", true}, Case{"not told", false}}) {
        SCOPED_TRACE(c.what);
        NamedList list;
        for (int k = 0; k < 100; ++k) list.add("n" + std::to_string(k));
        ASSERT_EQ(list.find("n50"), 50u);
        // The first entry taken away: every other moves one place forward.
        list.names.erase(list.names.begin());
        if (c.forgetAfterwards) list.index.forget();
        EXPECT_EQ(list.find("n50"), 49u);
        EXPECT_EQ(list.find("n99"), 98u);
        // Cut short to a width past the one searched in order: nothing beyond it is found.
        list.names.resize(40);
        if (c.forgetAfterwards) list.index.forget();
        EXPECT_EQ(list.find("n40"), 39u);
        EXPECT_EQ(list.find("n41"), NamedList::npos);
        EXPECT_EQ(list.find("n99"), NamedList::npos);
        if (!c.forgetAfterwards) continue;
        // An entry replaced by another name.
        list.names[10] = internAttributeName("Other");
        list.index.forget();
        EXPECT_EQ(list.find("other"), 10u);
        EXPECT_EQ(list.find("n11"), NamedList::npos);
    }
}

}  // namespace
} }  // namespace
