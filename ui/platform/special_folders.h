#pragma once

// The user's special folders as the desktop program finds them. The core has its own
// defaults ($HOME/Desktop for products); the desktop program passes these in at start-up,
// for example VornCodeCore::setDesktopFolder(vorn::desktopFolder()).

#include <filesystem>

namespace vorn {

// Where Vorn keeps its preferences file: the "Vorn" folder of the user's configuration
// folder ($XDG_CONFIG_HOME/Vorn, by default ~/.config/Vorn). Made when missing.
std::filesystem::path preferencesFolder();

// The user's Desktop folder as the desktop environment names it (~/Desktop by default),
// where products are built. Made when missing.
std::filesystem::path desktopFolder();

// The user's Documents folder when there is one, else the home folder. Never made.
std::filesystem::path documentsFolder();

}  // namespace vorn
