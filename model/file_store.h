#pragma once

// The file store of a project package: files and folders the user dropped onto the
// element tree, kept per parent element under "fileStores" / parent id /
// "elements", and wrapped as elements of kind "file" or "folder" whose value is
// the item itself.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/model_fwd.h"

namespace VornDocCore {

// The element that stands for a file or folder, not yet in the tree or registry;
// nullptr when the parent is itself a file element.
ElementPtr openFileAsElement(const std::filesystem::path& item, const ElementPtr& parent,
                             const DocumentPtr& document);

// "fileStores" / id of the document's package, made with its folders "value",
// "attributes" and "elements" when missing. Empty when the document has no package
// or the folders cannot be made.
std::filesystem::path createFileStore(Document& document, const std::string& elementId);
// The existing folder "fileStores" / id, or nullopt (also while the package's
// "fileStores" is empty or missing).
std::optional<std::filesystem::path> getFileStoreObject(Document& document, const std::string& elementId);
// The first item of the folder whose extension is "txt", "jpg", "jpeg", "value"
// or "db" (ignoring case), in listing order.
std::optional<std::filesystem::path> getValueFile(const std::filesystem::path& folder);
// Whether the package folder has a non-empty "fileStores".
bool packageHasFileStoreFolder(const std::filesystem::path& package);

// Appends the file elements of the element's file-store folder to its children.
void attachFileStoreElements(Element& element);

// The items that a save takes out of the file store for removed file elements.
struct RemovedFileItems {
    // Each element whose item moved, and where the item was.
    std::vector<std::pair<ElementPtr, std::filesystem::path>> moved;
    // Elements whose item could not be moved (the user has been told).
    std::vector<ElementPtr> stuck;
};

// Called by a save, before it writes the store, with the file elements removed from
// the tree since the last save. The item of each one still removed moves out of its
// "elements" folder into "removed" beside it (or "removed" / 2, …, when that name
// is taken), so that reopening the project does not bring it back and a new item of
// the same name can take its place; the element names it there: attached again (an
// undo), it takes the item back at its next save. An item outside the document's
// file store (a dropped file never saved) is the user's and stays where it is.
RemovedFileItems moveRemovedFileElementsOut(Document& document, const std::vector<ElementPtr>& removed);
// For a save that failed: the moved items go back where they were, where that
// place is still free.
void putRemovedFileItemsBack(const RemovedFileItems& items);

}  // namespace VornDocCore
