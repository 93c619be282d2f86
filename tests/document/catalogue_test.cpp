/*
 * Exercises the catalogue held in the globals SDKes, frameworks and primitiveFramework by loading
 * SDK folders, bundles, BridgeSupport files and framework projects into it. loadSDKInformation
 * fills the first list; loadFrameworks and loadAFrameworkOrSDK fill the second and set
 * primitiveFramework when a project is loaded. The expected counts and indexes assume that a test
 * starts with empty lists, and they follow the order of loading. Failures are read from a
 * RecordingNotifier and progress from a RecordingSink, and the framework projects are written to
 * disk by the tests themselves. Later documents take over the registry of primitiveFramework, so
 * the order of loading also decides which ids they can find.
 */
#include "catalogue_test_support.h"

#include <fstream>

#include "foundation/vorn_array.h"
#include "model/inheritance.h"

namespace { namespace VORN_UNITY_ID {
using namespace cataloguetest;

namespace {

const std::filesystem::path data = VORN_TEST_DATA;

// The index must be in range, so the tests assert the number of SDKs before they use this.
std::string sdkValue(std::int32_t i, const char* key)
{
    return SDKes->item(i).as<vorn::Dictionary>()->value(Variant(key)).toString();
}

// A framework project in the value-text store whose root is named rootName and
// holds the given members as "name:type".
std::filesystem::path makeFrameworkProject(const std::filesystem::path& package, const std::string& rootName,
                                           const std::vector<std::pair<std::string, std::string>>& members)
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "vornDocumentFormat";
    // EXPECT is used because an ASSERT can't stand in a function that returns a value. A failure
    // is recorded and the function goes on.
    EXPECT_TRUE(createNewDocumentAt(*doc, package));
    auto root = doc->root();
    root->setAttributeValuePrimitive("name", Variant(rootName));
    for (const auto& [name, type] : members) {
        // The id is predictable so that tests can look members up: the root
        // "VornPrimitiveFramework" with the member "method" of type "eleTypeStruct" gives
        // "VornPrimitiveFramework_method_eleTypeStruct". The root's name goes in as spelled, case
        // included.
        auto e = doc->newElementWithCustomID(rootName + "_" + name + "_" + type);
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        root->addChildElementPrimitive(e);
    }
    // The document itself is dropped on return. The tests load the members again from the package,
    // so they have to be on disk by now.
    EXPECT_TRUE(saveProject(*doc));
    return package;
}

// The index is the position in loading order, counted from 0.
std::shared_ptr<Document> framework(std::int32_t i) { return frameworks->item(i).as<Document>(); }

bool listHas(const VornAppCore::VornArrayPtr& list, const char* value) { return list->hasObject(Variant(value)); }

}  // namespace

class SDKCatalogue : public CatalogueTest {};

TEST_F(SDKCatalogue, ScanningTheThreeFoldersListsEachSDKOnceWithItsShellPath)
{
    RecordingNotifier notifier;
    const std::vector<std::filesystem::path> folders = {
        data / "Developer/SDKs/",
        data / "Developer/Platforms/iPhoneOS.platform/Developer/SDKs/",
        data / "Developer/Platforms/iPhoneSimulator.platform/Developer/SDKs/",
    };
    // The second pass must add no SDK, because the ones already listed are recognised. The
    // failures do come again, which makes two messages in each pass and four in all.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& folder : folders) loadSDKInformation(vorn::FileItem(folder));

    ASSERT_EQ(SDKes->count(), 2);
    EXPECT_EQ(sdkValue(0, "CanonicalName"), "macosx10.6");
    EXPECT_EQ(sdkValue(0, "DisplayName"), "Mac OS X 10.6");
    // The stored path is the escaped form that shellPath gives, the same form in which isSDKLoaded
    // is asked.
    EXPECT_EQ(sdkValue(0, "path"), shellPath(data / "Developer/SDKs/MacOSX10.6.sdk"));
    EXPECT_TRUE(SDKes->item(0).as<vorn::Dictionary>()->value(Variant("DefaultProperties")).as<vorn::Dictionary>());
    EXPECT_FALSE(SDKes->item(0).as<vorn::Dictionary>()->hasKey(Variant("IsBaseSDK")));
    EXPECT_EQ(sdkValue(1, "CanonicalName"), "iphoneos4.0");

    // Per pass: the damaged plist and the missing simulator folder, each named.
    ASSERT_EQ(notifier.messages.size(), 4u);
    EXPECT_NE(notifier.messages[0].find("Broken.sdk/SDKSettings.plist"), std::string::npos) << notifier.messages[0];
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the text.
    EXPECT_EQ(notifier.messages[1].rfind("File Missing. You may need to reinstall Vorn Project or Apple's Developer Tools", 0),
              0u);
    EXPECT_NE(notifier.messages[1].find("iPhoneSimulator.platform"), std::string::npos);

    notifier.messages.clear();
    // With no folder at all the message stands alone, without a path, and the list stays as it
    // was.
    loadSDKInformation(std::nullopt);
    EXPECT_EQ(notifier.messages,
              std::vector<std::string>{"File Missing. You may need to reinstall Vorn Project or Apple's Developer Tools"});
    EXPECT_EQ(SDKes->count(), 2);
}

TEST_F(SDKCatalogue, AnSDKFolderWithoutSettingsIsNamedAndTheOthersStillLoad)
{
    TempDir dir;
    const auto sdks = dir.path / "SDKs";
    // The two good SDKs sort before and after the one without settings. If the scan stopped at the
    // failure, Z.sdk would be lost.
    for (const char* name : {"A.sdk", "Z.sdk"}) {
        std::filesystem::create_directories(sdks / name);
        vorn_test::writeFile(sdks / name / "SDKSettings.plist",
                             std::string("<plist><dict><key>CanonicalName</key><string>") + name + "</string></dict></plist>");
    }
    // The upper-case extension still marks an SDK folder, so the absence of its settings file is
    // worth a message.
    std::filesystem::create_directories(sdks / "Missing.SDK" / "System" / "Library");
    // A folder without the extension and a plain file with it are both passed over without a word,
    // as the single message expected below shows.
    std::filesystem::create_directories(sdks / "Plain folder");
    vorn_test::writeFile(sdks / "file.sdk", "a file, not an SDK folder");
    // The iOS folders of SDK folders that the build lays out on a machine without an iOS SDK.
    const auto emptyPlatform = dir.path / "Platforms/iPhoneOS.platform/Developer/SDKs/";
    std::filesystem::create_directories(emptyPlatform);

    RecordingNotifier notifier;
    loadSDKInformation(vorn::FileItem(sdks));
    // An empty folder is no error, whereas a folder that doesn't exist is reported.
    loadSDKInformation(vorn::FileItem(emptyPlatform));

    ASSERT_EQ(SDKes->count(), 2);
    EXPECT_EQ(sdkValue(0, "CanonicalName"), "A.sdk");
    EXPECT_EQ(sdkValue(1, "CanonicalName"), "Z.sdk");
    ASSERT_EQ(notifier.messages.size(), 1u) << ::testing::PrintToString(notifier.messages);
    EXPECT_NE(notifier.messages[0].find((sdks / "Missing.SDK" / "SDKSettings.plist").string()), std::string::npos)
        << notifier.messages[0];
    EXPECT_NE(notifier.messages[0].find("missing"), std::string::npos) << notifier.messages[0];
}

TEST_F(SDKCatalogue, LookupsCompareIgnoringCase)
{
    // Takes up the message about the damaged SDK in the test data, which is of no interest here.
    RecordingNotifier quiet;
    loadSDKInformation(vorn::FileItem(data / "Developer/SDKs/"));
    loadSDKInformation(vorn::FileItem(data / "Developer/Platforms/iPhoneOS.platform/Developer/SDKs/"));
    EXPECT_TRUE(isSDKLoaded(shellPath(data / "Developer/SDKs/MACOSX10.6.SDK")));
    EXPECT_FALSE(isSDKLoaded(shellPath(data / "Developer/SDKs/Other.sdk")));
    struct Case {
        const char* key;
        const char* value;
        const char* canonical;  // nullptr: no SDK
    };
    // A key the SDK doesn't have reads as empty text. Asking for "NoSuchKey" with an empty value
    // therefore matches the first SDK in the list, while the value "x" matches none.
    const std::vector<Case> cases = {
        {"CanonicalName", "IPHONEOS4.0", "iphoneos4.0"},
        {"CanonicalName", "macosx10.6", "macosx10.6"},
        {"CanonicalName", "macosx10.5", nullptr},
        {"NoSuchKey", "", "macosx10.6"},
        {"NoSuchKey", "x", nullptr},
    };
    for (const auto& c : cases) {
        auto sdk = getSDKWithAttValue(c.key, c.value);
        if (!c.canonical) {
            EXPECT_FALSE(sdk) << c.key << "=" << c.value;
        } else {
            ASSERT_TRUE(sdk) << c.key << "=" << c.value;
            EXPECT_EQ(sdk->value(Variant("CanonicalName")).toString(), c.canonical);
        }
    }
}

TEST(ShellPath, BlanksAndShellCharactersAreEscapedWithABackslash)
{
    // The doubled backslashes are C++ escapes: the second path comes out with a single backslash
    // before the blank. A backslash in the input is itself escaped, so one becomes two, and a path
    // with nothing to escape stays the same.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/Developer/SDKs/MacOSX10.6.sdk", "/Developer/SDKs/MacOSX10.6.sdk"},
        {"/Users/me/My Frameworks/A.framework", "/Users/me/My\\ Frameworks/A.framework"},
        {"/a/it's (new) & $x", "/a/it\\'s\\ \\(new\\)\\ \\&\\ \\$x"},
        {"/a\\b", "/a\\\\b"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(shellPath(in), out);
}

// Gives each test its own copy of the framework data, which it can damage or extend without
// touching the source. The copy gets one more item, a framework project that is generated here.
class FrameworkCatalogue : public CatalogueTest {
protected:
    TempDir dir;
    std::filesystem::path folder;
    void SetUp() override
    {
        CatalogueTest::SetUp();
        installFrameworkCatalogue();
        folder = dir.path / "Frameworks";
        // Links are copied as links, so the bundle keeps its Versions/Current link and a file
        // replaced under Versions/A is also the one seen through it.
        std::filesystem::copy(data / "Frameworks", folder,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
        // The name Zeta puts the project last in the folder, so the frameworks before it load
        // while there is no primitive framework yet. The member "event" has the type "method" and
        // serves as a decoy for the search for type structures.
        makeFrameworkProject(folder / "Zeta.vornproject", "VornPrimitiveFramework",
                             {{"method", "eleTypeStruct"}, {"property", "eleTypeStruct"}, {"event", "method"}});
    }
};

TEST_F(FrameworkCatalogue, AFolderLoadsBundleBridgeSupportAndProjectInNameOrder)
{
    RecordingSink sink;
    loadFrameworks(vorn::FileItem(folder), &sink);
    // Only the bundle is followed by "Done."; the BridgeSupport file and the project report just
    // their start. The two -1 values stand where an import gives its position and its last index.
    EXPECT_EQ(sink.reports, (std::vector<Report>{
                                {"", "Loading Framework: Alpha.framework", -1, -1},
                                {"", "Done.", -1, -1},
                                {"", "Loading Framework: Beta.bridgesupport", -1, -1},
                                {"", "Loading Framework: Zeta.vornproject", -1, -1},
                            }));
    ASSERT_EQ(frameworks->count(), 3);
    EXPECT_EQ(framework(0)->root()->name(), "Alpha");
    EXPECT_EQ(framework(1)->root()->name(), "Beta");
    EXPECT_EQ(framework(2)->root()->name(), "VornPrimitiveFramework");
    EXPECT_EQ(primitiveFramework, framework(2));

    // The bundle: headers first, then its full description found through Versions/Current.
    auto alpha = framework(0);
    auto root = alpha->root();
    EXPECT_EQ(root->attributeValue("frameworkPath").toString(), shellPath(folder / "Alpha.framework"));
    EXPECT_EQ(root->attributeValue("frameworkType").toString(), "ObjC");
    EXPECT_EQ(root->scope(), "g");
    EXPECT_TRUE(listHas(root->platformsForEditing(), "all"));
    EXPECT_TRUE(listHas(root->architecturesForEditing(), "all"));
    // The document's file is the plain path, while the frameworkPath attribute holds the escaped
    // one. The two differ as soon as the path contains a blank.
    EXPECT_EQ(alpha->file, folder / "Alpha.framework");
    EXPECT_FALSE(alpha->saveable);
    EXPECT_EQ(alpha->projectSaveType, "xml");
    std::vector<std::string> kinds;
    // Keeps only the ids. The class appears twice because the headers give it the id
    // "_fw_AlphaView" and the description "_fw_c_AlphaView", and the two are not merged.
    for (const auto& line : describeChildren(root)) kinds.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(kinds, (std::vector<std::string>{"_fw_AlphaView", "_fw_c_AlphaView", "__1"}));

    auto beta = framework(1);
    EXPECT_EQ(beta->root()->attributeValue("frameworkType").toString(), "ObjC");
    EXPECT_EQ(beta->root()->attributeValue("frameworkPath").toString(), "");
    EXPECT_EQ(beta->projectSaveType, "BridgeSupport");
    EXPECT_FALSE(beta->saveable);
    // With no file recorded, the catalogue has nothing by which to recognise this description when
    // it is loaded again.
    EXPECT_TRUE(beta->file.empty());
}

TEST_F(FrameworkCatalogue, ADamagedDescriptionIsNamedAndTheRestOfTheFolderStillLoads)
{
    // Sorts between Alpha.framework and Beta.bridgesupport, since a dot comes before the digit 2.
    // The bundle's own damaged description is therefore reported first and this file second.
    std::filesystem::copy_file(data / "bridgesupport" / "Broken.bridgesupport", folder / "Alpha2.bridgesupport");
    std::filesystem::copy_file(data / "bridgesupport" / "Broken.bridgesupport",
                               folder / "Alpha.framework" / "Versions" / "A" / "Resources" / "BridgeSupport" /
                                   "AlphaFull.bridgesupport",
                               std::filesystem::copy_options::overwrite_existing);
    RecordingNotifier notifier;
    loadFrameworks(vorn::FileItem(folder), nullptr);
    ASSERT_EQ(notifier.messages.size(), 2u) << ::testing::PrintToString(notifier.messages);
    EXPECT_NE(notifier.messages[0].find("AlphaFull.bridgesupport"), std::string::npos) << notifier.messages[0];
    EXPECT_NE(notifier.messages[1].find("Alpha2.bridgesupport"), std::string::npos) << notifier.messages[1];
    // A description that can't be read leaves no empty document in the list: Beta follows directly
    // on Alpha. The bundle itself stays, although its description failed.
    ASSERT_EQ(frameworks->count(), 3);
    // The bundle keeps what its headers gave.
    EXPECT_EQ(describeChildren(framework(0)->root()), std::vector<std::string>{"_fw_AlphaView class AlphaView <NSView>"});
    EXPECT_EQ(framework(1)->root()->name(), "Beta");
    EXPECT_EQ(primitiveFramework, framework(2));
}

TEST_F(FrameworkCatalogue, TheSameBundleLoadsOnceAndIsStillReported)
{
    RecordingSink sink;
    const vorn::FileItem bundle(folder / "Alpha.framework");
    loadAFrameworkOrSDK(bundle, &sink);
    loadAFrameworkOrSDK(bundle, &sink);
    // The same folder spelled with a dot, other case and a trailing slash. The comparison must see
    // through all three, or a second document would be added.
    loadAFrameworkOrSDK(vorn::FileItem(folder / "." / "ALPHA.framework" / ""), nullptr);
    ASSERT_EQ(frameworks->count(), 1);
    EXPECT_TRUE(isFrameworkLoaded(bundle));
    // The first two calls report two lines each, although only the first of them loads anything.
    // The third has no sink.
    EXPECT_EQ(sink.reports.size(), 4u);
    EXPECT_EQ(sink.reports[2].message, "Loading Framework: Alpha.framework");
    EXPECT_EQ(sink.reports[3].message, "Done.");
    // A BridgeSupport file has no file in the catalogue: read twice, it gives two documents.
    loadAFrameworkOrSDK(vorn::FileItem(folder / "Beta.bridgesupport"), nullptr);
    loadAFrameworkOrSDK(vorn::FileItem(folder / "Beta.bridgesupport"), nullptr);
    // One bundle and two documents from the same BridgeSupport file.
    EXPECT_EQ(frameworks->count(), 3);
    EXPECT_FALSE(isFrameworkLoaded(vorn::FileItem(folder / "Beta.bridgesupport")));
}

TEST_F(FrameworkCatalogue, AnSDKFolderLoadsTheBundlesOfItsFrameworksFolder)
{
    RecordingSink sink;
    const auto sdk = data / "Developer/Platforms/iPhoneOS.platform/Developer/SDKs/iPhoneOS4.0.sdk";
    loadAFrameworkOrSDK(vorn::FileItem(sdk), &sink);
    // On the second call the SDK announces itself, but its bundle is already loaded and is left
    // out of the report. Loaded directly, as in the test above, a known bundle is reported again.
    loadAFrameworkOrSDK(vorn::FileItem(sdk), &sink);
    ASSERT_EQ(frameworks->count(), 1);
    EXPECT_EQ(framework(0)->root()->name(), "UIKit");
    EXPECT_EQ(describeChildren(framework(0)->root()), std::vector<std::string>{"_fw_UIView class UIView <UIResponder>"});
    EXPECT_EQ(sink.reports.size(), 4u);  // each time: the SDK, then the bundle and "Done." or nothing
    EXPECT_EQ(sink.reports[0].message, "Loading Framework: iPhoneOS4.0.sdk");
    EXPECT_EQ(sink.reports[1].message, "Loading Framework: UIKit.framework");
    EXPECT_EQ(sink.reports[3].message, "Loading Framework: iPhoneOS4.0.sdk");

    // An SDK without System/Library/Frameworks only reports itself; other items are passed over silently.
    sink.reports.clear();
    loadAFrameworkOrSDK(vorn::FileItem(data / "Developer/SDKs/MacOSX10.6.sdk"), &sink);
    loadAFrameworkOrSDK(vorn::FileItem(folder / "Gamma.txt"), &sink);
    EXPECT_EQ(sink.reports, (std::vector<Report>{{"", "Loading Framework: MacOSX10.6.sdk", -1, -1}}));
    EXPECT_EQ(frameworks->count(), 1);
}

TEST_F(FrameworkCatalogue, AnSDKWhoseFrameworksFolderLinksBackIntoItselfIsEnteredOnce)
{
    const auto sdk = dir.path / "Loop.sdk";
    const auto frameworksFolder = sdk / "System/Library/Frameworks";
    std::filesystem::create_directories(frameworksFolder);
    std::filesystem::create_directory_symlink(folder / "Alpha.framework", frameworksFolder / "Alpha.framework");
    // The target is resolved from the folder that holds the link. Three steps up from
    // System/Library/Frameworks lead back to Loop.sdk, and the name Again.sdk makes the link look
    // like one more SDK to load.
    std::filesystem::create_directory_symlink("../../..", frameworksFolder / "Again.sdk");
    RecordingSink sink;
    loadAFrameworkOrSDK(vorn::FileItem(sdk), &sink);
    ASSERT_EQ(frameworks->count(), 1);
    EXPECT_EQ(framework(0)->root()->name(), "Alpha");
    // The link is announced but not entered. Otherwise Alpha.framework would be loaded from within
    // it, and further lines would follow "Again.sdk". It comes before Alpha because the items are
    // taken in name order.
    EXPECT_EQ(sink.reports, (std::vector<Report>{{"", "Loading Framework: Loop.sdk", -1, -1},
                                                 {"", "Loading Framework: Again.sdk", -1, -1},
                                                 {"", "Loading Framework: Alpha.framework", -1, -1},
                                                 {"", "Done.", -1, -1}}));
    // Loaded again later, the SDK is entered again (and finds its bundle loaded).
    loadAFrameworkOrSDK(vorn::FileItem(sdk), nullptr);
    EXPECT_EQ(frameworks->count(), 1);
}

TEST_F(FrameworkCatalogue, TypeStructuresAreTheEleTypeStructMembersOfThePrimitiveFramework)
{
    EXPECT_FALSE(getElementTypeStructure("method"));  // nothing loaded yet
    loadFrameworks(vorn::FileItem(folder), nullptr);
    // The name is compared ignoring case: "Method" finds the member stored as "method".
    auto method = getElementTypeStructure("Method");
    ASSERT_TRUE(method);
    EXPECT_EQ(method->parentElement(), primitiveFramework->root());
    EXPECT_EQ(method->type(), "eleTypeStruct");
    EXPECT_TRUE(getElementTypeStructure("property"));
    EXPECT_FALSE(getElementTypeStructure(""));
    EXPECT_FALSE(getElementTypeStructure("event"));  // named so, but of another kind
    EXPECT_FALSE(getElementTypeStructure("class"));
}

TEST_F(FrameworkCatalogue, NewDocumentsTakeOverThePrimitiveRegistryExceptThePrimitivePackageItself)
{
    loadFrameworks(vorn::FileItem(folder), nullptr);
    const std::string id = "VornPrimitiveFramework_method_eleTypeStruct";
    auto doc = std::make_shared<Document>();
    setupNewFrameworkDocument(*doc);
    // Both registries give the same element, so the new document shares it and holds no copy.
    EXPECT_EQ(doc->getElementByID(id), primitiveFramework->getElementByID(id));
    ASSERT_TRUE(doc->getElementByID(id));

    auto itself = std::make_shared<Document>();
    // The file's name alone, compared ignoring case, marks the primitive package; nothing exists
    // at this path. It must be set before the setup, which decides by it whether to take over the
    // registry.
    itself->file = dir.path / "vorn primitive framework.VORNPROJECT";
    setupNewFrameworkDocument(*itself);
    EXPECT_FALSE(itself->getElementByID(id));

    // Frameworks loaded after the primitive framework take over its registry too.
    loadAFrameworkOrSDK(vorn::FileItem(folder / "Beta.bridgesupport"), nullptr);
    // The folder gave the documents 0 to 2, so Beta, loaded once more, is number 3. This time the
    // primitive framework is already there. Alpha was loaded before Zeta and therefore lacks its
    // ids.
    EXPECT_TRUE(framework(3)->getElementByID(id));
    EXPECT_FALSE(framework(0)->getElementByID(id));  // loaded before it
}

TEST_F(FrameworkCatalogue, ImportingMergesEveryFrameworkOfThatNameLaterOnesWinning)
{
    makeFrameworkProject(dir.path / "One.vornproject", "Shared", {{"A", "class"}});
    // The root names differ only in case, so both documents match the same request. Their
    // generated ids differ, though: "Shared_A_class" here and "shared_A_class" there.
    makeFrameworkProject(dir.path / "Two.vornproject", "shared", {{"A", "class"}, {"B", "class"}});
    auto one = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*one, dir.path / "One.vornproject"));
    auto two = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*two, dir.path / "Two.vornproject"));
    // Both use the same id for A, so the later document's A must win.
    two->elementsByID->setValue("Shared_A_class", two->elementsByID->value("shared_A_class"));
    // The order of these two calls decides the outcome, since the framework later in the list
    // replaces an equal id from an earlier one.
    frameworks->append(Variant(one));
    frameworks->append(Variant(two));

    auto doc = std::make_shared<Document>();
    // The count shows that asking for a name no framework has leaves the registry untouched.
    const auto before = doc->elementsByID->count();
    importFramework(*doc, "Nobody");
    EXPECT_EQ(doc->elementsByID->count(), before);
    importFramework(*doc, "SHARED");
    auto a = doc->getElementByID("Shared_A_class");
    ASSERT_TRUE(a);
    // Both elements are called A, so the name can't tell them apart. The document an element
    // belongs to shows which of them won.
    EXPECT_EQ(a->mainDocument(), two);
    EXPECT_TRUE(doc->getElementByID("shared_B_class"));
}

