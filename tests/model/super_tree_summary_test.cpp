#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "inheritance_fixture.h"
#include "model/super_tree.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Names = std::vector<std::string>;

namespace {

struct SuperTreeSummaries : ::testing::Test, ProjectFixture {
    // What a summary answers, and what a walk of the whole tree answers.
    struct Seen {
        std::int32_t links = 0;
        bool anyWeak = false;
        bool haveLatest = false;
        Element::Clock::time_point latest{};
        std::vector<std::pair<const superClassAssociation*, const Element*>> suppliers;
        bool operator==(const Seen&) const = default;
    };

    static Seen summed(Element& e)
    {
        const SuperTreeSummary s = superTreeSummary(e);
        Seen seen{s.links, s.anyWeak, s.haveLatest, s.latest, {}};
        s.forEachSupplier([&](const SuperTreeSummary::Supplier& supplier) {
            seen.suppliers.emplace_back(supplier.link.get(), supplier.super.get());
            return false;
        });
        return seen;
    }

    static Seen walkedWhole(Element& e)
    {
        VornArray tree;
        e.superTreeBuild(tree, "", nullptr);
        Seen seen;
        seen.links = tree.count();
        for (const Variant& v : tree) {
            auto link = v.as<superClassAssociation>();
            seen.anyWeak = seen.anyWeak || vorn::equalsIgnoreCase(link->powerManner, "weak");
            const ElementPtr s = link->resolve();
            if (!s) continue;
            if (!seen.haveLatest || s->dateChangedForNewSync > seen.latest) seen.latest = s->dateChangedForNewSync;
            seen.haveLatest = true;
            if (handsOnAnyMember(*s)) seen.suppliers.emplace_back(link.get(), s.get());
        }
        return seen;
    }

    void base(const ElementPtr& cls, const Variant& value, const char* manner = "strong")
    {
        auto l = std::make_shared<superClassAssociation>(value, manner);
        l->controllingClass = cls;
        cls->setAttributeValuePrimitive("superBase", Variant(l));
    }
    void supers(const ElementPtr& cls, std::initializer_list<const char*> names)
    {
        for (const char* n : names) cls->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant(n), "strong")), false);
    }
};

}  // namespace

