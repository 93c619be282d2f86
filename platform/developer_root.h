#pragma once

// Where Vorn finds Apple's developer tools: the SDK folders, the framework bundles and the
// compilers. On a machine with "/Developer/" that folder is used; otherwise the
// "Developer" folder that the build lays out beside the program from the installed GNUstep.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The folder every Apple tools installation has.
inline constexpr std::string_view systemDeveloperRoot = "/Developer/";

// The developer root in use, ending with a separator ("/Developer/" or
// "<program folder>/Developer/"). An override set by setDeveloperRoot wins.
std::filesystem::path developerRoot();

// Makes developerRoot() answer the given folder; an empty path restores the automatic choice.
void setDeveloperRoot(const std::filesystem::path& root);

// The automatic choice: systemRoot when it exists as a folder, otherwise the "Developer"
// folder inside programFolder (whether or not that one exists).
std::filesystem::path chooseDeveloperRoot(const std::filesystem::path& systemRoot,
                                          const std::filesystem::path& programFolder);

// The folder of the running executable (from /proc/self/exe); the current folder when the
// executable cannot be found.
std::filesystem::path programFolder();

// A tool of the developer root's usr/bin, such as "gcc" or "clang".
std::filesystem::path developerToolPath(std::string_view tool);

// The architectures the developer root's compiler drivers build on this machine, as
// their configuration lists them ("x86_64"); nullopt when the root has no such list (a
// developer root of another making, whose compilers are not asked).
std::optional<std::vector<std::string>> buildableArchitectures();

// The three folders of SDK folders, in the order start-up scans them: the Mac OS X SDKs,
// then the iPhoneOS and iPhoneSimulator platforms' SDKs. Each ends with a separator.
std::vector<std::filesystem::path> sdkFolders();

}  // namespace vorn
