/*
 * Works out where a built product goes and which paths inside it hold its parts, by joining paths
 * without touching the disk. desktopFolder answers from one override shared through a
 * function-local static, which setDesktopFolder writes, and otherwise from the home folder.
 * productNameClash builds its answer on productLayoutFor, so a change to the layout changes the
 * refused names too.
 */
#include "codegen/product_layout.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "foundation/ci_text.h"

namespace VornCodeCore {

namespace {

std::filesystem::path& desktopOverride()
{
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path homeFolder()
{
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

}  // namespace

std::filesystem::path desktopFolder()
{
    if (!desktopOverride().empty()) return desktopOverride();
    return homeFolder() / "Desktop";
}

void setDesktopFolder(const std::filesystem::path& folder) { desktopOverride() = folder; }

std::optional<std::string> productNameProblem(std::string_view name)
{
    if (name.empty()) return std::string("the name is empty");
    if (name == "." || name == "..") return "'" + std::string(name) + "' names a folder, not a product";
    if (name.find('/') != std::string_view::npos) return std::string("the name holds a '/'");
    if (name.find('\0') != std::string_view::npos) return std::string("the name holds a NUL character");
    return std::nullopt;
}

ProductLayout productLayoutFor(ProductPlatform platform, const std::filesystem::path& product,
                               const std::string& productName)
{
    ProductLayout layout;
    layout.product = product;
    layout.executable = product / productName;
    // On iOS frameworks stays an empty path, which tells callers that none are copied.
    if (platform == ProductPlatform::appleIOS) {
        layout.resources = product;
        layout.propertyList = product / "info.plist";
    } else {
        layout.resources = product / "Resources";
        layout.frameworks = product / "Frameworks";
        layout.propertyList = layout.resources / "Info.plist";
    }
    return layout;
}

std::optional<std::string> productNameClash(ProductPlatform platform, const std::string& productName)
{
    // The folder name is arbitrary, as only the places relative to it are compared.
    const ProductLayout layout = productLayoutFor(platform, "product", productName);
    for (const auto& own : {layout.resources, layout.frameworks, layout.propertyList}) {
        // Only direct children of the product folder can collide with the executable. On Mac OS X
        // "resources" clashes, while "Info.plist" does not, since that file lies inside Resources.
        if (own.empty() || own == layout.product || own.parent_path() != layout.product) continue;
        if (vorn::equalsIgnoreCase(own.filename().string(), productName))
            return "the product's own \"" + own.filename().string() + "\" has that name";
    }
    return std::nullopt;
}

}  // namespace VornCodeCore
