#pragma once

// The SDK catalogue: one dictionary per installed SDK, read from the SDK folder's
// "SDKSettings.plist" at start-up. The build looks an SDK up by "CanonicalName", the
// target settings list them by "DisplayName"; every entry carries the SDK folder's
// path in the shell form under "path".

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/dictionary.h"
#include "foundation/file_item.h"
#include "foundation/vorn_array.h"
#include "model/model_fwd.h"

namespace VornDocCore {

// Every SDK dictionary found, in the order the scans found them. Only
// loadSDKInformation adds to it; resetSDKCatalogue empties it (tests, quit).
extern VornAppCore::VornArrayPtr SDKes;
void resetSDKCatalogue();

// A path as a shell reads it: every blank and shell special character preceded by a
// backslash ("/Developer/My SDKs" -> "/Developer/My\ SDKs"). Used for display, for the
// catalogue's "path" and "frameworkPath" values and for matching them; never to build
// a command line.
std::string shellPath(const std::filesystem::path& path);

// Scans a folder of SDK folders and appends a dictionary for each SDK folder holding a
// readable "SDKSettings.plist" that is not listed yet (same path, ignoring letter case).
// A missing folder (nullopt or not on disk) is told to the user, naming it; an SDK
// whose plist cannot be parsed, and a folder named "*.sdk" without one, are told to the
// user, naming the file, and the scan goes on. Other items without a plist (plain files,
// unrelated folders) are passed over silently, and an empty folder of SDK folders (the
// iOS ones laid out on a machine without an iOS SDK) gives no message at all.
void loadSDKInformation(const std::optional<vorn::FileItem>& folder);

// Whether an SDK with this "path" (shell form, ignoring letter case) is listed.
bool isSDKLoaded(const std::string& path);

// The first SDK whose value under key (a missing key reads as "") equals value,
// ignoring letter case; nullptr when none does.
vorn::DictionaryPtr getSDKWithAttValue(const std::string& key, const std::string& value);

// The folder of framework bundles of the first listed SDK that holds both Foundation and
// AppKit (a Mac OS X SDK): what a new project imports from. Empty when no SDK holds them.
std::filesystem::path standardFrameworksFolder();

// Makes a new project a Mac OS X project that imports Foundation and AppKit from
// standardFrameworksFolder(), enabled for its targets, as the templates do; quietly (no
// undo step, nothing to save). Without such an SDK the project imports nothing.
void importStandardFrameworks(Document& document);

}  // namespace VornDocCore
