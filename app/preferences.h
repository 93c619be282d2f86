#pragma once

// Vorn's preferences file, "EnvironmentPreferences.xplist": an XML property list ("plist"
// holding one "dict") in the user's configuration folder. It is read once at start-up
// and written back, unchanged, at quit; the floating palettes are placed from it.

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/dictionary.h"

namespace vorn {

inline constexpr const char* preferencesFileName = "EnvironmentPreferences.xplist";

struct PreferencesRead {
    DictionaryPtr dictionary;  // never null: empty when the file was missing or damaged
    bool missing = false;      // no file yet (the first start)
    std::string problem;       // why a file that exists could not be read; empty when fine
};

// Reads the file. A damaged file (not XML, no "plist" or no "dict" in it) answers an
// empty dictionary and a problem naming the file.
PreferencesRead readPreferencesFile(const std::filesystem::path& file);

// Writes dictionary as "plist" holding one "dict", through a temporary file renamed over
// the old one, so a failed write leaves the old file whole. False with error set when it
// could not be written.
bool writePreferencesFile(const std::filesystem::path& file, const Dictionary& dictionary, std::string* error);

// Where a floating palette goes and whether it shows.
struct PalettePlacement {
    bool visible = true;
    int left = 0;
    int top = 100;
    int height = 0;
};

// The placement from the four keys "<prefix>Visible", "<prefix>Left", "<prefix>Top" and
// "<prefix>Height" (letter case ignored), each falling back to the defaults' value when
// absent or not understood ("true"/"yes"/"1" and "false"/"no"/"0" for the visibility,
// whole numbers for the rest).
PalettePlacement placementFromPreferences(const Dictionary& preferences, std::string_view prefix,
                                          const PalettePlacement& defaults);

}  // namespace vorn
