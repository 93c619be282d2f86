/*
 * Keeps the files and folders that belong to a project's elements inside its package, under
 * "fileStores", one folder per element id with the items in its "elements" subfolder. Opening
 * turns those items into child elements; saving copies or moves an item into the store of its
 * parent, then has the changed value written at the new place. Items of removed elements are
 * renamed into a "removed" folder of the same store, and the returned record lets the moves be
 * undone. An element's file and fileSavedLocation, and those of a value holder that shares its
 * file, have to change together, so a move on disk is followed by updating both. Failures mostly
 * reach the user as notifier messages, and the element goes on naming the item where it was.
 */
#include "model/file_store.h"

#include "foundation/atomic_file.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/folder_item_extends.h"
#include "foundation/interfaces.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/value_text_evaluator.h"
#include "model/value_text_writer.h"

namespace VornDocCore {

namespace {

using vorn::equalsIgnoreCase;
using vorn::FileItem;

bool isPicture(const Variant& v) { return v.as<vorn::Picture>() != nullptr; }

// Equal paths settle it without touching the disk. Otherwise the file system is asked, so two
// spellings of one item, through a link for instance, count as the same.
bool sameItem(const FileItem& a, const FileItem& b)
{
    if (a.path() == b.path()) return true;
    std::error_code ec;
    // Both must exist before they are compared, because equivalent reports an error for a missing
    // path; an error counts as different items.
    return a.exists() && b.exists() && std::filesystem::equivalent(a.path(), b.path(), ec) && !ec;
}

// Whether the item lies in the package folder (its file store, or what the store took
// out), whatever path names either.
bool liesInPackage(const FileItem& item, const std::filesystem::path& package)
{
    std::error_code ec;
    // Climbs from the item's parent to the root and compares each folder by identity. For
    // "/a/p/fileStores/7/elements/x" and package "/a/p" it tries elements, 7, fileStores and then
    // p, which matches. The root has no relative path and ends the climb.
    for (std::filesystem::path folder = item.path().parent_path();
         folder.has_relative_path() && folder.has_filename(); folder = folder.parent_path())
        if (std::filesystem::equivalent(folder, package, ec)) return true;
    return false;
}

// How many places "removed" offers an item before giving up.
constexpr int maxRemovedPlaces = 100;

// The folder of the store that holds the file element's item, when the item lies
// in "elements" of a store of the package's "fileStores".
std::optional<FileItem> holdingStore(const Element& element, const FileItem& stores)
{
    // The expected shape is stores/id/elements/item: the parent must be called "elements" in any
    // letter case, and the folder two levels above that must be the package's own "fileStores".
    const std::filesystem::path& item = element.fileSavedLocation;
    if (item.empty() || !equalsIgnoreCase(item.parent_path().filename().string(), "elements")) return std::nullopt;
    const std::filesystem::path store = item.parent_path().parent_path();
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // item that can be moved out.
    if (!std::filesystem::exists(std::filesystem::symlink_status(item, ec)) ||
        !std::filesystem::equivalent(store.parent_path(), stores.path(), ec) || ec)
        return std::nullopt;
    return FileItem(store);
}

// Where the element and its value holder find the item from now on.
void relocateFileElement(Element& element, const std::filesystem::path& place)
{
    element.file = place;
    element.fileSavedLocation = place;
    auto holder = element.value();
    // A holder with a file of its own keeps its paths; one that shares the element's file would
    // otherwise read and write at the old place.
    if (holder->fileSameAsParent) {
        holder->file = place;
        holder->fileSavedLocation = place;
    }
}

// Why the element id cannot name its folder in "fileStores", or nullopt when it is
// one plain name there. An id from a damaged or hostile store must never lead the
// file store outside the package.
std::optional<std::string> storeFolderNameProblem(const std::string& id)
{
    if (id.empty()) return "it is empty";
    if (id == "." || id == "..") return "it names a folder, not a name in it";
    for (char c : id) {
        // Both separators are refused on every platform, so an id is judged alike wherever the
        // project is opened.
        if (c == '/' || c == '\\') return "it holds a path separator";
        if (c == '\0') return "it holds a NUL character";
    }
    return std::nullopt;
}

// Asks storeFolderNameProblem and tells the user the reason. Both createFileStore and
// getFileStoreObject call it before they join the id to a path, and on false they give no folder.
bool storeFolderNameIsSafe(const Document& document, const std::string& id)
{
    const auto problem = storeFolderNameProblem(id);
    if (!problem) return true;
    vorn::userNotifier().showMessage("The element id \"" + id + "\" in \"" + document.file.string() +
                                     "\" cannot name a file store folder: " + *problem +
                                     ". The element's stored files are left alone.");
    return false;
}

}  // namespace

// Builds the element for an item already on disk, with its type and name taken from the item. It
// does not add the element to the parent's children; attachFileStoreElements does that for the
// items it opens.
ElementPtr openFileAsElement(const std::filesystem::path& item, const ElementPtr& parent, const DocumentPtr& document)
{
    if (!parent) throw vorn::NilObjectException("openFileAsElement (no parent)");
    // Stored items go one level deep: what lies inside a stored folder gets no elements, so
    // callers must expect null.
    if (parent->isInFileStore) return nullptr;
    auto element = std::make_shared<Element>();
    element->setMainDocument(document);
    element->setParent(parent);
    element->setSavedParent(parent);
    element->file = item;
    element->fileSavedLocation = item;
    const FileItem fileItem(item);
    element->setAttributeValuePrimitive("type", Variant(fileItem.isFolder() ? "folder" : "file"));
    element->setAttributeValuePrimitive("name", Variant(fileItem.name()));
    element->tag = fileItem.name();
    element->isInFileStore = true;
    auto holder = element->value();
    // Marks the holder as living in the element's own file, which is what makes
    // relocateFileElement and both saveToFileEvent methods carry the element's path over to it.
    holder->fileSameAsParent = true;
    holder->isInFileStore = true;
    holder->file = item;
    return element;
}

// Returns the store folder of the element id, making it if needed, or an empty path when there is
// no package, the id is refused or the folder cannot be made.
std::filesystem::path createFileStore(Document& document, const std::string& elementId)
{
    if (document.file.empty() || !storeFolderNameIsSafe(document, elementId)) return {};
    const FileItem folder = FileItem(document.file).child("fileStores").child(elementId);
    if (!folder.exists()) {
        std::string error;
        if (!folder.createAsFolder(&error)) {
            vorn::userNotifier().showMessage("Could not make the file store \"" + folder.path().string() +
                                             "\": " + error);
            return {};
        }
        // The subfolders are made together with a new store; one that already exists is returned
        // as it was found.
        for (const char* sub : {"value", "attributes", "elements"}) folder.child(sub).createAsFolder();
    }
    return folder.path();
}

bool packageHasFileStoreFolder(const std::filesystem::path& package)
{
    if (package.empty()) return false;
    const FileItem stores = FileItem(package).child("fileStores");
    return stores.isFolder() && !stores.children().empty();
}

// Looks a store up without making one. The flag is tested first, so a document without stores
// costs no disk access.
std::optional<std::filesystem::path> getFileStoreObject(Document& document, const std::string& elementId)
{
    if (!document.hasFileStoreFolder || document.file.empty()) return std::nullopt;
    const FileItem stores = FileItem(document.file).child("fileStores");
    if (!stores.exists() || !storeFolderNameIsSafe(document, elementId)) return std::nullopt;
    const FileItem folder = stores.child(elementId);
    if (!folder.exists()) return std::nullopt;
    return folder.path();
}

// The first child whose extension is on the list wins, in the order the folder lists its children
// and not in the order of the extensions.
std::optional<std::filesystem::path> getValueFile(const std::filesystem::path& folder)
{
    for (const FileItem& item : FileItem(folder).children()) {
        const std::string ext = FolderItemExtends::Extension(item);
        for (const char* accepted : {"txt", "jpg", "jpeg", "value", "db"})
            if (equalsIgnoreCase(ext, accepted)) return item.path();
    }
    return std::nullopt;
}

void attachFileStoreElements(Element& element)
{
    auto doc = element.mainDocument();
    // An element that is itself a stored item has no store to attach from.
    if (!doc || element.isInFileStore) return;
    auto store = getFileStoreObject(*doc, element.tag);
    if (!store) return;
    const FileItem elements = FileItem(*store).child("elements");
    if (!elements.isFolder()) return;
    auto self = std::static_pointer_cast<Element>(element.selfAsWeakRef().lock());
    ElementPtr module;
    for (const FileItem& item : elements.children()) {
        if (!FolderItemExtends::TrulyVisible(item)) continue;
        auto child = openFileAsElement(item.path(), self, doc);
        if (!child) continue;
        child->addedToParent = true;
        element.childElements()->append(Variant(child));
        // The module is looked up when the first child is attached, so an element whose store
        // yields no children skips the search.
        if (!module) module = element.moduleNode();
        if (module) module->addModuleChild(child, true);
    }
}

// Takes the items of removed elements out of "elements", so that the next opening does not attach
// them again. Elements whose item was moved come back in moved with the former path, those that
// could not be moved in stuck; elements with nothing to move appear in neither.
RemovedFileItems moveRemovedFileElementsOut(Document& document, const std::vector<ElementPtr>& removed)
{
    RemovedFileItems result;
    if (document.file.empty()) return result;
    const FileItem stores = FileItem(document.file).child("fileStores");
    for (const ElementPtr& element : removed) {
        if (!element || !element->isInFileStore) continue;
        // Attached again since (an undo replay): it stays where it is.
        auto parent = element->parentElement();
        if (parent && parent->childElements()->hasObject(Variant(element))) continue;
        const auto store = holdingStore(*element, stores);
        if (!store) continue;
        const FileItem item(element->fileSavedLocation);
        const std::string name = item.name();
        const FileItem removedFolder = store->child("removed");
        std::string report;
        std::filesystem::path target;
        // Place 1 is "removed" itself, the later ones are its subfolders "2" to "100". If
        // "removed" already holds a.txt, the next a.txt goes to "removed/2". A taken place leads
        // on to the next, while a failure to make the folder or to rename ends the search.
        for (int n = 1; n <= maxRemovedPlaces && target.empty() && report.empty(); ++n) {
            const FileItem folder = n == 1 ? removedFolder : removedFolder.child(std::to_string(n));
            if ((folder.exists() && !folder.isFolder()) || folder.child(name).exists()) continue;
            if (!folder.createAsFolder(&report)) break;
            std::error_code ec;
            std::filesystem::rename(item.path(), folder.path() / name, ec);
            if (ec) report = ec.message();
            else target = folder.path() / name;
        }
        if (target.empty()) {
            if (report.empty()) report = "every place in \"" + removedFolder.path().string() + "\" is taken";
            vorn::userNotifier().showMessage("Could not take \"" + item.path().string() +
                                             "\" out of the project's file store: " + report +
                                             ". It is tried again at the next save.");
            // The element keeps its paths, since its item has not moved.
            result.stuck.push_back(element);
            continue;
        }
        result.moved.emplace_back(element, item.path());
        relocateFileElement(*element, target);
    }
    return result;
}

void putRemovedFileItemsBack(const RemovedFileItems& items)
{
    // Undoes the moves last first. An item whose former place is occupied again, even by a
    // dangling link, stays in "removed", and its element goes on naming it there; paths change
    // back only after a successful rename.
    for (auto it = items.moved.rbegin(); it != items.moved.rend(); ++it) {
        const auto& [element, former] = *it;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(former, ec))) continue;
        std::filesystem::rename(element->fileSavedLocation, former, ec);
        if (!ec) relocateFileElement(*element, former);
    }
}

