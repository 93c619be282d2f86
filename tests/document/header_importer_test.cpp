/*
 * Checks how Objective-C header text becomes a flat list of class, category and protocol elements
 * under a document's root. Some tests pass text straight to the parser; the others import a bundle
 * folder, which adds the choice of files, their order, progress reports and messages about headers
 * that cannot be read. Results are compared as one line of text for each element, in document
 * order, so a wrong order fails as surely as a missing element. The installed GNUstep headers and
 * random text serve as wider input.
 */
#include "catalogue_test_support.h"

#include <fstream>

#include "document/objc_header_importer.h"

namespace { namespace VORN_UNITY_ID {
using namespace cataloguetest;

namespace {

// The parser's constructor does the whole scan and puts what it finds into the document, so
// nothing is called on the parser afterwards. The document must be set up first.
std::shared_ptr<Document> scan(const std::string& text)
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = "xml";
    setupNewFrameworkDocument(*doc);
    ObjectiveCFileImporter::ObjectiveCHeaderParcer parser(*doc, text);
    return doc;
}

}  // namespace

class HeaderImport : public CatalogueTest {};

// A class runs to the next @end, and declarations before that are skipped. In the case with A,
// Hidden and B, Hidden lies inside A, its @end closes A, and B is found again. Open has no @end
// and so swallows all that follows. Repeats collapse into one element: two categories of NSView
// share the id _fw_NSView_category, which leaves out the category's own name, and Twice appears
// once.
TEST_F(HeaderImport, DeclarationsAtLineStartsBecomeClassesCategoriesAndProtocols)
{
    struct Case {
        const char* text;
        // A line reads id, type, name and, in angle brackets, the superclass. For a protocol the
        // brackets hold the name after its colon. Protocols adopted in angle brackets are not
        // listed, so NSView : NSResponder <NSAnimatablePropertyContainer> ends in <NSResponder>.
        std::vector<std::string> expected;
    };
    // For GS_GENERIC_CLASS the first argument is the name, both for the class and its superclass,
    // and the declaration may run over several lines. A plain declaration may not: Plain has its
    // colon on the next line and gets no superclass. Type parameters are skipped as a balanced
    // group, so the colon and inner brackets in NSDictionary<KeyType : id<NSCopying>, ObjectType>
    // do not hide NSObject after them. Broken never closes its bracket and keeps only its name.
    // Macros may stand before the keyword, but a comment, an expression or a longer word such as
    // @interfaces gives nothing.
    const std::vector<Case> cases = {
        {"@interface NSView : NSResponder <NSAnimatablePropertyContainer>\n@end\n",
         {"_fw_NSView class NSView <NSResponder>"}},
        {"@interface NSObject <NSObject>\n@end\n", {"_fw_NSObject class NSObject"}},
        {"@interface NSView (NSKeyboardUI)\n@end\n@interface NSView(NSClipViewSuperview)\n@end\n",
         {"_fw_NSView_category class_category NSView"}},
        {"@protocol NSCoding;\n@protocol NSCoding\n- (void) x;\n@end\n", {"_fw_protocol_NSCoding protocol NSCoding"}},
        {"@protocol NSSecureCoding : NSCoding\n@end\n", {"_fw_protocol_NSSecureCoding protocol NSSecureCoding <NSCoding>"}},
        {"UIKIT_EXTERN_CLASS @interface UIView : UIResponder\n@end\n", {"_fw_UIView class UIView <UIResponder>"}},
        {"@class NSString;\n@end\n", {}},
        {"@INTERFACE Loud : NSObject\n@END\n@Protocol Quiet\n", {"_fw_Loud class Loud <NSObject>", "_fw_protocol_Quiet protocol Quiet"}},
        {"@interface A : NSObject\n@property (assign) id x;\n@interface Hidden : NSObject\n- (void) y;\n@end\n"
         "@interface B : A\n@end\n",
         {"_fw_A class A <NSObject>", "_fw_B class B <A>"}},
        {"@interface Open : NSObject\n- (void) y;\n@interface Swallowed : NSObject\n", {"_fw_Open class Open <NSObject>"}},
        {"  @interface Indented : NSObject\n@end\n@interface Seen : NSObject\n  @interface NotSeen\n@end\n",
         {"_fw_Indented class Indented <NSObject>", "_fw_Seen class Seen <NSObject>"}},
        {"@interface CR : NSObject\r@end\r@interface Missed : NSObject\r@end\r", {"_fw_CR class CR <NSObject>"}},
        {"@interface GS_GENERIC_CLASS(NSMutableArray, ElementT) : GS_GENERIC_CLASS(NSArray, ElementT)\n@end\n",
         {"_fw_NSMutableArray class NSMutableArray <NSArray>"}},
        {"@interface GS_GENERIC_CLASS(NSDictionary,\n  KeyT:id<NSCopying>, ValT)\n  : NSObject <NSCoding>\n+ (id) d;\n@end\n"
         "@interface GS_GENERIC_CLASS(NSCountedSet, ElementT) :\n  GS_GENERIC_CLASS(NSMutableSet, ElementT)\n@end\n",
         {"_fw_NSDictionary class NSDictionary <NSObject>", "_fw_NSCountedSet class NSCountedSet <NSMutableSet>"}},
        {"@interface GS_GENERIC_CLASS(NSMapTable, K, V)\n- (void) x;\n@end\n@interface Plain\n  : NSObject\n@end\n"
         "@interface GS_GENERIC_CLASS(NSSet, E)\n\n@end\n@protocol Seen\n",
         {"_fw_NSMapTable class NSMapTable", "_fw_Plain class Plain", "_fw_NSSet class NSSet",
          "_fw_protocol_Seen protocol Seen"}},
        {"API_AVAILABLE(macos(10.13)) @interface NSLayoutManager : NSObject <NSSecureCoding>\n@end\n"
         "SK_EXPORT @interface SKNode : NSResponder\n@end\n"
         "API_DEPRECATED(\"Use NSText\", macos(10.0,10.14)) @protocol NSOldDelegate <NSObject>\n@end\n"
         "NS_SWIFT_UI_ACTOR\n@interface NSShadow : NSObject\n@end\n",
         {"_fw_NSLayoutManager class NSLayoutManager <NSObject>", "_fw_SKNode class SKNode <NSResponder>",
          "_fw_protocol_NSOldDelegate protocol NSOldDelegate", "_fw_NSShadow class NSShadow <NSObject>"}},
        {"MACRO // @interface InComment : NSObject\nX = @protocol(P);\nfoo(@interface)\nNS_X @interfaces Q\n", {}},
        {"@interface NSArray<__covariant ObjectType> : NSObject <NSCopying>\n@end\n"
         "@interface NSMutableArray<ObjectType> : NSArray<ObjectType>\n@end\n"
         "@interface NSArray<ObjectType> (NSExtendedArray)\n@end\n"
         "@interface NSDictionary<KeyType : id<NSCopying>, ObjectType> : NSObject\n@end\n"
         "@interface Broken<T : NSObject\n@end\n",
         {"_fw_NSArray class NSArray <NSObject>", "_fw_NSMutableArray class NSMutableArray <NSArray>",
          "_fw_NSArray_category class_category NSArray", "_fw_NSDictionary class NSDictionary <NSObject>",
          "_fw_Broken class Broken"}},
        // Type parameters after a blank, as the SDK's own Foundation writes some.
        {"@interface NSCache <KeyType, ObjectType> : NSObject {\n}\n@end\n"
         "@interface NSMapTable\t<KeyType, ObjectType> (Extras)\n@end\n",
         {"_fw_NSCache class NSCache <NSObject>", "_fw_NSMapTable_category class_category NSMapTable"}},
        {"@interface\n@end\n@interface : NSObject\n@end\n", {}},
        {"@interface Twice : NSObject\n@end\n@interface Twice : NSObject\n@end\n", {"_fw_Twice class Twice <NSObject>"}},
        {"", {}},
        {"@", {}},
        {"@interface", {}},
    };
    for (const auto& c : cases) {
        auto doc = scan(c.text);
        EXPECT_EQ(describeChildren(doc->root()), c.expected) << c.text;
        for (std::int32_t i = 0; i < doc->root()->childElementCount(); ++i) {
            auto e = doc->root()->childElement(i);
            EXPECT_EQ(e->scope(), "g");
            // The name is answered although no objCname attribute is stored, as the next check
            // shows, so it must come from the element's own name.
            EXPECT_EQ(objCname(e), e->name());
            EXPECT_FALSE(e->attributeHas("objCname"));
        }
    }
}

// The expected list follows the names of the headers and, within a header, the order of its text.
// It must not depend on the order in which the file system lists the folder.
TEST_F(HeaderImport, ABundleGivesADocumentNamedAfterItWithHeadersInNameOrder)
{
    RecordingSink sink;
    auto doc = ObjectiveCFileImporter::importFrameworkHeaders(
        vorn::FileItem(VORN_TEST_DATA "/headers/Fixture.framework"), &sink);
    ASSERT_TRUE(doc && doc->root());
    EXPECT_EQ(doc->attributeValue("name").toString(), "Fixture");
    EXPECT_EQ(doc->root()->name(), "Fixture");
    EXPECT_EQ(doc->root()->type(), "Project");
    // An imported framework is a view of headers kept elsewhere, so its document is marked as not
    // to be saved.
    EXPECT_FALSE(doc->saveable);
    EXPECT_EQ(doc->projectSaveType, "xml");
    EXPECT_EQ(describeChildren(doc->root()), (std::vector<std::string>{
                                                 "_fw_CROnly class CROnly <NSObject>",
                                                 "_fw_protocol_NSCoding protocol NSCoding",
                                                 "_fw_NSView class NSView <NSResponder>",
                                                 "_fw_NSObject class NSObject",
                                                 "_fw_NSView_category class_category NSView",
                                                 "_fw_InsideProtocol class InsideProtocol <NSObject>",
                                                 "_fw_protocol_NSSecureCoding protocol NSSecureCoding <NSCoding>",
                                                 "_fw_UIView class UIView <UIResponder>",
                                                 "_fw_NSArray class NSArray <NSObject>",
                                                 "_fw_NSMutableArray class NSMutableArray <NSArray>",
                                                 "_fw_Unterminated class Unterminated <NSObject>",
                                             }));
    // The first report comes at item eleven, as the next test shows, and this bundle does not get
    // that far.
    EXPECT_TRUE(sink.reports.empty());
}

// Reports come ten items apart, starting at the eleventh; the next would be at 31, past the end.
// The notes must count as items, since 20 headers alone would never reach 21.
TEST_F(HeaderImport, ProgressComesAtItemsElevenAndTwentyOneCountingEveryItem)
{
    TempDir dir;
    const auto headers = dir.path / "Many.framework" / "Headers";
    std::filesystem::create_directories(headers);
    for (int i = 0; i < 25; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, i % 5 == 0 ? "note%02d.txt" : "H%02d.h", i);
        std::ofstream(headers / name) << "@interface C" << i << " : NSObject\n@end\n";
    }
    RecordingSink sink;
    auto doc = ObjectiveCFileImporter::importFrameworkHeaders(vorn::FileItem(dir.path / "Many.framework"), &sink);
    EXPECT_EQ(sink.reports, (std::vector<Report>{{"", "", 11, 25}, {"", "", 21, 25}}));
    // The five notes also contain an interface each, so a count of 20 shows that they were passed
    // over.
    EXPECT_EQ(doc->root()->childElementCount(), 20);
}

