#pragma once

// The pictures of the palette's rows: one PNG per entry, drawn here with the widget
// style so that a row looks like the control it makes. An object's picture is named
// after the object, a class's after its superclass ("NSWindow.png").

#include <filesystem>
#include <string>

namespace vorn_palette {

// Draws every entry's picture into folder; false with a message on failure. Needs a
// QApplication.
bool writePaletteIcons(const std::filesystem::path& folder, std::string& problem);

}  // namespace vorn_palette
