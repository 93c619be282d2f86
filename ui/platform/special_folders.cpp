/*
 * Finds the user's configuration, Desktop and Documents folders through QStandardPaths. The first
 * two go through madeFolder, which also creates them; documentsFolder only looks.
 */
#include "ui/platform/special_folders.h"

#include <QDir>
#include <QStandardPaths>
#include <system_error>

namespace vorn {

namespace {

std::filesystem::path madeFolder(QStandardPaths::StandardLocation location, const char* fallbackInHome,
                                 const char* child)
{
    QString base = QStandardPaths::writableLocation(location);
    // Qt returns an empty path when it cannot determine the location; the fallback then becomes,
    // for example, the home path plus "/.config".
    if (base.isEmpty()) base = QDir::homePath() + u'/' + QString::fromUtf8(fallbackInHome);
    std::filesystem::path folder = QDir::cleanPath(base).toStdString();
    if (child) folder /= child;
    // A folder that cannot be made is reported by whoever writes into it.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

}  // namespace

std::filesystem::path preferencesFolder()
{
    return madeFolder(QStandardPaths::GenericConfigLocation, ".config", "Vorn");
}

std::filesystem::path desktopFolder() { return madeFolder(QStandardPaths::DesktopLocation, "Desktop", nullptr); }

std::filesystem::path documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    std::error_code ec;
    // The error_code form yields false instead of throwing when the path cannot be examined, so
    // the home folder is returned.
    if (!documents.isEmpty() && std::filesystem::is_directory(documents.toStdString(), ec))
        return documents.toStdString();
    return QDir::homePath().toStdString();
}

}  // namespace vorn