TEST_F(HeaderImport, AnUnreadableHeaderIsNamedAndTheOthersStillImport)
{
    TempDir dir;
    const auto headers = dir.path / "Partly.framework" / "Headers";
    // A folder whose name ends like a header's is skipped without a message, unlike the dangling
    // link below.
    std::filesystem::create_directories(headers / "Folder.h");
    std::ofstream(headers / "A.h") << "@interface A : NSObject\n@end\n";
    // The link's target does not exist, so the entry is listed in the folder but cannot be opened.
    std::filesystem::create_symlink(dir.path / "nowhere.h", headers / "B.h");
    std::ofstream(headers / "C.h") << "@interface C : A\n@end\n";

    // The notifier is not handed to the import, so it has to exist before the call to catch the
    // message.
    RecordingNotifier notifier;
    auto doc = ObjectiveCFileImporter::importFrameworkHeaders(vorn::FileItem(dir.path / "Partly.framework"), nullptr);
    // C.h comes after the unreadable B.h in name order, so its class shows that the import went
    // on.
    EXPECT_EQ(describeChildren(doc->root()), (std::vector<std::string>{"_fw_A class A <NSObject>", "_fw_C class C <A>"}));
    // One message for the bundle, naming the header that was left out and nothing else.
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_NE(notifier.messages[0].find((headers / "B.h").string()), std::string::npos) << notifier.messages[0];
    EXPECT_EQ(notifier.messages[0].find("A.h"), std::string::npos) << notifier.messages[0];
    EXPECT_EQ(notifier.messages[0].find("Folder.h"), std::string::npos) << notifier.messages[0];
}