// Chains (strong and weak), a diamond, a class taking a diamond, links that find
// nothing (as a base link and in "supers"), a link equal to one further up another
// chain or in the class's own tree, and links in a circle through the classes
// themselves: each class's summary
// answers what a walk of its whole tree answers, made alone, or shared with the others
// in either order.
TEST_F(SuperTreeSummaries, EachAnswersWhatAWalkOfTheWholeTreeAnswersOnLoopsDiamondsAndMissingSupers)
{
    doc->recordUndoRedo = false;
    std::vector<ElementPtr> classes;
    auto cls = [&](const std::string& name) { return classes.emplace_back(newClass(name)); };
    const ElementPtr top = cls("Top"), mid = cls("Mid"), low = cls("Low"), leaf = cls("Leaf");
    quietChild(*doc, top, "topRun", "run", "method", "definition");
    quietChild(*doc, low, "lowX", "X", "class");
    base(mid, Variant("Top"));
    base(low, Variant("Mid"), "weak");
    base(leaf, Variant("Low"));
    const ElementPtr da = cls("DA"), db = cls("DB"), dc = cls("DC"), dd = cls("DD"), de = cls("DE");
    quietChild(*doc, da, "daWalk", "walk", "method", "definition");
    quietChild(*doc, dc, "dcTalk", "talk", "event", "definition");
    base(db, Variant("DA"));
    base(dc, Variant("DA"), "weak");
    supers(dd, {"DB", "DC"});
    base(de, Variant("DD"));
    const ElementPtr m1 = cls("M1"), m2 = cls("M2"), m3 = cls("M3"), m4 = cls("M4");
    base(m1, Variant("Nowhere"), "weak");
    supers(m2, {"Nowhere"});
    base(m3, Variant("M1"));
    base(m4, Variant("M2"));
    // E1 takes Top by a link equal to Mid's; E2 takes Mid by another, E3 takes E2.
    const ElementPtr e1 = cls("E1"), e2 = cls("E2"), e3 = cls("E3");
    base(e1, Variant("Top"));
    supers(e2, {"Mid", "Top"});
    base(e3, Variant("E1"));
    const ElementPtr l1 = cls("L1"), l2 = cls("L2"), l3 = cls("L3"), l4 = cls("L4");
    quietChild(*doc, l2, "l2Go", "go", "method", "definition");
    base(l1, Variant(l2));
    base(l2, Variant(l1), "weak");
    base(l3, Variant("L1"));
    base(l4, Variant(l4));
    // R3 takes R2 by a link equal to R1's: R1's walk meets it as met already.
    const ElementPtr r1 = cls("R1"), r2 = cls("R2"), r3 = cls("R3");
    quietChild(*doc, r2, "r2Go", "go", "method", "definition");
    base(r1, Variant("R2"));
    base(r2, Variant(r3));
    base(r3, Variant("R2"));
    // P1 and P2 take P0, which has no links and hands nothing on, weakly and in "supers".
    const ElementPtr p0 = cls("P0"), p1 = cls("P1"), p2 = cls("P2");
    base(p1, Variant("P0"), "weak");
    supers(p2, {"P0"});

    std::vector<Seen> expected;
    for (const ElementPtr& c : classes) expected.push_back(walkedWhole(*c));
    // The fixture reaches what it means to: suppliers through a chain, a diamond, a circle.
    EXPECT_EQ(expected[3].suppliers.size(), 1u);                      // Leaf: Top's run
    EXPECT_EQ(expected[8].suppliers.size(), 3u);                      // DE: DA, DC, DA weakly
    EXPECT_EQ(expected[18].suppliers.size(), 1u);                     // L3: L2's go
    EXPECT_TRUE(expected[2].anyWeak);
    EXPECT_EQ(expected[10].links, 0);                                 // M2: "supers" finding nothing
    EXPECT_EQ(expected[11].links, 2);                                 // M3: M1, and M1's base link
    EXPECT_EQ(expected[20].links, 2);                                 // R1: R2, R3, and not R2 again
    EXPECT_TRUE(expected[24].anyWeak && expected[24].haveLatest);     // P1: P0, weakly
    EXPECT_EQ(expected[25].links, 1);                                 // P2: P0
    for (const bool reversed : {false, true})
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(std::string(reversed ? "reversed" : "in order") + (shared ? ", shared" : ", alone"));
            std::optional<SuperTreeMemoScope> scope;
            if (shared) scope.emplace();
            std::vector<std::size_t> order(classes.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = reversed ? order.size() - 1 - i : i;
            for (const std::size_t i : order) EXPECT_EQ(summed(*classes[i]), expected[i]) << classes[i]->name();
        }
}

// Showing every class of a chain of 20,000, each taking the next by name, while the
// classes share their super trees: each class's tree is summed up from the one above
// it, through a list of its own (the sanitizer build's stack holds no walk as deep as
// the chain), and each class shows its own class X and nothing it inherits.
TEST_F(SuperTreeSummaries, AChainOf20000ClassesIsShownWithoutAWalkAsDeepAsTheChain)
{
    doc->recordUndoRedo = false;
    constexpr int kClasses = 20000;
    std::vector<ElementPtr> chain;
    for (int i = 0; i < kClasses; ++i) {
        const ElementPtr c = chain.emplace_back(newClass("C" + std::to_string(i)));
        quietChild(*doc, c, "X" + std::to_string(i), "X", "class");
        if (i + 1 < kClasses) base(c, Variant("C" + std::to_string(i + 1)));
    }
    const SuperTreeMemoScope shared;
    for (const ElementPtr& c : chain) c->childElementCount();
    EXPECT_EQ(superTreeSummary(*chain.front()).links, kClasses - 1);
    for (int i = 0; i < kClasses; i += 997) {
        SCOPED_TRACE(i);
        ASSERT_EQ(chain[i]->childElementCount(), 1);
        EXPECT_EQ(chain[i]->childElement(0)->name(), "X");
    }
}

} }  // namespace
