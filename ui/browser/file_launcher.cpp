#include "ui/browser/file_launcher.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace vorn {

namespace {
FileLauncher& installedLauncher()
{
    static FileLauncher launcher;
    return launcher;
}
}  // namespace

void launchFile(const std::filesystem::path& file)
{
    if (file.empty()) return;
    if (const FileLauncher& launcher = installedLauncher()) {
        launcher(file);
        return;
    }
    // A file the desktop cannot open is the desktop's affair; nothing is reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void setFileLauncher(FileLauncher launcher)
{
    installedLauncher() = std::move(launcher);
}

}  // namespace vorn
