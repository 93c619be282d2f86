// Writes the project templates Vorn ships into a "Templates" folder:
//   vorn_make_templates <Templates folder> <Developer folder> <primitive framework package> <pictures folder>
// The folder is made anew each time. Framework paths in the templates name the framework
// bundles of the Developer folder's Mac OS X SDK.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "document/framework_catalogue.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "tools/make_templates/project_templates.h"

namespace fs = std::filesystem;

namespace {

// Every message the model raises fails the run: a template must load without one.
struct FailingNotifier : vorn::UserNotifier {
    int messages = 0;
    void showMessage(const std::string& message) override
    {
        std::fprintf(stderr, "vorn_make_templates: %s\n", message.c_str());
        ++messages;
    }
};

int fail(const std::string& problem)
{
    std::fprintf(stderr, "vorn_make_templates: %s\n", problem.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return fail("usage: vorn_make_templates <Templates folder> <Developer folder> <primitive framework> <pictures>");
    const fs::path output = argv[1], developer = argv[2], primitive = argv[3], pictures = argv[4];
    FailingNotifier notifier;
    vorn::setUserNotifier(&notifier);

    vorn_templates::FrameworkSetting frameworks;
    std::string problem;
    if (!vorn_templates::findFrameworks(developer, frameworks, problem)) return fail(problem);

    VornDocCore::installFrameworkCatalogue();
    VornDocCore::loadAFrameworkOrSDK(vorn::FileItem(primitive), nullptr);
    if (!VornDocCore::primitiveFramework) return fail("cannot load the primitive framework " + primitive.string());

    // Written beside the output first, so that a failed run leaves no half-made folder.
    const fs::path staging = output.parent_path() / (output.filename().string() + ".new");
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::create_directories(staging, ec);
    if (ec) return fail("cannot make " + staging.string() + ": " + ec.message());
    for (const auto& recipe : vorn_templates::templateRecipes()) {
        const fs::path package = staging / (recipe.name + ".vornproject");
        if (!vorn_templates::writeTemplate(recipe, frameworks, package, pictures, problem)) return fail(problem);
    }
    if (notifier.messages > 0) return fail("the model reported problems; no templates written");
    fs::remove_all(output, ec);
    fs::rename(staging, output, ec);
    if (ec) return fail("cannot move the templates to " + output.string() + ": " + ec.message());
    VornDocCore::resetFrameworkCatalogue();
    return 0;
}