// ---------------------------------------------------------------- value holders

void DataHolder::loadValueFromFile()
{
    // The extension decides the reading: "txt" is taken as plain text, "value" is parsed, and
    // picture files go through the picture loader. Any other extension leaves the value as it is.
    const FileItem item(file);
    const std::string ext = FolderItemExtends::Extension(item);
    if (equalsIgnoreCase(ext, "txt") || equalsIgnoreCase(ext, "value")) {
        std::string error;
        auto text = item.readAll(&error);
        if (!text) {
            // The reader's message already names the file and what is wrong.
            vorn::userNotifier().showMessage(error);
            return;
        }
        if (equalsIgnoreCase(ext, "txt")) {
            changeValuePrimitive(Variant(*text));
        } else {
            ValueTextReading reading = readValueText(*text, mainDocument());
            if (!reading.ok)
                vorn::userNotifier().showMessage("The value file \"" + file.string() + "\" is damaged: " +
                                                 reading.message);
            // The value of a damaged reading is set too, after the user has been told.
            changeValuePrimitive(std::move(reading.value));
        }
    } else if (equalsIgnoreCase(ext, "jpg") || equalsIgnoreCase(ext, "png") || equalsIgnoreCase(ext, "jpeg") ||
               equalsIgnoreCase(ext, "tiff")) {
        std::shared_ptr<vorn::Picture> picture;
        if (auto* loader = vorn::pictureLoader()) picture = loader->loadPicture(file.string());
        // Without a loader, or when it yields no picture, the present value stays.
        if (picture) changeValuePrimitive(Variant(picture));
    }
}

