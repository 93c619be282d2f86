/*
 * Checks that importing a framework's headers through a cache gives the same document as reading
 * the headers, and that the cache notices when it no longer fits the folder. Several tests import
 * a small bundle without a cache as the yardstick, import it again through a cache, and compare
 * the two element lists. The working order is load, import, save: an import takes entries from the
 * cache and also adds the headers it had to read, and another cache object sees those only after a
 * save. The last test needs no cache and compares two ways of stamping a header.
 */
#include "catalogue_test_support.h"

#include <fstream>

#include "document/framework_header_cache.h"
#include "document/objc_header_importer.h"

namespace { namespace VORN_UNITY_ID {
using namespace cataloguetest;
namespace fs = std::filesystem;

namespace {

// A framework bundle of 25 items (20 headers, 5 notes) in a scratch folder, and its
// cache file beside it.
struct CachedBundle {
    // The paths below are built from members declared above them, so this order of declaration
    // must stay.
    TempDir dir;
    fs::path bundle = dir.path / "Kit.framework";
    fs::path headers = bundle / "Headers";
    // The config folder is not created here, so the first save has to make it.
    fs::path cacheFile = dir.path / "config" / "FrameworkHeaderCache.vbf";

    CachedBundle()
    {
        fs::create_directories(headers);
        for (int i = 0; i < 25; ++i) {
            char name[32];
            // Multiples of five (0, 5, 10, 15, 20) become notes. They hold declarations too, so an
            // import that read them would show extra elements.
            std::snprintf(name, sizeof name, i % 5 == 0 ? "note%02d.txt" : "H%02d.h", i);
            std::ofstream(headers / name) << "@interface C" << i << " : NSObject\n@end\n@protocol P" << i << "\n";
        }
        // The loop writes C3 without a zero, so this category extends a name that no header
        // declares as a class.
        std::ofstream(headers / "H01.h", std::ios::app) << "@interface C03 (Extra)\n@end\n";
    }
    std::shared_ptr<Document> import(FrameworkHeaderCache* cache, RecordingSink* sink = nullptr) const
    {
        return ObjectiveCFileImporter::importFrameworkHeaders(vorn::FileItem(bundle), sink, cache);
    }
    // Rewrites a header with text of the same length and puts its old time back: only
    // the cache can still answer what the header said before.
    void rewriteKeepingStamp(const std::string& name, const std::string& from, const std::string& to) const
    {
        // The old text must occur in the file, since replace throws when find gives npos, and the
        // new text must be just as long, or the size would give the change away.
        const fs::path file = headers / name;
        const auto time = fs::last_write_time(file);
        std::string text = vorn_test::readFile(file);
        text.replace(text.find(from), from.size(), to);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        // The stream above was a temporary and is closed by now. Setting the time before that
        // would let the write move it again.
        fs::last_write_time(file, time);
    }
};

// Adds the Objective-C name to each description, so a comparison also catches a cache that loses
// or alters that name.
std::vector<std::string> childrenWithObjCNames(const std::shared_ptr<Document>& doc)
{
    std::vector<std::string> out = describeChildren(doc->root());
    for (std::int32_t i = 0; i < doc->root()->childElementCount(); ++i) out[i] += " " + objCname(doc->root()->childElement(i));
    return out;
}

}  // namespace

class FrameworkHeaderCacheTest : public CatalogueTest {};

TEST_F(FrameworkHeaderCacheTest, AnUnchangedBundleIsBuiltFromTheCacheWithoutReadingAHeader)
{
    CachedBundle kit;
    const auto fromHeaders = childrenWithObjCNames(kit.import(nullptr));
    // 20 classes, 20 protocols and the one category; the notes add nothing.
    ASSERT_EQ(fromHeaders.size(), 41u);

    FrameworkHeaderCache first(kit.cacheFile);
    EXPECT_FALSE(first.load());  // no file yet
    RecordingSink firstSink;
    EXPECT_EQ(childrenWithObjCNames(kit.import(&first, &firstSink)), fromHeaders);
    // Progress counts all 25 items, notes included, while the cache below keeps an entry for each
    // of the 20 headers only.
    EXPECT_EQ(firstSink.reports, (std::vector<Report>{{"", "", 11, 25}, {"", "", 21, 25}}));
    EXPECT_EQ(first.size(), 20u);
    ASSERT_TRUE(first.save());
    ASSERT_TRUE(fs::is_regular_file(kit.cacheFile));

    // Same size and time, other words: the cache answers, so the header was not read.
    kit.rewriteKeepingStamp("H02.h", "C2 ", "Q2 ");
    FrameworkHeaderCache second(kit.cacheFile);
    ASSERT_TRUE(second.load());
    RecordingSink quiet;
    const auto doc = kit.import(&second, &quiet);
    EXPECT_EQ(childrenWithObjCNames(doc), fromHeaders);
    // Progress is tied to reading headers, so an import answered wholly by the cache stays silent.
    EXPECT_TRUE(quiet.reports.empty());
    EXPECT_FALSE(second.changed());
    EXPECT_EQ(describe(doc->getElementByID("_fw_C03_category")), "_fw_C03_category class_category C03");
    // Elements built from cache entries must be linked to their parent just as parsed ones are.
    EXPECT_EQ(doc->root()->childElement(0)->parentElement(), doc->root());
}

TEST_F(FrameworkHeaderCacheTest, AChangedAddedOrRemovedHeaderIsReadAgainAndTheCacheFollows)
{
    CachedBundle kit;
    {
        FrameworkHeaderCache cache(kit.cacheFile);
        kit.import(&cache);
        ASSERT_TRUE(cache.save());
    }
    // Changed: a new time (same size); added; removed.
    kit.rewriteKeepingStamp("H02.h", "C2 ", "Q2 ");
    // The size is still the same, so the time alone has to mark this header as changed.
    fs::last_write_time(kit.headers / "H02.h", fs::last_write_time(kit.headers / "H02.h") + std::chrono::seconds(2));
    std::ofstream(kit.headers / "H30.h") << "@interface Added : C1\n@end\n";
    // The stamp has to be taken while the file exists; it is used below to ask for the entry that
    // should be gone.
    const HeaderStamp removed = *headerStampOf(kit.headers / "H04.h");
    fs::remove(kit.headers / "H04.h");
    // Taken after all three changes, so it describes the folder as the cached import will find it.
    const auto fromHeaders = childrenWithObjCNames(kit.import(nullptr));

    FrameworkHeaderCache cache(kit.cacheFile);
    ASSERT_TRUE(cache.load());
    RecordingSink sink;
    const auto doc = kit.import(&cache, &sink);
    EXPECT_EQ(childrenWithObjCNames(doc), fromHeaders);
    EXPECT_TRUE(doc->getElementByID("_fw_Q2"));
    EXPECT_FALSE(doc->getElementByID("_fw_C4"));
    EXPECT_EQ(describe(doc->getElementByID("_fw_Added")), "_fw_Added class Added <C1>");
    EXPECT_EQ(sink.reports.size(), 2u);  // headers were read: the bar moves again
    EXPECT_TRUE(cache.changed());
    // 20 entries, less H04.h, plus H30.h; H02.h replaces its old entry instead of adding one.
    EXPECT_EQ(cache.size(), 20u);
    ASSERT_TRUE(cache.save());

    FrameworkHeaderCache again(kit.cacheFile);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.size(), 20u);
    EXPECT_FALSE(again.find(removed));
    EXPECT_TRUE(again.find(*headerStampOf(kit.headers / "H30.h")));
    EXPECT_EQ(childrenWithObjCNames(kit.import(&again)), fromHeaders);
}

TEST_F(FrameworkHeaderCacheTest, AHeaderStampedByTheImportIsNotStampedAgainByTheNextSaveButByTheOneAfter)
{
    CachedBundle kit;
    FrameworkHeaderCache cache(kit.cacheFile);
    kit.import(&cache);
    // Changed after the import stamped it: the save right after the import takes the
    // import's stamp; the save after that one looks at the header again and drops it.
    const fs::path changed = kit.headers / "H02.h";
    fs::last_write_time(changed, fs::last_write_time(changed) + std::chrono::seconds(2));
    ASSERT_TRUE(cache.save());
    EXPECT_EQ(cache.size(), 20u);
    EXPECT_FALSE(cache.changed());
    ASSERT_TRUE(cache.save());
    EXPECT_EQ(cache.size(), 19u);
    // The entry was dropped, not moved to the new stamp. Otherwise the old declarations would
    // answer for the newer file.
    EXPECT_FALSE(cache.find(*headerStampOf(changed)));
}

TEST_F(FrameworkHeaderCacheTest, ADamagedOrForeignCacheIsIgnoredAndRebuilt)
{
    CachedBundle kit;
    std::string whole;
    {
        FrameworkHeaderCache cache(kit.cacheFile);
        kit.import(&cache);
        ASSERT_TRUE(cache.save());
        whole = vorn_test::readFile(kit.cacheFile);
    }
    std::string otherVersion = whole;
    // The zero bytes come from a counted string, because a string made from a plain literal ends
    // at its first zero. Only the last character differs in the replacement, so the rest of the
    // file keeps its place.
    const std::string versionRecord = std::string("v\x01") + std::string(7, '\0') + "1";
    ASSERT_NE(otherVersion.find(versionRecord), std::string::npos);
    otherVersion.replace(otherVersion.find(versionRecord), versionRecord.size(), std::string("v\x01") + std::string(7, '\0') + "9");
    std::string badSize = whole;
    badSize.replace(badSize.find("size"), 4, "sixe");
    // Each of these must be refused as a whole. The last one is a complete cache with a single
    // character added, so load has to check that nothing follows the document.
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"empty", ""},
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"not a store", "@interface Evil : NSObject\n"},
        {"bytes", std::string("e\xff\xff\xff\xff\xff\xff\xff\x7f", 9)},
        {"another version", otherVersion},
        {"a header without its size", badSize},
        {"nested without end", [] {
             std::string deep;
             for (int i = 0; i < 200; ++i) deep += std::string("e") + std::string(8, '\0');
             return deep;
         }()},
        {"something after the document", whole + "/"},
    };
    const auto fromHeaders = childrenWithObjCNames(kit.import(nullptr));
    for (const auto& [what, bytes] : damaged) {
        vorn_test::writeFile(kit.cacheFile, bytes);
        FrameworkHeaderCache cache(kit.cacheFile);
        EXPECT_FALSE(cache.load()) << what;
        // A refused file leaves no entries behind, not even those read before the damage was met.
        EXPECT_EQ(cache.size(), 0u) << what;
        EXPECT_EQ(childrenWithObjCNames(kit.import(&cache)), fromHeaders) << what;
        ASSERT_TRUE(cache.save()) << what;
        // The headers have not changed, so the rebuilt file must match the first one byte for
        // byte. This also requires save to write its entries in a repeatable order.
        EXPECT_EQ(vorn_test::readFile(kit.cacheFile), whole) << what;
    }

    // Bytes changed anywhere: read or refused, never past the file's end.
    std::mt19937 random(40);
    // The generator has a fixed seed, so a failing round comes back on the next run.
    for (int round = 0; round < 100; ++round) {
        std::string bytes = whole;
        for (int flips = 0; flips < 3; ++flips) bytes[random() % bytes.size()] = static_cast<char>(random());
        vorn_test::writeFile(kit.cacheFile, bytes);
        FrameworkHeaderCache cache(kit.cacheFile);
        // Some changes still leave a readable cache with altered contents. Only the root's name is
        // compared then, as it comes from the bundle.
        if (cache.load()) {
            EXPECT_EQ(kit.import(&cache)->root()->name(), "Kit");
        }
    }

    // A folder in its place is no cache, and cannot be replaced.
    fs::remove(kit.cacheFile);
    fs::create_directories(kit.cacheFile);
    FrameworkHeaderCache folder(kit.cacheFile);
    EXPECT_FALSE(folder.load());
    kit.import(&folder);
    std::string error;
    EXPECT_FALSE(folder.save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(kit.cacheFile));
}