// The bundle has no Headers folder at all. That counts as an empty result: the document still has
// its root and its name.
TEST_F(HeaderImport, AFolderWithoutHeadersGivesTheRootAlone)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path / "Empty.framework");
    auto doc = ObjectiveCFileImporter::importFrameworkHeaders(vorn::FileItem(dir.path / "Empty.framework"), nullptr);
    ASSERT_TRUE(doc->root());
    EXPECT_EQ(doc->root()->name(), "Empty");
    EXPECT_EQ(doc->root()->childElementCount(), 0);
}

TEST_F(HeaderImport, TheInstalledGNUstepHeadersGiveTheFamiliarClassesWithTheirSuperclasses)
{
    const std::filesystem::path system = "/usr/include/GNUstep";
    // These headers belong to the system the test runs on, so where they are missing the test is
    // skipped and does not fail.
    if (!std::filesystem::exists(system / "Foundation" / "NSString.h")) GTEST_SKIP() << "GNUstep headers not installed";
    TempDir dir;
    for (const char* framework : {"Foundation", "AppKit"}) {
        std::filesystem::create_directories(dir.path / (std::string(framework) + ".framework"));
        // Only the Headers folder is a link. The bundle folder is real and gives the document its
        // name, and the import has to follow the link to find the files.
        std::filesystem::create_directory_symlink(system / framework,
                                                  dir.path / (std::string(framework) + ".framework") / "Headers");
    }
    auto foundation = ObjectiveCFileImporter::importFrameworkHeaders(
        vorn::FileItem(dir.path / "Foundation.framework"), nullptr);
    auto appKit = ObjectiveCFileImporter::importFrameworkHeaders(vorn::FileItem(dir.path / "AppKit.framework"), nullptr);
    // Holds the document as well as the id, because the expected elements are spread over two
    // separate imports.
    struct Expect {
        std::shared_ptr<Document> doc;
        const char* id;
        const char* line;
    };
    const std::vector<Expect> expected = {
        {foundation, "_fw_NSString", "_fw_NSString class NSString <NSObject>"},
        {foundation, "_fw_NSMutableString", "_fw_NSMutableString class NSMutableString <NSString>"},
        {foundation, "_fw_NSArray", "_fw_NSArray class NSArray <NSObject>"},
        {foundation, "_fw_NSDictionary", "_fw_NSDictionary class NSDictionary <NSObject>"},
        {foundation, "_fw_NSMutableDictionary", "_fw_NSMutableDictionary class NSMutableDictionary <NSDictionary>"},
        {foundation, "_fw_NSCountedSet", "_fw_NSCountedSet class NSCountedSet <NSMutableSet>"},
        {foundation, "_fw_protocol_NSCoding", "_fw_protocol_NSCoding protocol NSCoding"},
        {appKit, "_fw_NSWindow", "_fw_NSWindow class NSWindow <NSResponder>"},
        {appKit, "_fw_NSButton", "_fw_NSButton class NSButton <NSControl>"},
        {appKit, "_fw_NSView", "_fw_NSView class NSView <NSResponder>"},
    };
    for (const auto& e : expected) {
        auto element = e.doc->getElementByID(e.id);
        // Stops at the first missing element, since the lines after it use the pointer.
        ASSERT_TRUE(element) << e.id;
        EXPECT_EQ(describe(element), e.line);
        // The tree is flat: a subclass hangs from the root and names its superclass only as text.
        EXPECT_EQ(element->parentElement(), e.doc->root());
    }
    // A loose lower bound, as the exact number depends on the installed headers. It catches a scan
    // that gives up after the first few files.
    EXPECT_GT(foundation->root()->childElementCount(), 100);
    EXPECT_GT(appKit->root()->childElementCount(), 100);
}

// The check is mainly that the scan returns, whatever the text. Elements it does find must still
// have a name and hang from the root.
TEST_F(HeaderImport, ArbitraryBytesAreScannedToTheEndWithoutHarm)
{
    // A fixed seed makes all 300 texts the same on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    // Characters are drawn one at a time, so the keywords mostly fall apart into loose letters
    // among brackets, separators and line ends. The last two lie outside printable ASCII, and the
    // final one is negative where char is signed.
    const std::string alphabet = "@interface protocol end UIKIT_EXTERN_CLASS GS_GENERIC_CLASS :;()<>,\n\r\t \x01\xff";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // Lengths run from 0 to 199, so an empty text can occur as well.
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        auto doc = scan(text);
        for (std::int32_t i = 0; i < doc->root()->childElementCount(); ++i) {
            auto e = doc->root()->childElement(i);
            EXPECT_FALSE(e->name().empty()) << text;
            EXPECT_EQ(e->parentElement(), doc->root());
        }
    }
}
} }  // namespace
