/*
 * Checks when an element counts for a target, judged from the platform and architecture lists of
 * the element, its parent, the project root and the target, and from the classes a target disables
 * and the frameworks it includes. The two large tests run tables: each row overwrites the root's
 * lists, hangs a new parent and element below the root, and compares one answer. The smaller tests
 * build a few elements by hand and change the target or the lists between calls, so their steps
 * depend on the order they stand in.
 */
#include <gtest/gtest.h>

#include "inheritance_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

struct Acceptance : ::testing::Test, ProjectFixture {
    // A target element; an empty list is left unset.
    ElementPtr target(std::initializer_list<const char*> platforms, std::initializer_list<const char*> archs)
    {
        auto t = quietChild(*doc, root, "t" + std::to_string(serial++), "T", "target");
        t->setAttributeValuePrimitive("platforms", Variant(listOf(platforms, true)));
        t->setAttributeValuePrimitive("architectures", Variant(listOf(archs)));
        return t;
    }
    // Keeps ids unique within one test. A table row uses one number for all its elements, told
    // apart by their prefixes, and advances it with the last id it makes.
    int serial = 0;
};

struct Row {
    const char* what;
    std::vector<const char*> rootPlatforms, rootArchs;
    std::vector<const char*> parentPlatforms, parentArchs;
    std::vector<const char*> platforms, archs;
    std::vector<const char*> targetPlatforms, targetArchs;
    bool accepted;
};

// No items give an empty array, not null, so a row's V{} really sets an empty list.
VornArrayPtr list(const std::vector<const char*>& items)
{
    auto l = std::make_shared<VornArray>();
    for (const char* i : items) l->append(Variant(i));
    return l;
}

// Both lists have to pass. An empty list on the element stands for the root's, and "all" beats
// "none" in whichever order they come. Platforms are weighed only if the target names one, so
// "none" there does no harm otherwise; architectures are always weighed, and a target without
// architectures takes only an element whose list comes to "all".
TEST_F(Acceptance, TheRuleForPlatformsAndArchitectures)
{
    using V = std::vector<const char*>;
    // Worked cases: a target for i386 and x86_64 accepts an element listing x86_64, i386 and ppc,
    // since extra entries do no harm, but refuses one listing i386 alone. "Same As Parent" takes
    // the parent's list as it stands: an empty one does not fall back to the root's, and a
    // "Project Default" found there is not followed, so the last row fails although the root has
    // i386. When an element has both words, the root's list is used.
    const Row rows[] = {
        {"empty lists take the root's", V{"Mac OS X"}, V{"i386"}, V{}, V{}, V{}, V{}, V{"Mac OS X"}, V{"i386"}, true},
        {"root's platform differs", V{"Apple iOS"}, V{"i386"}, V{}, V{}, V{}, V{}, V{"Mac OS X"}, V{"i386"}, false},
        {"root with no architectures", V{}, V{}, V{}, V{}, V{}, V{}, V{}, V{"i386"}, false},
        {"root's All passes any target", V{}, V{"All"}, V{}, V{}, V{}, V{"Project Default"}, V{}, V{}, true},
        {"target without platforms, element none", V{}, V{"all"}, V{}, V{}, V{"none"}, V{}, V{}, V{"i386"}, true},
        {"target without architectures", V{}, V{}, V{}, V{}, V{}, V{"i386"}, V{}, V{}, false},
        {"target without architectures, element all", V{}, V{}, V{}, V{}, V{}, V{"all"}, V{}, V{}, true},
        {"none in architectures excludes everywhere", V{}, V{}, V{}, V{}, V{}, V{"none"}, V{}, V{"i386"}, false},
        {"none in platforms excludes from a platform target", V{}, V{"all"}, V{}, V{}, V{"none"}, V{}, V{"Mac OS X"}, V{"i386"}, false},
        {"all before none", V{}, V{}, V{}, V{}, V{"all", "none"}, V{"none", "all"}, V{"Mac OS X"}, V{"i386"}, true},
        {"every target architecture must be listed", V{}, V{}, V{}, V{}, V{}, V{"x86_64", "i386", "ppc"}, V{}, V{"i386", "x86_64"}, true},
        {"one target architecture missing", V{}, V{}, V{}, V{}, V{}, V{"i386"}, V{}, V{"i386", "x86_64"}, false},
        {"only the target's first platform counts", V{}, V{"all"}, V{}, V{}, V{"Mac OS X"}, V{}, V{"Apple iOS", "Mac OS X"}, V{"i386"}, false},
        {"platforms compare ignoring case", V{}, V{"all"}, V{}, V{}, V{"mac os x"}, V{}, V{"Mac OS X"}, V{"i386"}, true},
        {"Same As Parent", V{}, V{}, V{"Apple iOS"}, V{"armv7"}, V{"Same As Parent"}, V{"Same As Parent"}, V{"Apple iOS"}, V{"armv7"}, true},
        {"Same As Parent with an empty parent list", V{"Apple iOS"}, V{"armv7"}, V{}, V{}, V{"Same As Parent"}, V{"armv7"}, V{"Apple iOS"}, V{"armv7"}, false},
        {"Project Default before Same As Parent", V{"Mac OS X"}, V{"i386"}, V{"Apple iOS"}, V{"armv7"}, V{"Same As Parent", "Project Default"}, V{}, V{"Mac OS X"}, V{"i386"}, true},
        {"deferral goes one level only", V{}, V{"i386"}, V{}, V{"Project Default"}, V{}, V{"Same As Parent"}, V{}, V{"i386"}, false},
    };
    for (const Row& row : rows) {
        // The root is shared by all rows, so both its lists are set each time, even to empty, or
        // the row before would leak into this one.
        root->setAttributeValuePrimitive("platforms", Variant(list(row.rootPlatforms)));
        root->setAttributeValuePrimitive("architectures", Variant(list(row.rootArchs)));
        auto parent = quietChild(*doc, root, "p" + std::to_string(serial), "Parent", "class");
        parent->setAttributeValuePrimitive("platforms", Variant(list(row.parentPlatforms)));
        parent->setAttributeValuePrimitive("architectures", Variant(list(row.parentArchs)));
        auto e = quietChild(*doc, parent, "e" + std::to_string(serial), "E", "method");
        e->setAttributeValuePrimitive("platforms", Variant(list(row.platforms)));
        e->setAttributeValuePrimitive("architectures", Variant(list(row.archs)));
        auto t = quietChild(*doc, root, "t" + std::to_string(serial++), "T", "target");
        t->setAttributeValuePrimitive("platforms", Variant(list(row.targetPlatforms)));
        t->setAttributeValuePrimitive("architectures", Variant(list(row.targetArchs)));
        EXPECT_EQ(VornCodeCore::acceptedByTarget(e, t, true), row.accepted) << row.what;
    }
}

