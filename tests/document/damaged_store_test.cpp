// A damaged project store never costs the user what they saved: a store that cannot
// be read is refused and left alone; one with damage inside opens with what could
// be read, after its bytes have been kept beside it for the next save to spare.

#include <gtest/gtest.h>

#include "../model/small_tree_fixture.h"
#include "document/project_package.h"
#include "foundation/binary_stream.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;
using vorn_test::readFile;
using vorn_test::writeFile;

namespace {

// Builds one record of the binary store by hand: the tag byte, the text's length as eight
// little-endian bytes, the text, the nested records and a closing "/". So binaryRecord('e', "R")
// is 11 bytes: 'e', the length 1 in eight bytes, 'R' and '/'. Nesting calls gives a whole tree
// without going through the store's writer, which would refuse some of the damage wanted here.
std::string binaryRecord(char tag, const std::string& text, const std::string& nested = "")
{
    std::string r(1, tag);
    // The length counts bytes and does not stop at a NUL, so a text such as "A\0B" is recorded as
    // 3 bytes and its NUL lies inside a record that is otherwise in order.
    vorn::appendUInt64LE(r, text.size());
    return r + text + nested + "/";
}

// The small tree as the store of saveType writes it.
std::string writtenSmallTree(const std::filesystem::path& folder, const char* saveType, const char* storeName)
{
    // Saves a real project under folder and returns the bytes of its store, so that the cases cut
    // short start from what the writer really produces. storeName has to be the file that saveType
    // writes.
    auto doc = smalltree::smallTree();
    const auto package = folder / "source.vornproject";
    // The document's file is set directly below instead of through createNewDocumentAt, so the
    // package folder is made here first.
    std::filesystem::create_directories(package);
    doc->file = package;
    doc->projectSaveType = saveType;
    EXPECT_TRUE(saveProject(*doc)) << saveType;
    return readFile(package / storeName);
}

// Lists nested that many levels, an empty one innermost.
std::string nestedLists(int levels)
{
    // For example, nestedLists(3) gives "array{array{array{}}}": as many closing braces as
    // openings, so the depth is the sole thing wrong with the text.
    std::string text;
    for (int i = 0; i < levels; ++i) text += "array{";
    return text + std::string(static_cast<std::size_t>(levels), '}');
}

// Drops the last bytes, as a write that stopped early would. Asking for as many bytes as there
// are, or more, gives an empty string instead of letting the unsigned subtraction wrap round.
std::string cutShort(std::string bytes, std::size_t by)
{
    bytes.resize(bytes.size() > by ? bytes.size() - by : 0);
    return bytes;
}

// A package on disk whose store holds exactly the bytes given. The order of the members matters:
// path is made from dir, and store from path, and members are initialised in the order they are
// declared.
struct Package {
    TempDir dir;
    std::filesystem::path path = dir.path / "P.vornproject";
    std::filesystem::path store;

