// Writes the project templates Vorn ships into a "Templates" folder:
//   vorn_make_templates <Templates folder> <Developer folder> <primitive framework package> <pictures folder>
// The folder is made anew each time. Framework paths in the templates name the framework
// bundles of the Developer folder's Mac OS X SDK.

#include <filesystem>
#include <string>
#include <system_error>

#include "tools/build_tool.h"
#include "tools/make_templates/project_templates.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    vorn_tools::BuildTool tool("vorn_make_templates");
    if (argc != 5)
        return tool.fail(
            "usage: vorn_make_templates <Templates folder> <Developer folder> <primitive framework> <pictures>");
    const fs::path output = argv[1], developer = argv[2], primitive = argv[3], pictures = argv[4];

    vorn_templates::FrameworkSetting frameworks;
    std::string problem;
    if (!vorn_templates::findFrameworks(developer, frameworks, problem)) return tool.fail(problem);
    if (!tool.loadPrimitiveFramework(primitive))
        return tool.fail("cannot load the primitive framework " + primitive.string());

    const fs::path staging = tool.stagingFor(output);
    std::error_code ec;
    fs::create_directories(staging, ec);
    if (ec) return tool.fail("cannot make " + staging.string() + ": " + ec.message());
    for (const auto& recipe : vorn_templates::templateRecipes()) {
        const fs::path package = staging / (recipe.name + ".vornproject");
        if (!vorn_templates::writeTemplate(recipe, frameworks, package, pictures, problem)) return tool.fail(problem);
    }
    return tool.finish(staging, output, "templates");
}
