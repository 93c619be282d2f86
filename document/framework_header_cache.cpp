#include "document/framework_header_cache.h"

#include <sys/stat.h>

#include <charconv>
#include <string_view>
#include <unordered_set>
#include <system_error>

#include "document/binary_project_reader.h"
#include "foundation/atomic_file.h"
#include "foundation/file_item.h"
#include "model/binary_store.h"
#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

namespace fs = std::filesystem;
using ObjectiveCFileImporter::HeaderDeclaration;
using vorn::Variant;

namespace {

// Written into the root; a file of another version is not read.
constexpr const char* cacheVersion = "1";
// More than the headers of every framework of a system together; a bigger file is not
// read as a cache.
constexpr std::uintmax_t largestCacheFile = std::uintmax_t(64) << 20;

std::string text(Element& element, const char* name)
{
    const Variant value = element.attributeValueIfAny(name);
    return value.isNil() ? std::string() : value.toString();
}

template <typename Number>
std::optional<Number> number(const std::string& digits)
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

}  // namespace

std::optional<HeaderStamp> headerStampOf(const fs::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    HeaderStamp stamp;
    stamp.path = path.string();
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}

bool FrameworkHeaderCache::load()
{
    entries_.clear();
    changed_ = false;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file_, ec);
    if (ec || !fs::is_regular_file(status)) return false;
    auto bytes = vorn::FileItem(file_).readAll(nullptr, largestCacheFile);
    if (!bytes || bytes->empty()) return false;

    auto document = std::make_shared<Document>();
    const StoreImportResult read = importBinaryProjectBytes(std::move(*bytes), file_.string(), *document);
    ElementPtr root = document->root();
    if (!read.loaded || !read.problem.empty() || !root || text(*root, "cacheVersion") != cacheVersion) return false;

    std::map<std::string, Entry> entries;
    for (const Variant& item : *root->childElements()) {
        auto header = item.as<Element>();
        if (!header) return false;
        Entry entry;
        entry.stamp.path = text(*header, "path");
        const auto size = number<std::uint64_t>(text(*header, "size"));
        const auto modified = number<std::int64_t>(text(*header, "modified"));
        if (entry.stamp.path.empty() || !size || !modified) return false;
        entry.stamp.size = *size;
        entry.stamp.modified = *modified;
        for (const Variant& made : *header->childElements()) {
            auto element = made.as<Element>();
            if (!element) return false;
            HeaderDeclaration declaration;
            const std::string kind = text(*element, "kind");
            if (kind != "interface" && kind != "protocol") return false;
            declaration.protocol = kind == "protocol";
            declaration.category = text(*element, "category") == "1";
            declaration.name = text(*element, "name");
            declaration.superName = text(*element, "super");
            if (declaration.name.empty()) return false;
            entry.declarations.push_back(std::move(declaration));
        }
        entries[entry.stamp.path] = std::move(entry);
    }
    entries_ = std::move(entries);
    return true;
}

bool FrameworkHeaderCache::save(std::string* error)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (headerStampOf(it->first) != it->second.stamp) {
            it = entries_.erase(it);
            changed_ = true;
        } else {
            ++it;
        }
    }
    if (!changed_) return true;

    auto document = newCacheDocument();
    ElementPtr root = document->root();
    for (const auto& [path, entry] : entries_) {
        ElementPtr header = document->newElementWithRelativeID();
        set(*header, "path", path);
        set(*header, "size", std::to_string(entry.stamp.size));
        set(*header, "modified", std::to_string(entry.stamp.modified));
        root->addChildElementPrimitive(header);
        for (const HeaderDeclaration& declaration : entry.declarations) {
            ElementPtr element = document->newElementWithRelativeID();
            set(*element, "kind", declaration.protocol ? "protocol" : "interface");
            set(*element, "name", declaration.name);
            if (declaration.category) set(*element, "category", "1");
            if (!declaration.superName.empty()) set(*element, "super", declaration.superName);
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
    return it != entries_.end() && it->second.stamp == stamp ? &it->second.declarations : nullptr;
}

void FrameworkHeaderCache::remember(const HeaderStamp& stamp, std::vector<HeaderDeclaration> declarations)
{
    Entry& entry = entries_[stamp.path];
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