TEST_F(FrameworkHeaderCacheTest, ALinkInItsPlaceIsNeitherReadNorWrittenThrough)
{
    CachedBundle kit;
    const fs::path elsewhere = kit.dir.path / "elsewhere.vbf";
    {
        FrameworkHeaderCache cache(elsewhere);
        kit.import(&cache);
        ASSERT_TRUE(cache.save());
    }
    const std::string before = vorn_test::readFile(elsewhere);
    // The link is put in place before any save on this path, so the test must create the folder
    // itself.
    fs::create_directories(kit.cacheFile.parent_path());
    fs::create_symlink(elsewhere, kit.cacheFile);
    // Gives the second cache one header more than the first. Without it, a save through the link
    // could write the same bytes and the comparison at the end would prove nothing.
    std::ofstream(kit.headers / "H31.h") << "@interface Later : NSObject\n@end\n";

    FrameworkHeaderCache cache(kit.cacheFile);
    // The link leads to a valid cache, so it is refused for being a link and not for its contents.
    EXPECT_FALSE(cache.load());
    kit.import(&cache);
    EXPECT_FALSE(cache.save());
    EXPECT_TRUE(fs::is_symlink(kit.cacheFile));
    EXPECT_EQ(vorn_test::readFile(elsewhere), before);
}