TEST_F(Acceptance, DisconnectedHandlersAndDisabledClasses)
{
    auto cls = quietChild(*doc, root, "cls", "C", "class");
    auto t = target({}, {"i386"});
    // The entry matches the class's id ignoring case. It counts here only when the last argument
    // is true.
    t->disabledClassesForEditing()->append(Variant("CLS"));
    EXPECT_FALSE(VornCodeCore::acceptedByTarget(cls, t, true));
    EXPECT_TRUE(VornCodeCore::acceptedByTarget(cls, t, false));

    t->disabledClassesForEditing()->append(Variant(root->id()));
    EXPECT_FALSE(VornCodeCore::acceptedByTarget(root, t, false));

    auto m = quietChild(*doc, cls, "m", "m", "method");
    // The class around the method and the root are both disabled by now, yet the method passes: an
    // entry does not reach down to children.
    EXPECT_TRUE(VornCodeCore::acceptedByTarget(m, t, true));
    m->setAttributeValuePrimitive("disconnectedFromDefinition", Variant(true));
    // "all" would pass any target's architectures, so the refusal below comes from the
    // disconnected flag.
    m->setAttributeValuePrimitive("architectures", Variant(listOf({"all"})));
    EXPECT_FALSE(VornCodeCore::acceptedByTarget(m, t, false));
}

TEST_F(Acceptance, AFrameworkIsAcceptedOnlyWhenTheTargetIncludesItsPath)
{
    auto fwRoot = fw->root();
    auto t = target({}, {"i386"});
    EXPECT_FALSE(VornCodeCore::frameworkIsAcceptedByTarget(fwRoot, t));
    t->includedFrameworksForEditing()->append(Variant("/f/fwkit.FRAMEWORK"));
    EXPECT_TRUE(VornCodeCore::frameworkIsAcceptedByTarget(fwRoot, t));
    // Including the path is needed but not enough: the lists on the framework's root still apply,
    // and "none" refuses it.
    fwRoot->setAttributeValuePrimitive("architectures", Variant(listOf({"none"})));
    EXPECT_FALSE(VornCodeCore::frameworkIsAcceptedByTarget(fwRoot, t));
}