    Package(const std::string& storeName, const std::string& bytes) : store(path / storeName)
    {
        writeFile(store, bytes);
    }
    std::filesystem::path copy(const std::string& suffix = ".damaged") const
    {
        // The suffix goes after the whole file name, extension included: database.xml is kept as
        // database.xml.damaged, and a later copy as database.xml.damaged-2.
        return path / (store.filename().string() + suffix);
    }
};

// The two outcomes the main test tells apart. Unreadable means the load fails and the store keeps
// its bytes; Inside means the project opens in part, with a copy of the damaged bytes kept beside
// the store.
enum class Damage { Unreadable, Inside };

// One kind of damage: the store file it goes in, the outcome expected and a function that makes
// the bytes. The scratch folder serves the two cases that first save a real project and then cut
// it short; the others ignore it.
struct Case {
    const char* name;
    const char* store;
    Damage damage;
    std::function<std::string(const std::filesystem::path& scratch)> bytes;
};

// The table is built once, but each case's bytes are made when the test calls its function, so no
// project is written before its scratch folder exists.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        {"XML not well-formed", "database.xml", Damage::Unreadable,
         [](auto&) { return std::string("<e id=\"vornProjectRoot_\"><e id=\"R\">"); }},
        {"XML without project root", "database.xml", Damage::Unreadable,
         [](auto&) { return std::string("<e id=\"vornProjectRoot_\"/>"); }},
        {"binary of another version", "database.vbf", Damage::Unreadable,
         [](auto&) {
             // The header is put together by hand because it has two length-and-text pairs,
             // "version" and "9", and no closing "/", which binaryRecord cannot give. The tree
             // after it is well formed, so the version alone is the reason to refuse.
             std::string header(1, 'h');
             vorn::appendUInt64LE(header, 7);
             header += "version";
             vorn::appendUInt64LE(header, 1);
             return header + "9" + binaryRecord('e', "vornProjectRoot_", binaryRecord('e', "R"));
         }},
        {"binary cut inside its first record", "database.vbf", Damage::Unreadable,
         [](auto&) { return std::string("e\x10"); }},
        {"value text that is a list", "database.vdf", Damage::Unreadable,
         [](auto&) { return std::string("array{[1 a]}"); }},
        {"value text of stray bytes", "database.vdf", Damage::Unreadable,
         [](auto&) { return std::string("\x01\xff\x7f}}]{ nonsense \r\n", 20); }},
        {"value text empty", "database.vdf", Damage::Unreadable, [](auto&) { return std::string(); }},

        {"XML with an id recorded twice", "database.xml", Damage::Inside,
         [](auto&) {
             // The two elements with the id A are siblings here; the next case puts one inside the
             // other, which would make A its own parent.
             return std::string("<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"name\"><v>Project</v></a>"
                                "<e id=\"A\"/><e id=\"A\"/></e></e>");
         }},
        {"XML with an element inside itself", "database.xml", Damage::Inside,
         [](auto&) {
             return std::string("<e id=\"vornProjectRoot_\"><e id=\"R\"><e id=\"A\"><e id=\"A\"/></e></e></e>");
         }},
        {"binary with an id recorded twice", "database.vbf", Damage::Inside,
         [](auto&) {
             return binaryRecord('e', "vornProjectRoot_",
                                 binaryRecord('e', "R", binaryRecord('e', "A") + binaryRecord('e', "A")));
         }},
        {"binary cut short", "database.vbf", Damage::Inside,
         [](auto& scratch) { return cutShort(writtenSmallTree(scratch, "VornBinaryFormat", "database.vbf"), 3); }},
        {"binary with a flipped tag", "database.vbf", Damage::Inside,
         [](auto&) {
             // Flipping one bit turns 'e' (0x65) into '%' (0x25), a tag of the same length with
             // its record otherwise intact. The sound element B follows it under the same parent.
             return binaryRecord('e', "vornProjectRoot_",
                                 binaryRecord('e', "R", binaryRecord('e' ^ 0x40, "A") + binaryRecord('e', "B")));
         }},
        {"value text with an id recorded twice", "database.vdf", Damage::Inside,
         [](auto&) { return std::string("e{[1 R],e{[1 A]},e{[1 A]}}"); }},
        // Whatever a writer refuses is damage to its reader, so that every project that
        // opens can be saved again.
        {"XML with a NUL byte in an element id", "database.xml", Damage::Inside,
         [](auto&) { return "<e id=\"vornProjectRoot_\"><e id=\"R\"><e id=\"" + std::string("A\0B", 3) + "\"/></e></e>"; }},
        {"XML with a NUL byte in an attribute name", "database.xml", Damage::Inside,
         [](auto&) {
             // The explicit length is needed: a std::string made from the literal alone would end
             // at the NUL and hold just "na", with no damage in it. The same goes for the other
             // literals with a NUL.
             return "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"" + std::string("na\0me", 5) + "\"><v>x</v></a></e></e>";
         }},
        {"XML with a value nested 1,001 levels", "database.xml", Damage::Inside,
         [](auto&) {
             // All 1,001 levels are in the value itself here. The value text case further down
             // nests 998 lists, since its three enclosing records bring the depth to 998 + 3 =
             // 1,001.
             return "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"deep\"><v t=\"c\">" + nestedLists(1001) +
                    "</v></a></e></e>";
         }},
        {"binary with a value nested 1,001 levels", "database.vbf", Damage::Inside,
         [](auto&) {
             return binaryRecord('e', "vornProjectRoot_", binaryRecord('e', "R", binaryRecord('c', nestedLists(1001))));
         }},
        {"value text with a value nested 1,001 levels", "database.vdf", Damage::Inside,
         // The element, attribute and value records are levels too.
         [](auto&) { return "e{[1 R],a{[4 deep],v{" + nestedLists(998) + "}}}"; }},
        {"binary with a NUL byte in an element id", "database.vbf", Damage::Inside,
         [](auto&) {
             return binaryRecord('e', "vornProjectRoot_", binaryRecord('e', "R", binaryRecord('e', std::string("A\0B", 3))));
         }},
        {"binary with a NUL byte in an attribute name", "database.vbf", Damage::Inside,
         [](auto&) {
             return binaryRecord('e', "vornProjectRoot_",
                                 binaryRecord('e', "R", binaryRecord('a', std::string("na\0me", 5), binaryRecord('v', "x"))));
         }},
        {"binary with a NUL byte in an attribute's value", "database.vbf", Damage::Inside,
         [](auto&) {
             return binaryRecord('e', "vornProjectRoot_",
                                 binaryRecord('e', "R", binaryRecord('a', "type", binaryRecord('v', std::string("Pro\0ject", 8)))));
         }},
        {"binary with a NUL byte in an element's value", "database.vbf", Damage::Inside,
         [](auto&) {
             return binaryRecord('e', "vornProjectRoot_",
                                 binaryRecord('e', "R", binaryRecord('e', "A", binaryRecord('v', std::string("a\0b", 3)))));
         }},
        {"binary with a NUL byte in a coded value", "database.vbf", Damage::Inside,
         [](auto&) {
             // The coded text is well formed by its own count: the 3 in "[3 a\0b]" includes the
             // NUL, and the whole is 14 bytes. The damage is thus the NUL inside a list item, not
             // a wrong length.
             return binaryRecord('e', "vornProjectRoot_",
                                 binaryRecord('e', "R", binaryRecord('a', "names", binaryRecord('c', std::string("array{[3 a\0b]}", 14)))));
         }},
        {"XML with a NUL byte in a value", "database.xml", Damage::Inside,
         [](auto&) {
             return "<e id=\"vornProjectRoot_\"><e id=\"R\"><a id=\"type\"><v>" + std::string("Pro\0ject", 8) +
                    "</v></a></e></e>";
         }},
        {"value text cut short", "database.vdf", Damage::Inside,
         [](auto& scratch) { return cutShort(writtenSmallTree(scratch, "vornDocumentFormat", "database.vdf"), 2); }},
    };
    return all;
}