TEST_F(FrameworkCatalogue, AFrameworkProjectThatCannotBeOpenedIsNotCatalogued)
{
    RecordingNotifier notifier;
    const auto broken = dir.path / "Broken.vornproject";
    std::filesystem::create_directories(broken);
    // The package folder exists and has the database file in it, so the failure comes from reading
    // the contents and not from a missing path.
    std::ofstream(broken / "database.db") << "this is not a database";
    loadAFrameworkOrSDK(vorn::FileItem(broken), nullptr);
    EXPECT_EQ(frameworks->count(), 0);
    EXPECT_FALSE(primitiveFramework);
    ASSERT_FALSE(notifier.messages.empty());

    // The application's opener is used when one is installed.
    std::vector<std::filesystem::path> opened;
    // Stands in for the normal opening of a project: it records the path and returns a new
    // document made in memory, without reading the package.
    setFrameworkProjectOpener([&](const std::filesystem::path& p) {
        opened.push_back(p);
        auto doc = std::make_shared<Document>();
        doc->projectSaveType = "xml";
        setupNewAsDocument(*doc);
        return doc;
    });
    loadAFrameworkOrSDK(vorn::FileItem(folder / "Zeta.vornproject"), nullptr);
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{folder / "Zeta.vornproject"});
    // The document the opener returned is catalogued and becomes the primitive framework. It has
    // index 0 because the broken project left nothing in the list.
    EXPECT_EQ(primitiveFramework, framework(0));
}
} }  // namespace
