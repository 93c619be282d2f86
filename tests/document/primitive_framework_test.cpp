// The primitive framework Vorn ships: its definition is the table below, and the
// package under resources/frameworks must be exactly what the table builds. Run this
// test with VORN_WRITE_PRIMITIVE_FRAMEWORK=1 to write the package anew after changing
// the table. The ids are stored in every user project (as handler definitions), so an
// existing id must never change.

#include "catalogue_test_support.h"

#include <cstdlib>
#include <fstream>

#include "model/inheritance.h"

namespace { namespace VORN_UNITY_ID {
using namespace cataloguetest;

namespace {

const std::filesystem::path shippedFolder = VORN_SOURCE_DIR "/resources/frameworks";
const std::filesystem::path shippedPackage = shippedFolder / "Vorn Primitive Framework.vornproject";

struct TypeStructure {
    const char* kind;
    std::vector<const char*> members;
};

const std::vector<TypeStructure> typeStructures = {
    {"method", {"paramaters", "returnType", "code"}},
    {"classMethod", {"paramaters", "returnType", "code"}},
    {"action", {"paramaters", "returnType", "code"}},
    {"event", {"paramaters", "returnType", "code"}},
    {"property", {"dataType", "value"}},
    {"classProperty", {"dataType", "value"}},
    // No structure for "valueSetter": its values are "argument" children that whoever
    // makes the value setter adds (the value setter editor's "+", the palette's
    // commands), and the generated set-up statement joins every argument it finds; an
    // argument handed on by a structure would stand beside those as an empty extra value.
};

std::string structureId(const TypeStructure& s) { return std::string("vornPrimitive_") + s.kind; }
std::string memberId(const TypeStructure& s, const char* member) { return structureId(s) + "_" + member; }

ElementPtr addMember(Document& doc, const ElementPtr& parent, const std::string& id, const std::string& name,
                     const std::string& type)
{
    auto e = doc.newElementWithCustomID(id);
    e->setAttributeValuePrimitive("name", Variant(name));
    e->setAttributeValuePrimitive("type", Variant(type));
    parent->addChildElementPrimitive(e);
    return e;
}

// Builds the package from the table into package. The root has a fixed id too, so
// that the same table always writes the same file.
void buildPrimitiveFramework(const std::filesystem::path& package)
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "vornDocumentFormat";
    doc->file = package;
    ASSERT_TRUE(vorn::FileItem(package).createAsFolder());
    doc->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    auto root = doc->newElementWithCustomID("vornPrimitive_root");
    doc->addChildElementPrimitive(root);
    root->setAttributeValuePrimitive("name", Variant(primitiveFrameworkName));
    root->setAttributeValuePrimitive("type", Variant("Project"));
    root->setAttributeValuePrimitive("scope", Variant("g"));
    for (const auto& s : typeStructures) {
        auto structure = addMember(*doc, root, structureId(s), s.kind, "eleTypeStruct");
        structure->setAttributeValuePrimitive("scope", Variant("g"));
        for (const char* m : s.members) {
            auto member = addMember(*doc, structure, memberId(s, m), m, m);
            member->setAttributeValuePrimitive("role", Variant("definition"));
            member->setAttributeValuePrimitive("scope", Variant("pu"));
        }
    }
    ASSERT_TRUE(saveProject(*doc));
}

using vorn_test::readFile;

}  // namespace

class PrimitiveFramework : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        installFrameworkCatalogue();
    }
};

