/*
 * Imports BridgeSupport descriptions into fresh framework documents and checks the element tree,
 * the root's attributes, the progress reports and the messages that result. Most expectations
 * compare describeChildren, which gives a line of id, type and name for each child, so ids and
 * order are checked together with the content. The import writes straight into the document it is
 * handed and tells success by its return value, while progress goes to a sink that may be null and
 * failures go to a notifier. The last test imports nothing: it scans the selectors out of
 * installed headers and looks up there each method the shipped descriptions list.
 */
#include "catalogue_test_support.h"

#include "document/bridge_support_importer.h"

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>

#include "foundation/file_item.h"
#include "tests/foundation/temp_folder.h"

namespace { namespace VORN_UNITY_ID {
using namespace cataloguetest;

namespace {

// Gives the state an import starts from: a document that can't be saved, whose root is still
// called "Project" and has no children. The failure test relies on both to show that nothing was
// changed.
std::shared_ptr<Document> newFrameworkDocument()
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "BridgeSupport";
    doc->saveable = false;
    setupNewFrameworkDocument(*doc);
    return doc;
}

// The macro must expand to a string literal, because it is joined to the folder name at compile
// time. Whether the file exists is not checked, which the test of a missing file depends on.
vorn::FileItem fixture(const char* name) { return vorn::FileItem(std::string(VORN_TEST_DATA "/bridgesupport/") + name); }

}  // namespace

class BridgeSupportImport : public CatalogueTest {};

TEST_F(BridgeSupportImport, EveryEntryKindGivesItsElementsInFileOrder)
{
    auto doc = newFrameworkDocument();
    RecordingSink sink;
    ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture("Sample.bridgesupport"), *doc, &sink, false));
    auto root = doc->root();
    // Numbered ids come from one counter that runs through the whole document in reading order.
    // The constant and the enum take 0 and 1, the two methods inside the class 2 and 3, so the
    // structure gets 4, its fields 5 and 6, and the protocol's method 7. Classes and protocols
    // have ids made from their names and use up no number.
    EXPECT_EQ(describeChildren(root), (std::vector<std::string>{
                                          "__0 constant SampleVersionNumber",
                                          "__1 enum SampleModeOn",
                                          "_fw_c_SampleThing class SampleThing",
                                          "__4 structure SamplePoint",
                                          "_fw_ip_SampleDelegate informal_protocol SampleDelegate",
                                      }));
    auto thing = root->childElement(2);
    EXPECT_EQ(describeChildren(thing), (std::vector<std::string>{"__2 method setValue", "__3 classMethod count"}));
    // The element's name is the selector up to its first colon, so "setValue:forKey:" is listed as
    // setValue. The full selector survives only in this attribute.
    EXPECT_EQ(thing->childElement(0)->attributeValue("objCname").toString(), "setValue:forKey:");
    EXPECT_EQ(thing->childElement(1)->attributeValue("objCname").toString(), "count");
    EXPECT_EQ(thing->childElement(0)->scope(), "pu");
    EXPECT_EQ(objCname(thing), "SampleThing");
    EXPECT_FALSE(thing->attributeHas("objCname"));  // temporary, never stored
    EXPECT_EQ(describeChildren(root->childElement(3)),
              (std::vector<std::string>{"__5 structureField x", "__6 structureField y"}));
    auto protocol = root->childElement(4);
    EXPECT_EQ(objCname(protocol), "SampleDelegate");
    EXPECT_EQ(describeChildren(protocol), (std::vector<std::string>{"__7 method thingDidChange"}));
    // Scope depends on the level: direct children of the root get "g", methods of a class "pu",
    // and the fields of a structure none.
    for (std::int32_t i = 0; i < root->childElementCount(); ++i) EXPECT_EQ(root->childElement(i)->scope(), "g");
    EXPECT_EQ(root->childElement(3)->childElement(0)->scope(), "");

    // With the last argument false the import replaces the root's name, "Project" after the setup,
    // by the file's name without its extension.
    EXPECT_EQ(root->name(), "Sample");
    EXPECT_EQ(root->attributeValue("frameworkPath").toString(), "");
    EXPECT_EQ(root->attributeValue("frameworkType").toString(), "ObjC");
    EXPECT_EQ(root->scope(), "g");
    // Whatever the import does with these two flags while it runs, both must be off when it
    // returns, or the document would stay in that state for its later changes.
    EXPECT_FALSE(doc->disableSigChange);
    EXPECT_FALSE(doc->disableDocumentChanged);
    // Five entries at the top level are too few for a progress report, which first comes before
    // the tenth.
    EXPECT_TRUE(sink.reports.empty());
}

