#pragma once

// Where the windows of Vorn find the resources that ship beside the program: the bundle's
// "Contents" folder (the parent of the executable's folder) and the folder that holds the
// application (the folder holding "Vorn.app" when the executable sits in
// "Vorn.app/Contents/MacOS", otherwise the executable's own folder).

#include <filesystem>

namespace vorn {

std::filesystem::path applicationContentsFolder();
std::filesystem::path applicationHolderFolder();

// Tests point both at folders of their own; empty paths restore the program's.
void setApplicationFoldersForTesting(const std::filesystem::path& contents, const std::filesystem::path& holder);

}  // namespace vorn