TEST_F(PrimitiveFramework, TheShippedPackageIsExactlyWhatItsDefinitionBuilds)
{
    TempDir dir;
    const auto built = dir.path / "Vorn Primitive Framework.vornproject";
    buildPrimitiveFramework(built);
    if (std::getenv("VORN_WRITE_PRIMITIVE_FRAMEWORK")) {
        std::filesystem::create_directories(shippedPackage / "Contents");
        for (const char* file : {"database.vdf", "Contents/PkgInfo"})
            std::filesystem::copy_file(built / file, shippedPackage / file,
                                       std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(readFile(shippedPackage / "database.vdf"), readFile(built / "database.vdf"));
}

TEST_F(PrimitiveFramework, LoadsAsThePrimitiveFrameworkWithAStructurePerKind)
{
    loadAFrameworkOrSDK(vorn::FileItem(shippedPackage), nullptr);
    ASSERT_TRUE(primitiveFramework);
    ASSERT_TRUE(primitiveFramework->root());
    EXPECT_EQ(primitiveFramework->root()->name(), "VornPrimitiveFramework");
    EXPECT_EQ(primitiveFramework->root()->childElementCount(), static_cast<std::int32_t>(typeStructures.size()));
    for (const auto& s : typeStructures) {
        auto structure = getElementTypeStructure(s.kind);
        ASSERT_TRUE(structure) << s.kind;
        EXPECT_EQ(structure->id(), structureId(s));
        std::vector<std::string> members;
        for (std::int32_t i = 0; i < structure->childElementCount(); ++i) {
            auto m = structure->childElement(i);
            members.push_back(m->name());
            EXPECT_EQ(m->id(), memberId(s, m->name().c_str()));
            EXPECT_EQ(m->role(), "definition");
            EXPECT_EQ(primitiveFramework->getElementByID(m->id()), m);
        }
        EXPECT_EQ(members, std::vector<std::string>(s.members.begin(), s.members.end())) << s.kind;
    }
    EXPECT_FALSE(getElementTypeStructure("class"));
}

TEST_F(PrimitiveFramework, ANewMethodGetsItsParametersReturnTypeAndCodeConnected)
{
    loadAFrameworkOrSDK(vorn::FileItem(shippedPackage), nullptr);
    ASSERT_TRUE(primitiveFramework);
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    setupNewFrameworkDocument(*doc);
    // Members are made the way the class browser makes them: role, kind and name
    // first, then the addition.
    auto method = doc->newElement();
    method->setRole("definition");
    method->setType("method");
    method->setName("run");
    doc->root()->addChildElement(method, true);
    ASSERT_EQ(method->childElementCount(), 3);
    for (const char* name : {"paramaters", "returnType", "code"}) {
        auto child = method->elementByName(name);
        ASSERT_TRUE(child) << name;
        EXPECT_FALSE(child->disconnectedFromDefinition()) << name;
        EXPECT_EQ(child->definition(), primitiveFramework->getElementByID("vornPrimitive_method_" + std::string(name)));
    }
}

TEST_F(PrimitiveFramework, ANewValueSetterHoldsOnlyTheArgumentsItsMakerAdds)
{
    loadAFrameworkOrSDK(vorn::FileItem(shippedPackage), nullptr);
    ASSERT_TRUE(primitiveFramework);
    EXPECT_FALSE(getElementTypeStructure("valueSetter"));
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    setupNewFrameworkDocument(*doc);
    auto window = doc->newElement();
    window->setRole("class");
    window->setType("class");
    window->setName("MyNSWindow1");
    doc->root()->addChildElement(window, true);
    // A window class's "setContentSize" with its one unnamed argument, made member by
    // member as the class-making commands make it.
    auto setter = doc->newElement();
    setter->setRole("definition");
    setter->setType("valueSetter");
    setter->setName("setContentSize");
    setter->setAttributeValue("setterScheme", Variant("Setter Method"));
    window->addChildElement(setter, true);
    EXPECT_EQ(setter->childElementCount(), 0);
    auto argument = doc->newElement();
    argument->setName("");
    argument->setRole("definition");
    argument->setType("argument");
    setter->addChildElement(argument, true);
    ASSERT_EQ(setter->childElementCount(), 1);
    EXPECT_EQ(setter->childElement(0), argument);
}

TEST_F(PrimitiveFramework, TheShippedFolderGivesFoundationAppKitAndCocoaAsObjectiveCFrameworks)
{
    RecordingSink sink;
    loadFrameworks(vorn::FileItem(shippedFolder), &sink);
    ASSERT_EQ(frameworks->count(), 4);
    const std::vector<std::string> names = {"AppKit", "Cocoa", "Foundation", "VornPrimitiveFramework"};
    for (std::int32_t i = 0; i < 3; ++i) {
        auto doc = frameworks->item(i).as<Document>();
        auto root = doc->root();
        EXPECT_EQ(root->name(), names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(root->attributeValue("frameworkType").toString(), "ObjC");
        EXPECT_EQ(root->attributeValue("frameworkPath").toString(), shellPath(shippedFolder / (names[i] + ".framework")));
        EXPECT_EQ(root->scope(), "g");
    }
    EXPECT_EQ(primitiveFramework, frameworks->item(3).as<Document>());
    auto foundation = frameworks->item(2).as<Document>();
    auto appKit = frameworks->item(0).as<Document>();
    // The full descriptions give the members and structures BASIC code uses.
    auto nsString = foundation->getElementByID("_fw_c_NSString");
    ASSERT_TRUE(nsString);
    EXPECT_TRUE(nsString->elementByName("stringWithFormat"));
    auto rect = foundation->root()->elementByName("NSRect");
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->type(), "structure");
    EXPECT_TRUE(rect->elementByName("origin"));
    auto redColor = appKit->getElementByID("_fw_c_NSColor")->elementByName("redColor");
    ASSERT_TRUE(redColor);
    EXPECT_EQ(redColor->type(), "classMethod");
    // With the GNUstep headers installed, the headers give the classes with their superclasses.
    if (std::filesystem::exists(shippedFolder / "AppKit.framework" / "Headers" / "NSButton.h")) {
        auto button = appKit->getElementByID("_fw_NSButton");
        ASSERT_TRUE(button);
        EXPECT_EQ(describe(button), "_fw_NSButton class NSButton <NSControl>");
        EXPECT_TRUE(foundation->getElementByID("_fw_NSString"));
    }
}
} }  // namespace
