#pragma once

// The project templates Vorn ships, built element by element through the model as the
// class browser and the settings forms would build them, then saved as packages.

#include <filesystem>
#include <string>
#include <vector>

namespace vorn_templates {

// Where a template's frameworks are: the framework bundles of the SDK the build laid
// out in the Developer folder, and that SDK's canonical name.
struct FrameworkSetting {
    std::filesystem::path foundation;  // ".../Foundation.framework"
    std::filesystem::path appKit;      // ".../AppKit.framework"
    std::string sdkCanonicalName;      // "macosx10.6"
};

struct TemplateRecipe {
    std::string name;      // the package's name without ".vornproject"
    std::string iconFile;  // a picture of the pictures folder, copied as "icon.png"
    std::string description;  // what the template makes, written as "description.txt"
    void (*build)(class TemplateBuilder&);
};

// The templates in the order they are written.
const std::vector<TemplateRecipe>& templateRecipes();

// Finds the Mac OS X SDK of a developer root (its "SDKs/*.sdk" folder holding
// Foundation and AppKit); false with a message when there is none.
bool findFrameworks(const std::filesystem::path& developerRoot, FrameworkSetting& setting, std::string& problem);

// Writes package (which must not exist) from recipe; false with a message on failure.
bool writeTemplate(const TemplateRecipe& recipe, const FrameworkSetting& frameworks,
                   const std::filesystem::path& package, const std::filesystem::path& picturesFolder,
                   std::string& problem);

}  // namespace vorn_templates