TEST_F(BridgeSupportImport, NamesAndFlagsAreMatchedIgnoringCaseAndARepeatedClassStandsOnce)
{
    auto doc = newFrameworkDocument();
    ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture("Cases.bridgesupport"), *doc, nullptr, false));
    auto root = doc->root();
    EXPECT_EQ(describeChildren(root), (std::vector<std::string>{"_fw_c_Shouting class Shouting",
                                                                "_fw_ip_Listener informal_protocol Listener"}));
    // All four methods hang under one element and are numbered 0 to 3 without a gap. Had a
    // repeated entry made its own element, the root would list a third child and "again" would be
    // missing here.
    EXPECT_EQ(describeChildren(root->childElement(0)),
              (std::vector<std::string>{"__0 classMethod loud", "__1 method quiet", "__2 method plain",
                                        "__3 method again"}));
}

TEST_F(BridgeSupportImport, ModuleMembersAreTheEntriesInFileOrderAndARepeatedClassIsListedOnce)
{
    // Describes a module's member list in the same form as describeChildren, so that the two
    // lists, which are reached through different calls, can be compared directly.
    const auto moduleMembers = [](const ElementPtr& module) {
        std::vector<std::string> out;
        for (std::int32_t i = 0; i < module->moduleChildCount(); ++i) out.push_back(describe(module->moduleChild(i)));
        return out;
    };
    auto doc = newFrameworkDocument();
    ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture("Cases.bridgesupport"), *doc, nullptr, false));
    auto root = doc->root();
    EXPECT_EQ(moduleMembers(root), describeChildren(root));
    auto shouting = root->childElement(0);
    EXPECT_EQ(moduleMembers(shouting), describeChildren(shouting));
    EXPECT_EQ(shouting->moduleChildCount(), 4);
    // Gives the element only when exactly one member has that type and name. None and several both
    // give null, so a member registered twice fails the comparisons below just as a lost one does.
    const auto found = [](const ElementPtr& module, const char* type, const char* name) {
        auto all = module->moduleElementGrid().getAllInCategoryWithName(type, name);
        return all->count() == 1 ? all->item(0).as<Element>() : nullptr;
    };
    EXPECT_EQ(found(root, "informal_protocol", "Listener"), root->childElement(1));
    EXPECT_EQ(found(shouting, "method", "again"), shouting->childElement(3));
    EXPECT_EQ(found(shouting, "classMethod", "loud"), shouting->childElement(0));

    // Members added by hand after the import come after those read.
    auto later = doc->newElementWithRelativeID();
    later->setAttributeValuePrimitive("name", Variant("later"));
    later->setAttributeValuePrimitive("type", Variant("method"));
    // Adding a child must also extend the module's member list: the count goes from 4 to 5, and
    // the new member stands at index 4, behind those the import registered.
    shouting->addChildElementPrimitive(later);
    EXPECT_EQ(shouting->moduleChildCount(), 5);
    EXPECT_EQ(shouting->moduleChild(4), later);
}

TEST_F(BridgeSupportImport, IgnoringClassesStillReadsInformalProtocols)
{
    auto doc = newFrameworkDocument();
    // The switch belongs to no single document but is shared by all imports, so it is set just
    // before the call and put back right after it.
    BridgeSupport::ignoreClasses = true;
    ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture("Sample.bridgesupport"), *doc, nullptr, false));
    BridgeSupport::ignoreClasses = false;
    std::vector<std::string> types;
    // Cuts off the id up to the first blank, so "__0 constant SampleVersionNumber" becomes
    // "constant SampleVersionNumber". The test then doesn't depend on how skipping a class shifts
    // the numbers of the entries after it.
    for (const auto& line : describeChildren(doc->root())) types.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(types, (std::vector<std::string>{"constant SampleVersionNumber", "enum SampleModeOn",
                                               "structure SamplePoint", "informal_protocol SampleDelegate"}));
}

