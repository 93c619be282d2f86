#pragma once

// What the Objective-C headers of framework bundles declared, kept between runs in a
// file beside the preferences, so that a start with unchanged frameworks reads no
// header. Each header's declarations are kept under its path, with the size and the
// modification time the file had when it was read: a header whose size or time differs
// has no usable entry and is read again, a new header has none, and the entry of a
// header that is gone from its folder is dropped.
//
// The file is a binary store (the format of "database.vbf"): a document whose root
// holds one element per header and, inside each, one element per declaration, in the
// order the header makes them. A missing, damaged, linked or foreign file is an empty
// cache, rebuilt on the next save; nothing else is kept in it, so nothing is lost. It
// is written through a temporary file renamed into place, never through a link.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/objc_header_importer.h"

namespace VornDocCore {

// A header file as the cache knows it.
struct HeaderStamp {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since the epoch

    friend bool operator==(const HeaderStamp&, const HeaderStamp&) = default;
};

// The stamp of the regular file at path (a link is followed: its target is what is
// read); nothing for a folder or a file that is not there.
std::optional<HeaderStamp> headerStampOf(const std::filesystem::path& path);

// The stamps of a folder's headers, each looked up by its name inside the folder,
// which is opened once: a framework's folder of hundreds of headers is not walked
// again from the root for each of them. The stamps are those headerStampOf gives.
class HeaderFolderStamps {
public:
    explicit HeaderFolderStamps(const std::filesystem::path& folder);
    ~HeaderFolderStamps();
    HeaderFolderStamps(const HeaderFolderStamps&) = delete;
    HeaderFolderStamps& operator=(const HeaderFolderStamps&) = delete;

    // The stamp of the folder's entry at path (path's file name is looked up).
    std::optional<HeaderStamp> stampOf(const std::filesystem::path& path) const;

private:
    int folder_ = -1;
};

class FrameworkHeaderCache {
public:
    // An empty cache that load() and save() keep in file.
    explicit FrameworkHeaderCache(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // Replaces the entries with the file's. False, with the cache left empty, when the
    // file is missing, is not a regular file, is damaged or was written by another
    // version of the cache.
    bool load();
    // Writes the entries when they changed since the last load or save, first dropping
    // those whose header has changed or gone; a header found or remembered since then
    // with the stamp it has was stamped just now, and is not stamped again. False (error says why) when the file
    // could not be written; the old file then stays as it was.
    bool save(std::string* error = nullptr);

    // The declarations kept for the header as stamped, or nullptr. A header found
    // counts as stamped up to the next save.
    const std::vector<ObjectiveCFileImporter::HeaderDeclaration>* find(const HeaderStamp& stamp) const;
    // Keeps the header's declarations in place of what was kept for its path.
    void remember(const HeaderStamp& stamp, std::vector<ObjectiveCFileImporter::HeaderDeclaration> declarations);
    // Drops the entries of headers directly inside folder whose paths are not in kept.
    void keepOnlyIn(const std::filesystem::path& folder, const std::vector<std::string>& kept);

    bool changed() const { return changed_; }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        HeaderStamp stamp;
        std::vector<ObjectiveCFileImporter::HeaderDeclaration> declarations;
        mutable bool stampedSinceSave = false;  // found or remembered with its file's stamp
    };
    std::filesystem::path file_;
    std::map<std::string, Entry> entries_;  // by path, so the file comes out the same each time
    bool changed_ = false;
};

}  // namespace VornDocCore
