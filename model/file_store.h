#pragma once

// The file store of a project package: files and folders the user dropped onto the
// element tree, kept per parent element under "fileStores" / parent id /
// "elements", and wrapped as elements of kind "file" or "folder" whose value is
// the item itself.

#include <filesystem>
#include <optional>
#include <string>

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

}  // namespace VornDocCore
