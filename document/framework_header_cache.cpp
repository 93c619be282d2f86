#include "document/framework_header_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "foundation/atomic_file.h"
#include "foundation/binary_stream.h"
#include "foundation/file_identity.h"
#include "foundation/file_item.h"
#include "model/binary_store.h"
#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

namespace fs = std::filesystem;
using ObjectiveCFileImporter::HeaderDeclaration;
using vorn::Variant;

namespace { namespace VORN_UNITY_ID {

// Written into the root; a file of another version is not read.
constexpr const char* cacheVersion = "1";
// More than the headers of every framework of a system together; a bigger file is not
// read as a cache.
constexpr std::uintmax_t largestCacheFile = std::uintmax_t(64) << 20;

template <typename Number>
std::optional<Number> number(std::string_view digits)
{
    Number value{};
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

void set(Element& element, const char* name, const std::string& value)
{
    element.setAttributeValuePrimitive(name, Variant(value));
}

std::shared_ptr<Document> newCacheDocument()
{
    auto document = std::make_shared<Document>();
    document->setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    document->tag = "vornProjectRoot_";
    document->attributesLoaded = true;
    ElementPtr root = document->newElementWithRelativeID();
    document->addChildElementPrimitive(root);
    set(*root, "name", "Framework header cache");
    set(*root, "cacheVersion", cacheVersion);
    return document;
}

// The file's records, read in place and in one pass, without making a document: start-up
// reads the cache before its first window and wants none of the model's objects for it.
// A record is a tag byte, a 64-bit little-endian count, that many bytes, the records
// nested in it and "/".
class Records {
public:
    explicit Records(std::string_view bytes) : bytes_(bytes) {}

    // The next record's tag, with its text; '/' when the record it is nested in ends,
    // '\0' at the end of the bytes or where they are not a record.
    char next(std::string_view& text)
    {
        if (at_ >= bytes_.size()) return '\0';
        const char tag = bytes_[at_++];
        if (tag == '/') return tag;
        if (tag != 'e' && tag != 'a' && tag != 'v' && tag != 'c') return '\0';
        if (bytes_.size() - at_ < 8) return '\0';
        const std::uint64_t count = vorn::readUInt64LE(bytes_.substr(at_, 8));
        at_ += 8;
        if (count > bytes_.size() - at_) return '\0';
        text = bytes_.substr(at_, static_cast<std::size_t>(count));
        at_ += static_cast<std::size_t>(count);
        return tag;
    }
    bool atEnd() const { return at_ >= bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Reads the rest of an element record whose opening was just read: each attribute (one
// value, a text "v" or a coded "c") goes to attribute(name, tag, value), each element
// record nested in it to element(id), which reads it. False when anything else is
// there, the bytes end first, or a callback refuses.
template <typename OnAttribute, typename OnElement>
bool readElement(Records& records, OnAttribute&& attribute, OnElement&& element)
{
    std::string_view text;
    for (;;) {
        const char tag = records.next(text);
        if (tag == '/') return true;
        if (tag == 'e') {
            if (!element(text)) return false;
            continue;
        }
        if (tag != 'a') return false;
        const std::string_view name = text;
        std::string_view value;
        const char kind = records.next(value);
        if ((kind != 'v' && kind != 'c') || records.next(text) != '/' || records.next(text) != '/') return false;
        if (!attribute(name, kind, value)) return false;
    }
}

// An element record the cache never nests anything in.
bool refuseElement(std::string_view) { return false; }

} }  // namespace

namespace { namespace VORN_UNITY_ID {

std::optional<HeaderStamp> stampFrom(const struct stat& info, const fs::path& path)
{
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    HeaderStamp stamp;
    stamp.path = path.string();
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modified = vorn::nanoseconds(info.st_mtim);
    return stamp;
}

} }  // namespace

std::optional<HeaderStamp> headerStampOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return VORN_UNITY_ID::stampFrom(info, path);
}

HeaderFolderStamps::HeaderFolderStamps(const fs::path& folder)
    : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

HeaderFolderStamps::~HeaderFolderStamps()
{
    if (folder_ >= 0) ::close(folder_);
}

std::optional<HeaderStamp> HeaderFolderStamps::stampOf(const fs::path& path) const
{
    // A folder that could not be opened is looked through by whole paths.
    if (folder_ < 0) return headerStampOf(path);
    struct stat info {};
    if (::fstatat(folder_, path.filename().c_str(), &info, 0) != 0) return std::nullopt;
    return VORN_UNITY_ID::stampFrom(info, path);
}

bool FrameworkHeaderCache::load()
{
    entries_.clear();
    changed_ = false;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file_, ec);
    if (ec || !fs::is_regular_file(status)) return false;
    auto bytes = vorn::FileItem(file_).readAll(nullptr, VORN_UNITY_ID::largestCacheFile);
    if (!bytes || bytes->empty()) return false;
    VORN_UNITY_ID::Records records(*bytes);

    // The document's record holds the root, which holds one element per header, which
    // holds one per declaration; every value the cache writes is a text.
    std::map<std::string, Entry> entries;
    auto readDeclaration = [&](Entry& entry) {
        HeaderDeclaration declaration;
        std::string_view kind;
        const bool read = VORN_UNITY_ID::readElement(
            records,
            [&](std::string_view name, char tag, std::string_view value) {
                if (name == "kind") kind = value;
                else if (name == "name") declaration.name = value;
                else if (name == "super") declaration.superName = value;
                else if (name == "category") declaration.category = value == "1";
                return tag == 'v';
            },
            VORN_UNITY_ID::refuseElement);
        if (!read || (kind != "interface" && kind != "protocol") || declaration.name.empty()) return false;
        declaration.protocol = kind == "protocol";
        entry.declarations.push_back(std::move(declaration));
        return true;
    };
    auto readHeader = [&](std::string_view) {
        Entry entry;
        std::optional<std::uint64_t> size;
        std::optional<std::int64_t> modified;
        const bool read = VORN_UNITY_ID::readElement(
            records,
            [&](std::string_view name, char tag, std::string_view value) {
                if (name == "path") entry.stamp.path = value;
                else if (name == "size") size = VORN_UNITY_ID::number<std::uint64_t>(value);
                else if (name == "modified") modified = VORN_UNITY_ID::number<std::int64_t>(value);
                return tag == 'v';
            },
            [&](std::string_view) { return readDeclaration(entry); });
        if (!read || entry.stamp.path.empty() || !size || !modified) return false;
        entry.stamp.size = *size;
        entry.stamp.modified = *modified;
        std::string path = entry.stamp.path;
        entries[std::move(path)] = std::move(entry);
        return true;
    };
    bool rootRead = false, current = false;
    auto readRoot = [&](std::string_view) {
        if (std::exchange(rootRead, true)) return false;
        return VORN_UNITY_ID::readElement(
            records,
            [&](std::string_view name, char tag, std::string_view value) {
                if (name == "cacheVersion") current = tag == 'v' && value == VORN_UNITY_ID::cacheVersion;
                return true;
            },
            readHeader);
    };
    std::string_view id;
    if (records.next(id) != 'e') return false;
    const bool read = VORN_UNITY_ID::readElement(
        records, [](std::string_view, char, std::string_view) { return true; }, readRoot);
    // Nothing follows the document's record.
    if (!read || !records.atEnd() || !rootRead || !current) return false;
    entries_ = std::move(entries);
    return true;
}

bool FrameworkHeaderCache::save(std::string* error)
{
    // The entries come by path, so those of one folder come together.
    std::optional<HeaderFolderStamps> folder;
    fs::path folderPath;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (std::exchange(it->second.stampedSinceSave, false)) {
            ++it;
            continue;
        }
        const fs::path path(it->first);
        if (!folder || path.parent_path() != folderPath) {
            folderPath = path.parent_path();
            folder.emplace(folderPath);
        }
        if (folder->stampOf(path) != it->second.stamp) {
            it = entries_.erase(it);
            changed_ = true;
        } else {
            ++it;
        }
    }
    if (!changed_) return true;

