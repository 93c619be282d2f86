#pragma once

// The two "main" sources Vorn writes into every generated project: "main.m" for a
// Mac OS X target and "main-ios.m" (written as "main.m") for an iOS target. They are
// files of the application's Resources folder, read byte for byte on first use and kept
// for the rest of the run; a template missing at its first use stays empty.

#include <filesystem>
#include <string>

namespace VornCodeCore {

// The text of "main.m".
const std::string& mainM();
// The text of "main-ios.m".
const std::string& mainios();

// The folder the templates are read from: the "Resources" folder beside the folder of
// the program (program folder, its parent, child "Resources"), unless one was set.
std::filesystem::path sourceTemplateFolder();
// Reads the templates from folder from now on (empty: the automatic choice) and forgets
// what was read before.
void setSourceTemplateFolder(const std::filesystem::path& folder);

}  // namespace VornCodeCore
