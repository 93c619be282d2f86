#pragma once

// Where a built product goes and how it is laid out. Products are made in the user's
// Desktop folder. A Mac OS X product uses the flat layout GNUstep's runtime treats as a
// bundle: the executable directly in the product folder beside "Resources" (holding
// "Info.plist" and the copied resource files) and "Frameworks". An iOS product keeps
// everything, "info.plist" included, in the product folder itself.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace VornCodeCore {

// The folder products are made in: the folder set by setDesktopFolder, else the user's
// Desktop ("$HOME/Desktop"; the folder of the password entry when HOME is unset).
std::filesystem::path desktopFolder();
// The desktop program passes the system's Desktop location; tests pass a scratch folder.
// An empty path restores the default.
void setDesktopFolder(const std::filesystem::path& folder);

// Why a name cannot be a product folder or executable name inside the Desktop: empty,
// ".", "..", holding "/" or a NUL character. nullopt for a usable name.
std::optional<std::string> productNameProblem(std::string_view name);

enum class ProductPlatform { macOSX, appleIOS };

struct ProductLayout {
    std::filesystem::path product;          // the product folder
    std::filesystem::path resources;        // where resource files are copied
    std::filesystem::path frameworks;       // where frameworks are copied; empty: none are
    std::filesystem::path propertyList;     // the product's property list file
    std::filesystem::path executable;       // the file the compiler writes
};

// Why the executable cannot be called productName in the layout of platform: the
// product's own folder or file beside it has that name, in any letter case
// ("Resources", "Frameworks"; "info.plist" on iOS). nullopt when nothing clashes.
std::optional<std::string> productNameClash(ProductPlatform platform, const std::string& productName);

// The layout of a product folder for a platform; productName names the executable.
ProductLayout productLayoutFor(ProductPlatform platform, const std::filesystem::path& product,
                               const std::string& productName);

}  // namespace VornCodeCore