// Runs each case through one load and then follows the outcome expected: a refusal that leaves the
// store alone, or an opening in part followed by an edit, a save and a second load.
TEST(DamagedStore, IsRefusedWhenUnreadableAndKeptBesideItWhenOpenedInPart)
{
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const std::string original = c.bytes(scratch.path);
        Package package(c.store, original);
        RecordingNotifier notes;
        auto doc = std::make_shared<Document>();
        // The result is kept instead of asserted, because either answer can be right and the
        // case's damage decides which.
        const bool opened = loadProject(*doc, package.path);
        EXPECT_EQ(notes.messages.size(), 1u);
        if (notes.messages.size() != 1u) continue;  // the other cases still run
        const std::string& message = notes.messages[0];
        EXPECT_TRUE(contains(message, package.store.string())) << message;
        // Both flags are checked before the outcomes part, so a load that gives up halfway must
        // put them back just as one that opens does.
        EXPECT_FALSE(doc->disableSigChange);
        EXPECT_FALSE(doc->disableDocumentChanged);

        if (c.damage == Damage::Unreadable) {
            EXPECT_FALSE(opened);
            EXPECT_FALSE(doc->saveable);
            // A refused document must not be able to write over the store, which may still hold
            // the user's work; the next check compares it byte for byte.
            EXPECT_FALSE(saveProject(*doc));
            EXPECT_EQ(readFile(package.store), original);
            continue;
        }
        // Unlike the continue above, a failed ASSERT leaves the whole test, so the cases after
        // this one do not run. It guards the use of root() below.
        ASSERT_TRUE(opened) << message;
        ASSERT_TRUE(doc->root());
        EXPECT_TRUE(doc->saveable);
        EXPECT_TRUE(contains(message, package.copy().string())) << message;
        EXPECT_EQ(readFile(package.copy()), original);

        // The edit gives the saved store something to be recognised by when it is loaded again.
        doc->root()->setAttributeValue("name", Variant("Renamed"));
        notes.messages.clear();
        EXPECT_TRUE(saveProject(*doc));
        EXPECT_EQ(notes.messages, std::vector<std::string>{});
        // The save has replaced the store, so this copy is now where the damaged bytes survive.
        EXPECT_EQ(readFile(package.copy()), original);

        // The second load must be silent and make no ".damaged-2": what was saved after the
        // opening in part has no damage left to report or to keep.
        auto again = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*again, package.path));
        EXPECT_EQ(again->root()->name(), "Renamed");
        EXPECT_EQ(notes.messages, std::vector<std::string>{});
        EXPECT_FALSE(std::filesystem::exists(package.copy(".damaged-2")));
    }
}

