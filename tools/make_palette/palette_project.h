#pragma once

// The palette project Vorn ships ("Pallet.vornproject"): the common AppKit controls and
// views as ready-made objects a user drags into a layout, each with the frame setter the
// layout designer rewrites on a drop, plus a few classes. Built through the model and
// saved with the SQLite store, so it is always in the format this Vorn reads.

#include <filesystem>
#include <string>
#include <vector>

namespace vorn_palette {

// One value setter of a palette entry: its name and the text of its one unnamed argument.
struct Setter {
    std::string name;
    std::string argument;
};

// One row of the palette: an object (type "object", added to its owner with
// "addSubview") or a class, named name, whose first superclass is superName.
struct PaletteEntry {
    std::string name;
    std::string type;  // "object" or "class"
    std::string superName;
    int width = 0;  // the frame of an object's "setFrame"
    int height = 0;
    std::vector<Setter> setters;  // applied after "setFrame", in order
};

// The entries in the order they are listed.
const std::vector<PaletteEntry>& paletteEntries();

// Writes the package (which must not exist); false with a message on failure. Call
// with the primitive framework loaded, so each member gets its standard children.
bool writePalette(const std::filesystem::path& package, std::string& problem);

}  // namespace vorn_palette