// Writes the value to its file: text as its plain bytes, other values in the form FileBuilderUnit
// produces. A nil value writes nothing and leaves the file on disk alone.
void DataHolder::saveToFileEvent()
{
    if (storedValue().isNil()) return;
    auto owner = parent();
    // The paths are taken from the element at the time of writing, so the element must have been
    // placed before this runs.
    if (fileSameAsParent && owner) {
        file = owner->file;
        fileSavedLocation = owner->fileSavedLocation;
    } else if (owner && !owner->file.empty()) {
        auto node = std::dynamic_pointer_cast<Node>(owner);
        vorn::userNotifier().showMessage("Strange:" + (node ? node->tag : std::string()));
    }
    // A picture is not written back; its file stays as it is.
    if (file.empty() || isPicture(storedValue())) return;
    std::string bytes;
    if (storedValue().isText()) {
        // Unchanged text is not rewritten.
        if (!dirty) return;
        bytes = storedValue().text();
    } else {
        FileBuilderUnit writer;
        writer.writeVariant(storedValue());
        bytes = writer.stringStream;
    }
    // The user's own file: replaced whole or not at all.
    std::string error;
    if (!vorn::writeFileAtomically(file, bytes, &error)) vorn::userNotifier().showMessage(error);
}

// ---------------------------------------------------------------- file elements