// A value the XML writer cannot keep, read from a binary store, is mended at opening,
// named by its element: the project saves, and saves what was read, less the NUL byte.
TEST(DamagedStore, ANulByteInAnArgumentsTypeFromABinaryStoreIsMendedSoTheProjectSaves)
{
    // The tree is built from the inside out: arg_1 goes into paramaters_1, that into method_1, and
    // that into R. The type is 8 bytes, "Int", a NUL and "eger".
    const std::string argument =
        binaryRecord('e', "arg_1", binaryRecord('a', "name", binaryRecord('v', "count")) +
                                       binaryRecord('a', "type", binaryRecord('v', std::string("Int\0eger", 8))));
    const std::string method = binaryRecord(
        'e', "method_1",
        binaryRecord('a', "name", binaryRecord('v', "grow")) + binaryRecord('a', "type", binaryRecord('v', "method")) +
            binaryRecord('e', "paramaters_1", binaryRecord('a', "name", binaryRecord('v', "paramaters")) + argument));
    Package package("database.vbf",
                    binaryRecord('e', "vornProjectRoot_",
                                 binaryRecord('e', "R", binaryRecord('a', "name", binaryRecord('v', "Project")) + method)));
    RecordingNotifier notes;
    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*doc, package.path));
    // ASSERT and not EXPECT, since the lines below read the first message and would go past the
    // end of an empty list.
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_TRUE(contains(notes.messages[0], "\"type\" of element arg_1")) << notes.messages[0];
    EXPECT_TRUE(contains(notes.messages[0], "NUL")) << notes.messages[0];
    notes.messages.clear();
    EXPECT_TRUE(saveProject(*doc));
    EXPECT_EQ(notes.messages, std::vector<std::string>{});

    auto again = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*again, package.path));
    EXPECT_EQ(notes.messages, std::vector<std::string>{});
    auto arg = again->getElementByID("arg_1");
    ASSERT_TRUE(arg);
    // Taking the NUL out joins the two halves, "Int" and "eger"; the value is not cut at the NUL.
    // The silent load above shows that the mended value is what was saved.
    EXPECT_EQ(arg->attributeValue("type").toString(), "Integer");
    EXPECT_EQ(arg->attributeValue("name").toString(), "count");
}

const char* const twiceInXML =
    "<e id=\"vornProjectRoot_\"><e id=\"R\"><e id=\"A\"/><e id=\"A\"/></e></e>";

// The name ".damaged" is taken by other bytes, so the first load keeps its copy as ".damaged-2".
// Nothing is saved in between, so the second load meets the same damage, and must name that copy
// again instead of making ".damaged-3".
TEST(DamagedStore, AnEarlierCopyIsNeverOverwrittenAndTheSameDamageIsKeptOnce)
{
    Package package("database.xml", twiceInXML);
    writeFile(package.copy(), "an earlier copy");
    for (int load = 0; load < 2; ++load) {
        RecordingNotifier notes;
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(loadProject(*doc, package.path));
        ASSERT_EQ(notes.messages.size(), 1u);
        EXPECT_TRUE(contains(notes.messages[0], package.copy(".damaged-2").string())) << notes.messages[0];
        EXPECT_TRUE(doc->saveable);
    }
    EXPECT_EQ(readFile(package.copy()), "an earlier copy");
    EXPECT_EQ(readFile(package.copy(".damaged-2")), twiceInXML);
    EXPECT_FALSE(std::filesystem::exists(package.copy(".damaged-3")));
}

TEST(DamagedStore, WhenNoCopyCanBeKeptTheProjectOpensButCannotBeSaved)
{
    Package package("database.xml", twiceInXML);
    writeFile(package.copy(), "taken");
    // Counting starts at 2 because the first copy has no number. With ".damaged" itself that makes
    // 100 names taken, and the last check shows that the load does not go on to ".damaged-101".
    for (int n = 2; n <= 100; ++n) writeFile(package.copy(".damaged-" + std::to_string(n)), "taken");
    RecordingNotifier notes;
    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*doc, package.path));
    ASSERT_EQ(notes.messages.size(), 1u);
    EXPECT_TRUE(contains(notes.messages[0], package.store.string())) << notes.messages[0];
    EXPECT_TRUE(contains(notes.messages[0], "cannot be saved")) << notes.messages[0];
    // Opening is still allowed, so the user can see what was read, but with no copy kept a save
    // would destroy the sole record of the damaged bytes.
    EXPECT_FALSE(doc->saveable);
    EXPECT_FALSE(saveProject(*doc));
    EXPECT_EQ(readFile(package.store), twiceInXML);
    EXPECT_FALSE(std::filesystem::exists(package.copy(".damaged-101")));
}

}  // namespace
} }  // namespace
