// Writes the palette project Vorn ships, with the pictures of its rows:
//   vorn_make_palette <Pallet.vornproject to write> <primitive framework package>
// The package is made anew each time, beside its place first, so a failed run leaves the
// previous one whole.

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "document/framework_catalogue.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "tools/make_palette/palette_icons.h"
#include "tools/make_palette/palette_project.h"

namespace fs = std::filesystem;

namespace {

// A message from the model fails the run: the palette must load without one.
struct FailingNotifier : vorn::UserNotifier {
    int messages = 0;
    void showMessage(const std::string& message) override
    {
        std::fprintf(stderr, "vorn_make_palette: %s\n", message.c_str());
        ++messages;
    }
};

int fail(const std::string& problem)
{
    std::fprintf(stderr, "vorn_make_palette: %s\n", problem.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return fail("usage: vorn_make_palette <Pallet.vornproject> <primitive framework>");
    const fs::path output = argv[1], primitive = argv[2];

    // The pictures are drawn with the widget style; no display is needed for that.
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char platformName[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, platformName, nullptr};
    QApplication application(qtArgc, qtArgv);

    FailingNotifier notifier;
    vorn::setUserNotifier(&notifier);
    VornDocCore::installFrameworkCatalogue();
    VornDocCore::loadAFrameworkOrSDK(vorn::FileItem(primitive), nullptr);
    if (!VornDocCore::primitiveFramework) return fail("cannot load the primitive framework " + primitive.string());

    const fs::path staging = output.parent_path() / (output.filename().string() + ".new");
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::create_directories(output.parent_path(), ec);
    std::string problem;
    if (!vorn_palette::writePalette(staging, problem)) return fail(problem);
    if (!vorn_palette::writePaletteIcons(staging, problem)) return fail(problem);
    if (notifier.messages > 0) return fail("the model reported problems; no palette written");
    fs::remove_all(output, ec);
    fs::rename(staging, output, ec);
    if (ec) return fail("cannot move the palette to " + output.string() + ": " + ec.message());
    VornDocCore::resetFrameworkCatalogue();
    vorn::setUserNotifier(nullptr);
    return 0;
}