void Element::saveToFileEvent()
{
    // Places the item in the parent's store first and saves the value last, so that the value
    // lands in the file at its new place.
    auto parentEl = parentElement();
    auto doc = mainDocument();
    const bool placeable = parentEl && !parentEl->isInFileStore && doc && !fileSavedLocation.empty();
    const bool copyIn = equalsIgnoreCase(actionOnSave(), "copyIn");
    bool placed = true;
    // "copyIn" brings in a file from elsewhere and leaves the source; an empty action keeps an
    // element of the store in the folder of its present parent. Any other action places nothing.
    if (placeable && (copyIn || (actionOnSave().empty() && isInFileStore))) {
        const FileItem source(fileSavedLocation);
        const std::string itemName = source.name();
        const std::filesystem::path store = createFileStore(*doc, parentEl->tag);
        placed = !store.empty();
        if (placed) {
            const FileItem elements = FileItem(store).child("elements");
            const FileItem target = elements.child(itemName);
            std::string report;
            const bool inPlace = !copyIn && sameItem(source, target);
            // An existing target is not overwritten; the element stays unplaced and the user is
            // told.
            if (!inPlace && target.exists()) {
                // Another item of that name (in any letter case) is the user's too.
                report = "\"" + target.path().string() + "\" is already there";
                placed = false;
            } else if (copyIn) {
                placed = FolderItemExtends::CopyFileorFolderWithName(source, elements, itemName, &report);
            } else if (!inPlace && !liesInPackage(source, doc->file)) {
                // The item of a package the project left (saved elsewhere since) stays
                // there: another Vorn may have that one open.
                placed = FolderItemExtends::CopyFileorFolderWithName(source, elements, itemName, &report);
            } else if (!inPlace) {
                // Reached when the item lies in this package but under another store: with the
                // parent's tag now 34, "fileStores/12/elements/a.txt" becomes
                // "fileStores/34/elements/a.txt".
                std::error_code ec;
                std::filesystem::rename(source.path(), target.path(), ec);
                if (ec) {
                    // Another device: copy, then remove the old item.
                    placed = FolderItemExtends::CopyFileorFolderWithName(source, elements, itemName, &report) &&
                             FolderItemExtends::DeleteFileorFolder(source, &report);
                }
            }
            if (placed) {
                file = target.path();
                fileSavedLocation = target.path();
            } else {
                // The element keeps naming the item where it still is, and a dropped
                // file is copied again at the next save rather than moved.
                vorn::userNotifier().showMessage("Could not place \"" + source.path().string() +
                                                 "\" in the project's file store: " + report);
            }
        }
    }
    // Only a failed "copyIn" keeps its action, which makes the next save try again. Since placed
    // starts as true, a save with nothing to place clears the action as well.
    if (placed || !copyIn) setActionOnSave({});
    auto holder = value();
    // The value lives in the element's own file and follows it to its new place.
    if (holder->fileSameAsParent) {
        holder->file = file;
        holder->fileSavedLocation = fileSavedLocation;
    }
    if (holder->dirty) holder->saveToFile();
}

}  // namespace VornDocCore
