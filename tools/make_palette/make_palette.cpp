// Writes the palette project Vorn ships, with the pictures of its rows:
//   vorn_make_palette <Pallet.vornproject to write> <primitive framework package>
// The package is made anew each time, beside its place first, so a failed run leaves the
// previous one whole.

#include <QApplication>
#include <filesystem>

#include "tools/build_tool.h"
#include "tools/make_palette/palette_icons.h"
#include "tools/make_palette/palette_project.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    vorn_tools::BuildTool tool("vorn_make_palette");
    if (argc != 3) return tool.fail("usage: vorn_make_palette <Pallet.vornproject> <primitive framework>");
    const fs::path output = argv[1], primitive = argv[2];

    // The pictures are drawn with the widget style; no display is needed for that.
    int qtArgc = 3;
    char platformOption[] = "-platform";
    char platformName[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, platformName, nullptr};
    QApplication application(qtArgc, qtArgv);

    if (!tool.loadPrimitiveFramework(primitive))
        return tool.fail("cannot load the primitive framework " + primitive.string());
    const fs::path staging = tool.stagingFor(output);
    std::string problem;
    if (!vorn_palette::writePalette(staging, problem)) return tool.fail(problem);
    if (!vorn_palette::writePaletteIcons(staging, problem)) return tool.fail(problem);
    return tool.finish(staging, output, "palette");
}
