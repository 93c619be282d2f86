#pragma once

// Hands a file to the desktop to open with the user's default application (a nib in
// its editor, a picture in the viewer, a page in the web browser). Tests install a
// recorder instead, so that nothing is launched while they run.

#include <filesystem>
#include <functional>

namespace vorn {

using FileLauncher = std::function<void(const std::filesystem::path& file)>;

// Opens the file through the desktop, or through the launcher a test installed.
void launchFile(const std::filesystem::path& file);
// Installs a launcher (an empty one restores the desktop's).
void setFileLauncher(FileLauncher launcher);

}  // namespace vorn