TEST_F(BridgeSupportImport, SkippingInfoKeepsTheRootsIdentityButSetsScope)
{
    auto doc = newFrameworkDocument();
    auto root = doc->root();
    root->setAttributeValuePrimitive("name", Variant("Kept"));
    root->setAttributeValuePrimitive("frameworkPath", Variant("/x/Kept.framework"));
    root->setAttributeValuePrimitive("frameworkType", Variant("C"));
    // The last argument makes the import leave name, path and type alone. With false the same file
    // would give "Sample", an empty path and "ObjC", so each value set above differs from what
    // would overwrite it.
    ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture("Sample.bridgesupport"), *doc, nullptr, true));
    EXPECT_EQ(root->name(), "Kept");
    EXPECT_EQ(root->attributeValue("frameworkPath").toString(), "/x/Kept.framework");
    EXPECT_EQ(root->attributeValue("frameworkType").toString(), "C");
    EXPECT_EQ(root->scope(), "g");
}

TEST_F(BridgeSupportImport, OnlyADocumentThatCanBeSavedKeepsTheMarksOfWhatTheImportChanged)
{
    // A framework document is never saved: marks for its next save would only hold
    // memory. A project made from a description is saved, and needs them.
    for (const bool saveable : {false, true}) {
        auto doc = newFrameworkDocument();
        // Overrides the false that newFrameworkDocument has set. It has to happen before the
        // import, since that is when the marks are kept or dropped.
        doc->saveable = saveable;
        ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture("Sample.bridgesupport"), *doc, nullptr, false));
        // The document's collection of marks is empty exactly when the document can't be saved.
        // The tree is the same in both cases.
        EXPECT_EQ(doc->dirtyAtoms->empty(), !saveable) << saveable;
        EXPECT_EQ(describeChildren(doc->root()).size(), 5u) << saveable;
        // Only the document's collection is let go. The flag on the element itself stays set even
        // where nothing will be saved.
        EXPECT_TRUE(doc->root()->childElement(0)->dirty) << saveable;
    }
}

TEST_F(BridgeSupportImport, ProgressComesBeforeEveryTenthEntry)
{
    struct Case {
        const char* file;
        std::vector<Report> expected;
    };
    // A report holds the index of the entry about to be read and the last index, both counted from
    // 0. With 25 entries the last index is 24, and the tenth and twentieth entries have the
    // indexes 9 and 19. Nine entries end at index 8, so nothing is reported.
    const std::vector<Case> cases = {
        {"TwentyFive.bridgesupport", {{"", "", 9, 24}, {"", "", 19, 24}}},
        {"Nine.bridgesupport", {}},
    };
    for (const auto& c : cases) {
        auto doc = newFrameworkDocument();
        RecordingSink sink;
        ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture(c.file), *doc, &sink, false));
        EXPECT_EQ(sink.reports, c.expected) << c.file;
        // Without a sink the import is the same, only silent.
        auto silent = newFrameworkDocument();
        ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture(c.file), *silent, nullptr, false));
        EXPECT_EQ(silent->root()->childElementCount(), doc->root()->childElementCount());
    }
}

