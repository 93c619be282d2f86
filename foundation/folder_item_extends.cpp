#include "foundation/folder_item_extends.h"

#include <algorithm>
#include <system_error>

#include "foundation/ci_text.h"
#include "foundation/dictionary.h"
#include "foundation/held_files.h"

namespace fs = std::filesystem;
using vorn::HeldFileCopier;
using vorn::heldFileCopier;

namespace FolderItemExtends {

namespace {

constexpr std::string_view kDataHolderSuffix = ".vornfiledataholder";

void note(std::string* report, const std::string& line)
{
    if (!report) return;
    if (!report->empty()) *report += '\n';
    *report += line;
}

std::string quoted(const fs::path& p)
{
    std::string text = "\"";
    return text.append(p.string()).append("\"");
}

// True when inner is outer itself or lies somewhere inside it, after links in
// both paths are resolved.
bool isSameOrInside(const fs::path& inner, const fs::path& outer)
{
    std::error_code e1, e2;
    fs::path a = fs::weakly_canonical(inner, e1);
    fs::path b = fs::weakly_canonical(outer, e2);
    if (e1 || e2) return false;
    return std::mismatch(b.begin(), b.end(), a.begin(), a.end()).first == b.end();
}

// A file, or a link as a link, into the folder under `name`.
bool copyItemAs(const FileItem& item, const FileItem& folder, const std::string& name, std::string* report)
{
    fs::path to = folder.path() / name;
    std::error_code ec;
    if (item.isAlias()) {
        fs::copy_symlink(item.path(), to, ec);
    } else if (const HeldFileCopier copier = heldFileCopier(item.path())) {
        // A file a connection holds is copied through it: another handle of it, once
        // closed, would drop the connection's locks.
        std::string problem;
        if (copier(to, problem)) return true;
        note(report, "Could not copy " + quoted(item.path()) + " to " + quoted(to) + ": " + problem);
        return false;
    } else {
        fs::copy_file(item.path(), to, fs::copy_options::none, ec);
    }
    if (ec) note(report, "Could not copy " + quoted(item.path()) + " to " + quoted(to) + ": " + ec.message());
    return !ec;
}

// A file, or a link as a link, into the folder under the item's own name.
bool copyItem(const FileItem& item, const FileItem& folder, std::string* report)
{
    return copyItemAs(item, folder, item.name(), report);
}

bool refuseCopyIntoItself(const FileItem& source, const FileItem& destination, std::string* report)
{
    if (!isSameOrInside(destination.path(), source.path())) return false;
    note(report, "Could not copy " + quoted(source.path()) + " into " + quoted(destination.path()) +
                     ": a folder cannot be copied into itself");
    return true;
}

bool makeFolder(const FileItem& folder, std::string* report)
{
    std::string error;
    if (folder.createAsFolder(&error)) return true;
    note(report, error);
    return false;
}

bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

std::string Extension(const FileItem& item)
{
    std::string name = item.name();
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string nameWithOutExtension(const FileItem& item)
{
    std::string name = item.name();
    if (!name.empty() && name.back() == '.') return name;
    std::string extension = Extension(item);
    // A name without an extension (a package the user named without one) is kept whole.
    if (extension.empty()) return name;
    return name.substr(0, name.size() - extension.size() - 1);
}

bool TrulyVisible(const FileItem& item)
{
    if (!item.visible()) return false;
    std::string name = item.name();
    if (!name.empty() && name[0] == '.') return false;
    if (name.size() >= kDataHolderSuffix.size() &&
        vorn::equalsIgnoreCase(std::string_view(name).substr(name.size() - kDataHolderSuffix.size()),
                               kDataHolderSuffix))
        return false;
    return true;
}

std::optional<FileItem> ancestorWithExtension(const FileItem& item, const std::string& extension)
{
    std::optional<FileItem> current = item;
    while (current) {
        if (vorn::equalsIgnoreCase(Extension(*current), extension)) return current;
        current = current->parent();
    }
    return std::nullopt;
}

namespace {

// The folder source copied into destination under `name`: its files, and its links as
// links, at any depth; with resolveTopLinks a link among its own items is copied as what
// it leads to, under the link's own name.
bool copyFolderAs(const FileItem& source, const FileItem& destination, const std::string& name, bool resolveTopLinks,
                  std::string* report)
{
    if (refuseCopyIntoItself(source, destination, report)) return false;
    FileItem folder = destination.child(name);
    if (!makeFolder(folder, report)) return false;
    bool ok = true;
    for (const FileItem& item : source.children()) {
        FileItem target = item;
        if (resolveTopLinks && item.isAlias()) {
            target = item.resolved();
            if (!target.exists()) target = item;  // A dangling link is kept as a link.
        }
        // isFolder() is false for links, so a link kept as a link is copied as one.
        if (target.isFolder())
            ok = copyFolderAs(target, folder, item.name(), false, report) && ok;
        else
            ok = copyItemAs(target, folder, item.name(), report) && ok;
    }
    // An existing folder found ignoring letter case takes the name the caller gave.
    if (resolveTopLinks && folder.name() != name) {
        std::error_code ec;
        fs::rename(folder.path(), destination.path() / name, ec);
        if (ec) {
            note(report, "Could not rename " + quoted(folder.path()) + " to \"" + name + "\": " + ec.message());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool CopyFileorFolder(const FileItem& source, const FileItem& destination, std::string* report)
{
    if (!source.isFolder()) return copyItem(source, destination, report);
    return copyFolderAs(source, destination, source.name(), false, report);
}

bool CopyFileorFolderWithName(const FileItem& source, const FileItem& destination, const std::string& name,
                              std::string* report)
{
    if (!source.isFolder()) return copyItem(source, destination, report);
    if (!isPlainName(name)) {
        note(report, "Could not copy " + quoted(source.path()) + ": \"" + name + "\" is no folder name");
        return false;
    }
    return copyFolderAs(source, destination, name, true, report);
}

bool DeleteFileorFolder(const FileItem& item, std::string* report)
{
    bool ok = true;
    if (item.isFolder())
        ok = DeleteContents(item, report);
    else if (!item.exists())
        return true;
    std::error_code ec;
    fs::remove(item.path(), ec);  // Removes a link itself, never its target.
    if (ec) {
        note(report, "Could not delete " + quoted(item.path()) + ": " + ec.message());
        ok = false;
    }
    return ok;
}

bool DeleteContents(const FileItem& folder, std::string* report)
{
    if (!folder.isFolder()) return true;
    bool ok = true;
    // Every item is tried once; one that resists does not keep the rest.
    for (const FileItem& item : folder.children()) ok = DeleteFileorFolder(item, report) && ok;
    return ok;
}

std::shared_ptr<vorn::Picture> imageWithPath(const FileItem& item)
{
    // Lives until the program ends; pictures are never dropped from it.
    static vorn::Dictionary pictures;
    std::string key = item.absolutePath();
    if (const vorn::Variant* stored = pictures.find(key))
        if (auto picture = stored->as<vorn::Picture>()) return picture;
    std::shared_ptr<vorn::Picture> picture;
    if (vorn::PictureLoader* loader = vorn::pictureLoader()) picture = loader->loadPicture(key);
    pictures.setValue(key, vorn::Variant(picture));  // nil when nothing was read
    return picture;
}

}  // namespace FolderItemExtends