TEST_F(Acceptance, PlatformHas)
{
    struct PRow {
        const char* what;
        std::vector<const char*> rootList, parentList, own;
        const char* asked;
        bool onElement;  // false: asked of the root itself
        bool has;
        const char* type = "method";
    };
    using V = std::vector<const char*>;
    // "x" as the root's list matches no platform asked for, so a true answer in those rows must
    // come from the parent or the element's own list. An empty root list gives false when the root
    // itself is asked, but true for an element that falls back to it; an empty list reached
    // through "Parent" gives nothing. "Parent" does not end the search, as the element's other
    // entries are still tried.
    const PRow rows[] = {
        {"root with an empty list", V{}, V{}, V{}, "Mac OS X", false, false},
        {"empty list, root empty", V{}, V{}, V{}, "Mac OS X", true, true},
        {"empty list, root All", V{"All"}, V{}, V{}, "Apple iOS", true, true},
        {"empty list, root other", V{"Apple iOS"}, V{}, V{}, "Mac OS X", true, false},
        {"Project defers to the root", V{"Mac OS X"}, V{}, V{"Project"}, "Mac OS X", true, true},
        {"Parent holds it", V{"x"}, V{"Mac OS X"}, V{"Parent"}, "Mac OS X", true, true},
        {"Parent lacks it but the own list holds it", V{"x"}, V{"Mac OS X"}, V{"Parent", "Apple iOS"}, "Apple iOS", true, true},
        {"Parent with an empty list gives nothing", V{"x"}, V{}, V{"Parent"}, "Mac OS X", true, false},
        {"Module of a folder is the class", V{"x"}, V{"All"}, V{"Module"}, "Apple iOS", true, true, "folder"},
        {"a method is its own module", V{"x"}, V{"All"}, V{"Module"}, "Apple iOS", true, false},
        {"own All", V{"x"}, V{}, V{"All"}, "Mac OS X", true, true},
        {"own list ignores case", V{"x"}, V{}, V{"mac os x"}, "Mac OS X", true, true},
    };
    for (const PRow& row : rows) {
        root->setAttributeValuePrimitive("platforms", Variant(list(row.rootList)));
        auto parent = quietChild(*doc, root, "pp" + std::to_string(serial), "Parent", "class");
        parent->setAttributeValuePrimitive("platforms", Variant(list(row.parentList)));
        auto e = quietChild(*doc, parent, "pe" + std::to_string(serial++), "E", row.type);
        e->setAttributeValuePrimitive("platforms", Variant(list(row.own)));
        EXPECT_EQ((row.onElement ? e : root)->platformHas(row.asked), row.has) << row.what;
    }
}

TEST_F(Acceptance, PlatformListEdits)
{
    auto e = quietChild(*doc, root, "e", "E", "method");
    e->platformAdd("Mac OS X");
    e->platformAdd("MAC OS X");
    EXPECT_EQ(e->platformsForEditing()->count(), 1);

    struct MRow {
        std::vector<const char*> given;
        bool matches;
    };
    using V = std::vector<const char*>;
    // The element holds just "Mac OS X" here. A given list matches when it has the same entries
    // ignoring case, so an extra "x" spoils it; "any" matches with a second entry beside it but
    // not alone.
    for (const MRow& row : {MRow{V{"mac os x"}, true}, MRow{V{"Apple iOS"}, false}, MRow{V{"Mac OS X", "x"}, false},
                            MRow{V{"any", "x"}, true}, MRow{V{"any"}, false}, MRow{V{}, false}})
        EXPECT_EQ(e->platformMatches(*list(row.given)), row.matches) << row.given.size();

    auto t = target({"Mac OS X"}, {});
    EXPECT_TRUE(e->platformsAreForTarget(t));
    // Removing a platform that is not listed changes nothing; the next call removes the real entry
    // in spite of its case.
    e->platformRemove("Apple iOS");
    e->platformRemove("mac os x");
    EXPECT_EQ(e->platformsForEditing()->count(), 0);
    EXPECT_TRUE(e->platformMatches(VornArray()));
}

TEST_F(Acceptance, FirstSuperForTargetPrefersAnAcceptedFurtherSuperToTheBase)
{
    auto a = quietChild(*doc, root, "a", "A", "class");
    auto b = quietChild(*doc, root, "b", "B", "class");
    auto c = quietChild(*doc, root, "c", "C", "class");
    // The base is set first and still loses to the further super B, so the order of adding does
    // not decide. C is the fallback once the target disables B, and with both disabled the answer
    // is null.
    a->setSuperClassBaseNode(Variant(c));
    a->addSuperClass(Variant(b), false);
    EXPECT_EQ(a->firstSuperForTarget(nullptr), b);
    auto t = target({}, {"i386"});
    t->disabledClassesForEditing()->append(Variant("b"));
    EXPECT_EQ(a->firstSuperForTarget(t), c);
    t->disabledClassesForEditing()->append(Variant("c"));
    EXPECT_EQ(a->firstSuperForTarget(t), nullptr);
}

}  // namespace
} }  // namespace