TEST_F(BridgeSupportImport, AnUnreadableFileIsReportedByNameAndChangesNothing)
{
    // Collects the messages of all the failing imports in this test. They pile up from case to
    // case, which is why the checks look at the last one.
    RecordingNotifier notifier;
    for (const char* name : {"Broken.bridgesupport", "Missing.bridgesupport"}) {
        auto doc = newFrameworkDocument();
        EXPECT_FALSE(BridgeSupport::importBridgeSupport(fixture(name), *doc, nullptr, false));
        EXPECT_EQ(doc->root()->name(), "Project");
        EXPECT_EQ(doc->root()->childElementCount(), 0);
        // The flag must be released on the failing way out as well, not only after a complete
        // import.
        EXPECT_FALSE(doc->disableSigChange);
        ASSERT_FALSE(notifier.messages.empty());
        EXPECT_NE(notifier.messages.back().find(name), std::string::npos) << notifier.messages.back();
    }
    // What is no regular file, or is past the read limit, is refused by kind before it is
    // opened: a pipe would block the import, a device would read on for ever.
    vorn_test::TempFolder scratch;
    const std::filesystem::path huge = scratch.path / "huge";
    std::ofstream(huge) << "";
    // One byte past the limit is the smallest size that has to be refused.
    std::filesystem::resize_file(huge, vorn::FileItem::maxReadLength + 1);  // sparse: takes no room
    // Each case pairs a phrase the message must contain with a function that creates the item at a
    // given path. The device and the oversized file are reached through symbolic links, so the
    // kind and size of the link's target must count, not those of the link.
    const struct {
        const char* why;
        std::function<void(const std::filesystem::path&)> make;
    } hostile[] = {
        {"it is a folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p); }},
        {"it is a pipe, not a regular file", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"it is a device, not a regular file",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
        {"larger than 1 GB", [&](const std::filesystem::path& p) { std::filesystem::create_symlink(huge, p); }},
    };
    int n = 0;
    for (const auto& h : hostile) {
        // Gives F1 to F4, so the cases don't collide in the shared folder. The extension is the
        // right one each time, which leaves the kind or size of the item as the ground for
        // refusal.
        const std::filesystem::path file = scratch.path / ("F" + std::to_string(++n) + ".bridgesupport");
        h.make(file);
        auto doc = newFrameworkDocument();
        EXPECT_FALSE(BridgeSupport::importBridgeSupport(vorn::FileItem(file), *doc, nullptr, false)) << h.why;
        EXPECT_EQ(doc->root()->childElementCount(), 0);
        ASSERT_FALSE(notifier.messages.empty());
        // The message quotes the full path and then gives the reason, which the next check looks
        // for.
        EXPECT_NE(notifier.messages.back().find("\"" + file.string() + "\" could not be read: "), std::string::npos)
            << notifier.messages.back();
        EXPECT_NE(notifier.messages.back().find(h.why), std::string::npos) << notifier.messages.back();
    }

    // No file at all is no import and no message.
    notifier.messages.clear();
    auto doc = newFrameworkDocument();
    // An empty FileItem counts as success, unlike a path whose file is missing, which returned
    // false above.
    EXPECT_TRUE(BridgeSupport::importBridgeSupport(vorn::FileItem(), *doc, nullptr, false));
    EXPECT_TRUE(notifier.messages.empty());
}

TEST_F(BridgeSupportImport, AnElementOfAnotherDocumentIsNeverTakenOver)
{
    // A framework document shares the primitive framework's registry; an id found
    // there belongs to the other document and must stay where it is.
    auto other = newFrameworkDocument();
    auto foreign = other->newElementWithCustomID("_fw_c_SampleThing");
    other->root()->addChildElementPrimitive(foreign);
    foreign->setAttributeValuePrimitive("name", Variant("Foreign"));
    auto doc = newFrameworkDocument();
    // Plants the foreign element under the very id the import builds for the class SampleThing. A
    // lookup by id alone would find it and take it for the document's own.
    doc->elementsByID->setValue("_fw_c_SampleThing", foreign);
    ASSERT_TRUE(BridgeSupport::importBridgeSupport(fixture("Sample.bridgesupport"), *doc, nullptr, false));
    EXPECT_EQ(foreign->name(), "Foreign");
    EXPECT_EQ(foreign->parentElement(), other->root());
    auto own = doc->root()->childElement(2);
    // The import has to make its own element with the same id, and the class's two methods must
    // land in that one. The foreign element keeps its name and its parent.
    EXPECT_NE(own, foreign);
    EXPECT_EQ(own->id(), "_fw_c_SampleThing");
    EXPECT_EQ(own->childElementCount(), 2);
}

namespace {

// The selectors the headers of a folder declare, each after its kind ("+" or "-"):
// "+setWithArray:", "-scanString:intoString:".
std::set<std::string> declaredSelectors(const std::filesystem::path& headers)
{
    // Reads the text with one index that the lambdas below share and move forward. It works by
    // layout rather than by a full parse: a declaration is recognised by a plus or minus in the
    // first column.
    std::set<std::string> selectors;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // have for bytes outside ASCII.
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const auto& entry : std::filesystem::directory_iterator(headers)) {
        // Only files directly in the folder are read; directory_iterator doesn't descend into
        // subfolders.
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t i = 0;
        auto skipBlanks = [&] {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        };
        auto skipParenthesis = [&] {
            if (i >= text.size() || text[i] != '(') return;
            // Counts the depth so that a type with inner parentheses is skipped as a whole. For
            // "(void (*)(int))" the depth goes 1, 2, 1, 2, 1, 0, and the loop stops on the last
            // parenthesis.
            for (int depth = 0; i < text.size(); ++i) {
                depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
                if (depth == 0) break;
            }
            ++i;
        };
        // Gives an empty string, and leaves the index alone, when no name starts here. The callers
        // take that as the end of the selector.
        auto readName = [&] {
            const std::size_t start = i;
            while (i < text.size() && isName(text[i])) ++i;
            return text.substr(start, i - start);
        };
        for (; i < text.size(); ++i) {
            // A declaration starts a line with its kind.
            if ((text[i] != '-' && text[i] != '+') || (i > 0 && text[i - 1] != '\n')) continue;
            const char kind = text[i++];
            skipBlanks();
            skipParenthesis();
            skipBlanks();
            std::string selector = readName();
            // A plus or minus with no name behind it, such as a line of dashes, declares nothing.
            if (selector.empty()) continue;
            skipBlanks();
            if (i < text.size() && text[i] == ':') {
                selector += ':';
                // Each round starts on a colon and takes one argument, then perhaps another label.
                // In "-(BOOL)scanString:(NSString*)s intoString:(NSString**)p;" the first round
                // skips the type and s and finds intoString before a colon. The second skips the
                // type and p, meets the semicolon and ends, leaving "scanString:intoString:".
                while (true) {
                    ++i;
                    skipBlanks();
                    skipParenthesis();
                    skipBlanks();
                    readName();  // the argument
                    skipBlanks();
                    const std::size_t part = i;
                    const std::string next = readName();
                    skipBlanks();
                    // A word with no colon after it is not a label but something that follows the
                    // declaration, so the index goes back to where that word began.
                    if (next.empty() || i >= text.size() || text[i] != ':') {
                        i = part;
                        break;
                    }
                    selector += next + ':';
                }
            }
            // The class is not recorded, so a selector declared anywhere in the folder's headers
            // satisfies the check for each class that lists it.
            selectors.insert(std::string(1, kind) + selector);
        }
    }
    return selectors;
}

}  // namespace

// A message the description lists is taken at its word, its labels checked against the
// call: every one must be a message the framework's headers declare.
TEST(ShippedFrameworkDescriptions, ListOnlyMessagesTheirHeadersDeclare)
{
    const std::filesystem::path frameworks = std::filesystem::path(VORN_SOURCE_DIR) / "resources" / "frameworks";
    for (const char* name : {"Foundation", "AppKit"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path bundle = frameworks / (std::string(name) + ".framework");
        // The skip ends the whole test, not just this round of the loop.
        if (!std::filesystem::is_directory(bundle / "Headers")) GTEST_SKIP() << "GNUstep's headers are not installed";
        const std::set<std::string> declared = declaredSelectors(bundle / "Headers");
        // Shows that the scan found real declarations before the description is measured against
        // them. Otherwise an empty set would make each listed method look undeclared.
        ASSERT_TRUE(declared.count("-init") || declared.count("-isFlipped")) << "no declarations were read";
        pugi::xml_document description;
        ASSERT_TRUE(description.load_file(
            (bundle / "Resources" / "BridgeSupport" / (std::string(name) + "Full.bridgesupport")).c_str()));
        int listed = 0;
        // In pugixml a missing child gives an empty node whose children are an empty range. A
        // description without "signatures" would pass this loop silently, and the count after it
        // catches that.
        for (const pugi::xml_node& cls : description.child("signatures").children("class")) {
            for (const pugi::xml_node& method : cls.children("method")) {
                // Only the exact text "true" makes a class method. A missing attribute reads as an
                // empty string and so means an instance method.
                const bool ofClass = std::string(method.attribute("class_method").as_string()) == "true";
                const std::string selector = (ofClass ? "+" : "-") + std::string(method.attribute("selector").as_string());
                EXPECT_TRUE(declared.count(selector)) << cls.attribute("name").as_string() << " " << selector;
                ++listed;
            }
        }
        EXPECT_GT(listed, 0);
    }
}
} }  // namespace
