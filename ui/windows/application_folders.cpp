/*
 * Works out the program's folders from the executable's path on each call, unless an override is
 * set. The overrides are plain globals, tested one by one, so one folder can be replaced while the
 * other is still computed.
 */
#include "ui/windows/application_folders.h"

#include <QCoreApplication>

#include "foundation/ci_text.h"

namespace vorn {

namespace {

std::filesystem::path contentsOverride, holderOverride;

std::filesystem::path executable()
{
    return std::filesystem::path(QCoreApplication::applicationFilePath().toStdString());
}

}  // namespace

std::filesystem::path applicationContentsFolder()
{
    if (!contentsOverride.empty()) return contentsOverride;
    return executable().parent_path().parent_path();
}

std::filesystem::path applicationHolderFolder()
{
    if (!holderOverride.empty()) return holderOverride;
    const std::filesystem::path folder = executable().parent_path();
    const std::filesystem::path contents = folder.parent_path();
    const std::filesystem::path bundle = contents.parent_path();
    // All three names must match: /Apps/Vorn.app/Contents/MacOS/Vorn gives /Apps, while
    // /opt/vorn/bin/vorn fails the test and gives /opt/vorn/bin.
    if (equalsIgnoreCase(folder.filename().string(), "MacOS") && equalsIgnoreCase(contents.filename().string(), "Contents") &&
        equalsIgnoreCase(bundle.extension().string(), ".app"))
        return bundle.parent_path();
    return folder;
}

void setApplicationFoldersForTesting(const std::filesystem::path& contents, const std::filesystem::path& holder)
{
    contentsOverride = contents;
    holderOverride = holder;
}

}  // namespace vorn