TEST_F(FrameworkHeaderCacheTest, AFolderOpenedOnceStampsItsEntriesAsTheirWholePathsDo)
{
    CachedBundle kit;
    fs::create_directory(kit.headers / "Sub.h");
    fs::create_symlink(kit.headers / "H02.h", kit.headers / "Linked.h");
    fs::create_symlink(kit.headers / "gone.h", kit.headers / "Dangling.h");
    // The folder reached through a link, as a bundle's Headers link to the system's.
    const fs::path linkedFolder = kit.dir.path / "LinkedHeaders";
    fs::create_directory_symlink(kit.headers, linkedFolder);
    // Both routes lead to the same files, but a stamp carries the path it was asked for.
    for (const fs::path& folder : {kit.headers, linkedFolder}) {
        const HeaderFolderStamps stamps(folder);
        for (const char* name : {"H01.h", "H02.h", "note05.txt", "Sub.h", "Linked.h", "Dangling.h", "missing.h"}) {
            SCOPED_TRACE(folder.string() + " " + name);
            EXPECT_EQ(stamps.stampOf(folder / name), headerStampOf(folder / name));
        }
        // Two empty results also compare equal above, so this makes sure that a real header does
        // get a stamp.
        EXPECT_TRUE(stamps.stampOf(folder / "H01.h").has_value());
        // For the linked folder this is the path through the link, not the resolved one.
        EXPECT_EQ(stamps.stampOf(folder / "H01.h")->path, (folder / "H01.h").string());
        EXPECT_FALSE(stamps.stampOf(folder / "Sub.h").has_value());
    }
    // A folder that is not there stamps nothing, as whole paths into it do.
    const HeaderFolderStamps none(kit.dir.path / "NoSuchFolder");
    EXPECT_FALSE(none.stampOf(kit.dir.path / "NoSuchFolder" / "H01.h").has_value());
}
} }  // namespace