    auto document = VORN_UNITY_ID::newCacheDocument();
    ElementPtr root = document->root();
    for (const auto& [path, entry] : entries_) {
        ElementPtr header = document->newElementWithRelativeID();
        VORN_UNITY_ID::set(*header, "path", path);
        VORN_UNITY_ID::set(*header, "size", std::to_string(entry.stamp.size));
        VORN_UNITY_ID::set(*header, "modified", std::to_string(entry.stamp.modified));
        root->addChildElementPrimitive(header);
        for (const HeaderDeclaration& declaration : entry.declarations) {
            ElementPtr element = document->newElementWithRelativeID();
            VORN_UNITY_ID::set(*element, "kind", declaration.protocol ? "protocol" : "interface");
            VORN_UNITY_ID::set(*element, "name", declaration.name);
            if (declaration.category) VORN_UNITY_ID::set(*element, "category", "1");
            if (!declaration.superName.empty()) VORN_UNITY_ID::set(*element, "super", declaration.superName);
            header->addChildElementPrimitive(element);
        }
    }
    std::string bytes, problem;
    if (!binaryStoreBytes(*document, bytes, &problem)) {
        if (error) *error = problem;
        return false;
    }
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    if (!vorn::writeFileAtomically(file_, bytes, error, vorn::LinkedTarget::Refuse)) return false;
    changed_ = false;
    return true;
}

const std::vector<HeaderDeclaration>* FrameworkHeaderCache::find(const HeaderStamp& stamp) const
{
    const auto it = entries_.find(stamp.path);
    if (it == entries_.end() || it->second.stamp != stamp) return nullptr;
    it->second.stampedSinceSave = true;
    return &it->second.declarations;
}

void FrameworkHeaderCache::remember(const HeaderStamp& stamp, std::vector<HeaderDeclaration> declarations)
{
    Entry& entry = entries_[stamp.path];
    entry.stampedSinceSave = true;
    if (entry.stamp == stamp && entry.declarations == declarations) return;
    entry.stamp = stamp;
    entry.declarations = std::move(declarations);
    changed_ = true;
}

void FrameworkHeaderCache::keepOnlyIn(const fs::path& folder, const std::vector<std::string>& kept)
{
    const std::unordered_set<std::string_view> keep(kept.begin(), kept.end());
    std::string prefix = folder.string();
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.starts_with(prefix);) {
        const bool direct = it->first.find('/', prefix.size()) == std::string::npos;
        if (direct && !keep.contains(it->first)) {
            it = entries_.erase(it);
            changed_ = true;
        } else {
            ++it;
        }
    }
}

}  // namespace VornDocCore
