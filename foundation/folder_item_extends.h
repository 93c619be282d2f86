#pragma once

// Operations on file items that the document, the compiler, the template browser
// and the palettes share: name parts, visibility, finding an enclosing package,
// copying and deleting whole trees, and a picture cache.
//
// Copies and deletes never follow a symbolic link: a link is copied as a link
// and deleting a link removes the link, never what it points to. The only place
// that resolves links is the first level of CopyFileorFolderWithName.
// Failures do not stop a copy or a delete: the rest is done, the result is false
// and, when a report is given, one line per failure is appended to it.

#include <memory>
#include <optional>
#include <string>

#include "foundation/file_item.h"
#include "foundation/interfaces.h"

namespace FolderItemExtends {

using vorn::FileItem;

// The text after the last "." of the name, in its own letter case; empty when
// the name holds no "." or ends with ".".
std::string Extension(const FileItem& item);

// The name without its last "." and what follows; a name ending in "." or without any
// "." comes back whole.
std::string nameWithOutExtension(const FileItem& item);

// Visible, not beginning with "." and not ending with ".vornfiledataholder"
// (ignoring letter case).
bool TrulyVisible(const FileItem& item);

// The item itself or its nearest enclosing folder whose extension is extension
// (given without the ".", compared ignoring letter case); nullopt when none.
std::optional<FileItem> ancestorWithExtension(const FileItem& item, const std::string& extension);

// Copies source into the folder destination under its own name: a file as a
// file, a link as a link, a folder as a new folder filled the same way. Copying
// a folder into itself or into a folder inside it is refused. An item that is
// already in the destination under that name is not replaced.
bool CopyFileorFolder(const FileItem& source, const FileItem& destination, std::string* report = nullptr);

// Like CopyFileorFolder, but a folder is copied into a folder called name in
// destination (used as it is when it exists already), and the links directly
// inside source are followed: a link to a folder arrives as a copy of that
// folder under the folder's own name. A file keeps its own name; name is unused.
bool CopyFileorFolderWithName(const FileItem& source, const FileItem& destination, const std::string& name,
                              std::string* report = nullptr);

// Deletes a file or link, or a folder with everything in it. An item that
// cannot be deleted is passed over and the others are still deleted.
bool DeleteFileorFolder(const FileItem& item, std::string* report = nullptr);

// Deletes everything inside a folder and keeps the folder; nothing for a file.
bool DeleteContents(const FileItem& folder, std::string* report = nullptr);

// The picture in the file, through the installed picture loader, kept for the
// rest of the run under the absolute path (letter case ignored). A file that is
// missing or no picture gives nullptr and is tried again on the next call.
std::shared_ptr<vorn::Picture> imageWithPath(const FileItem& item);

}  // namespace FolderItemExtends
