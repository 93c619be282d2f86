/*
 * Checks which picture name getSize16IconForElement gives an element: first from its file, type
 * and role, then from the superclasses it reaches through its links. The elements hang under the
 * project root of the inheritance fixture, while the known superclasses are added to its framework
 * document and named from the project by weak links.
 */
#include <gtest/gtest.h>

#include "inheritance_fixture.h"
#include "model/element_icons.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

struct Icons : ::testing::Test, ProjectFixture {
    // Ids must differ even though the rows reuse the name "e", so the counter gives "i0", "i1" and
    // so on.
    int serial = 0;
    ElementPtr make(const std::string& name, const std::string& type, const std::string& role = "")
    {
        return quietChild(*doc, root, "i" + std::to_string(serial++), name, type, role);
    }
};

TEST_F(Icons, ByFileKindAndRole)
{
    struct Row {
        const char* type;
        const char* role;
        const char* file;
        const char* picture;
    };
    // A .nib or .xib file decides before the type does, whatever its letter case. The same
    // classes.m gives study16 for a file but an empty name for a class. The "_def" picture needs
    // the role "definition".
    const Row rows[] = {
        {"file", "", "/p/Main.XIB", "nib_16"},
        {"class", "", "/p/Main.nib", "nib_16"},
        {"folder", "", "/p/Resources", "folder_16"},
        {"file", "", "/p/classes.m", "study16"},
        {"class", "", "/p/classes.m", ""},
        {"action", "", "", "linkCursor"},
        {"valueSetter", "definition", "", "valueSetter_def_16"},
        {"valuesetter", "handler", "", "valueSetter_16"},
        {"group", "", "", "folder_16"},
        {"folder", "", "", "folder_16"},
        {"Project", "", "", "VornProject16"},
        {"property", "", "", "genericobject_small"},
        {"method", "", "", "study16"},
        {"event", "", "", "study16"},
        {"getter", "", "", "study16"},
        {"setter", "", "", "study16"},
        {"target", "", "", "XcodeGenericTarget"},
        {"classMethod", "", "", "blue_box_small"},
        {"structure", "", "", "blue_box_small"},
        {"", "", "", "blue_box_small"},
    };
    for (const Row& row : rows) {
        auto e = make("e", row.type, row.role);
        e->file = row.file;
        EXPECT_EQ(getSize16IconForElement(e), row.picture) << row.type << " " << row.file;
    }
    EXPECT_EQ(getSize16IconForElement(nullptr), "");
}

TEST_F(Icons, ClassesAndObjectsShowTheirNearestKnownSuperclass)
{
    // NSObject is already in the fixture's framework. "Unknown" is left out, so its link finds no
    // class and the default picture remains.
    for (const char* name : {"NSWindow", "NSMenu", "NSMenuItem", "UIView"}) quietChild(*fw, fw->root(), name, name, "class");
    struct Row {
        const char* super;
        const char* picture;
    };
    for (const Row& row : {Row{"NSWindow", "window_16"}, Row{"NSMenu", "menu_16"}, Row{"nsmenuitem", "menuitem_16"},
                           Row{"UIView", "sub_view_16"}, Row{"NSObject", "blue_box_small"}, Row{"Unknown", "blue_box_small"}}) {
        auto direct = make("Direct", "object");
        direct->addSuperClass(Variant(weakLink(row.super)), false);
        // Holds the element itself instead of a name, so the search takes two steps: Indirect to
        // Direct, then Direct to NSWindow, giving window_16.
        auto indirect = make("Indirect", "class");
        indirect->addSuperClass(Variant(direct), false);
        EXPECT_EQ(getSize16IconForElement(direct), row.picture) << row.super;
        EXPECT_EQ(getSize16IconForElement(indirect), row.picture) << row.super;
    }
    EXPECT_EQ(getSize16IconForElement(make("Plain", "class")), "blue_box_small");

    // The class's own links come first.
    auto both = make("Both", "class");
    both->addSuperClass(Variant(weakLink("NSMenu")), false);
    auto window = make("MyWindow", "class");
    window->addSuperClass(Variant(weakLink("NSWindow")), false);
    both->addSuperClass(Variant(window), false);
    EXPECT_EQ(getSize16IconForElement(both), "menu_16");
}

}  // namespace
} }  // namespace
