#pragma once

// A file or folder on disk as Vorn's readers, writers and file helpers see it.
// A FileItem is only a path: it may name something that does not exist yet (a
// child about to be created). Nothing here follows a symbolic link unless asked:
// a link is an "alias", never a folder, and resolved() gives what it points to.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class FileItem {
public:
    FileItem() = default;
    explicit FileItem(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }
    // The path made absolute (not resolved through links).
    std::string absolutePath() const;
    // The last component of the path; for the top folder "/".
    std::string name() const;

    // The enclosing folder; nullopt at the top of the file system.
    std::optional<FileItem> parent() const;
    // The item called name in this folder. When no item has exactly that name,
    // the first one (in listing order) whose name matches ignoring letter case is
    // answered; when none matches, the item with the exact name (not existing).
    FileItem child(std::string_view name) const;

    // Whether something is there at the path itself; a dangling link exists.
    bool exists() const;
    // A real folder; a link to a folder is not a folder.
    bool isFolder() const;
    // A symbolic link, dangling or not.
    bool isAlias() const;
    // Linux keeps no hidden flag: an item is visible unless its name begins with ".".
    bool visible() const;

    // What a link points to, through every link of a chain; the item itself when
    // it is no link or when the link cannot be resolved (a loop).
    FileItem resolved() const;

    // The items of a folder sorted by name ignoring letter case (ties by exact
    // name); empty for anything that is not a folder or cannot be listed.
    std::vector<FileItem> children() const;

    // Creates the folder; true when it exists as a folder afterwards.
    bool createAsFolder(std::string* error = nullptr) const;
    // Size in bytes of a file (of a link's target); 0 when there is none.
    std::uintmax_t length() const;
    // The whole contents of a regular file (of a link's target); nullopt with a
    // message naming the file when it cannot be read. Anything else (a folder, a
    // pipe, a device, a socket) and a file larger than limit is refused before a
    // byte is read, so a hostile name never blocks or fills the memory.
    std::optional<std::string> readAll(std::string* error = nullptr, std::uintmax_t limit = maxReadLength) const;

    // Why readAll would refuse the item (of a link, its target) before reading it,
    // ("it is a pipe, not a regular file"); nullopt when
    // it may be read or when nothing is there.
    std::optional<std::string> unreadableReason(std::uintmax_t limit = maxReadLength) const;

    // The most readAll reads by default: 1 GB.
    static constexpr std::uintmax_t maxReadLength = std::uintmax_t(1) << 30;

    friend bool operator==(const FileItem& a, const FileItem& b) { return a.path_ == b.path_; }

private:
    std::filesystem::path path_;
};

}  // namespace vorn
