/*
 * Loads pictures by file name from one folder and keeps them in a process-wide cache. Each named
 * accessor is a macro-made wrapper around resourcePicture, which tries the cache, then finds the
 * folder, then has readPictureFile decode the file. The folder is worked out again on each cache
 * miss, from the test override or else from the executable's place. Pixmaps need a running
 * QGuiApplication, and the cache has no lock, so calls belong on the GUI thread.
 */
#include "ui/pictures/app_pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>

namespace vorn::resources {
namespace {

// Being local to a function, the string is constructed on first use, so it is ready even for a
// caller that runs during static initialisation.
QString& folderOverride() {
    static QString folder;
    return folder;
}

QHash<QString, QPixmap>& cache() {
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

}  // namespace

QString resourcesFolder() {
    // An override that does not exist gives an empty result and does not fall back to the bundle,
    // so a test can act out a missing folder.
    if (!folderOverride().isEmpty()) return QDir(folderOverride()).exists() ? folderOverride() : QString();
    const QString executable = QCoreApplication::applicationFilePath();
    if (executable.isEmpty()) return {};
    QDir dir = QFileInfo(executable).absoluteDir();
    // For an executable "/a/MacOS/vorn" the steps go from "/a/MacOS" to "/a" to "/a/Resources".
    // QDir::cd fails when the target does not exist, which gives the empty result.
    if (!dir.cdUp() || !dir.cd("Resources")) return {};
    return dir.absolutePath();
}

// Pictures already cached are still served after the switch, since the cache is keyed by file name
// alone; call clearPictureCacheForTesting to have them read from the new folder.
void setResourcesFolderForTesting(const QString& folder) { folderOverride() = folder; }

void clearPictureCacheForTesting() { cache().clear(); }

QPixmap resourcePicture(const QString& fileName) {
    auto it = cache().constFind(fileName);
    if (it != cache().constEnd()) return *it;
    const QString folder = resourcesFolder();
    // An empty path makes QDir mean the current directory, so without this return pictures would
    // be looked for wherever the program was started.
    if (folder.isEmpty()) return {};
    QPixmap picture = readPictureFile(QDir(folder).filePath(fileName));
    // A picture that could not be loaded is not remembered: the next call looks again.
    if (!picture.isNull()) cache().insert(fileName, picture);
    return picture;
}

QPixmap readPictureFile(const QString& path) {
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) {
        QImageReader reader(path, "png");
        // With detection left on, the reader could go on to try other formats when the contents do
        // not match the one given.
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (!image.isNull()) return QPixmap::fromImage(std::move(image));
    }
    // Reached for other extensions and also after a failed PNG read, so a JPEG named "x.png" still
    // loads. A missing file ends here as well and gives a null pixmap.
    return QPixmap(path);
}

// The accessor and file names are separate arguments because they can differ: XcodeGenericTarget
// reads "Xcode-GenericTarget.png", whose hyphen cannot be part of a C++ name. The file must be a
// string literal, as QStringLiteral requires.
#define VORN_PICTURE(name, file) \
    QPixmap name() { return resourcePicture(QStringLiteral(file)); }

VORN_PICTURE(blue_box_small, "blue_box_small.png")
VORN_PICTURE(blue_box, "blue_box.png")
VORN_PICTURE(IW_ActiveTabCenterFill, "IW_ActiveTabCenterFill.png")
VORN_PICTURE(IW_ActiveTabLeftCap, "IW_ActiveTabLeftCap.png")
VORN_PICTURE(IW_ActiveTabRightCap, "IW_ActiveTabRightCap.png")
VORN_PICTURE(IW_InactiveTabCenterFill, "IW_InactiveTabCenterFill.png")
VORN_PICTURE(IW_InactiveTabLeftCap, "IW_InactiveTabLeftCap.png")
VORN_PICTURE(IW_InactiveTabRightCap, "IW_InactiveTabRightCap.png")
VORN_PICTURE(IW_ActiveTabClose, "IW_ActiveTabClose.png")
VORN_PICTURE(IW_ActiveTabClosePressed, "IW_ActiveTabClosePressed.png")
VORN_PICTURE(IW_ActiveTabCloseRollover, "IW_ActiveTabCloseRollover.png")
VORN_PICTURE(genericobject_small, "genericobject_small.png")
VORN_PICTURE(study16, "study16.png")
VORN_PICTURE(alret_16, "alret_16.png")
VORN_PICTURE(Dark_background_area, "Dark_background_area.png")
VORN_PICTURE(XcodeGenericTarget, "Xcode-GenericTarget.png")
VORN_PICTURE(folder_16, "folder_16.png")
VORN_PICTURE(folder_32, "folder_32.png")
VORN_PICTURE(vornprojecticon_256, "vornprojecticon_256.png")
VORN_PICTURE(sub_view_16, "sub_view_16.png")
VORN_PICTURE(window_16, "window_16.png")
VORN_PICTURE(window_32, "window_32.png")
VORN_PICTURE(nib_16, "nib_16.png")
VORN_PICTURE(run_32, "run_32.png")
VORN_PICTURE(target_32, "target_32.png")
VORN_PICTURE(titlebar_center, "titlebar_center.png")
VORN_PICTURE(titlebar_left, "titlebar_left.png")
VORN_PICTURE(titlebar_right, "titlebar_right.png")
VORN_PICTURE(valueSetter_16, "valueSetter_16.png")
VORN_PICTURE(linkCursor, "linkCursor.png")
VORN_PICTURE(menu_16, "menu_16.png")
VORN_PICTURE(menu_32, "menu_32.png")
VORN_PICTURE(menuitem_16, "menuitem_16.png")
VORN_PICTURE(delete_32, "delete_32.png")
VORN_PICTURE(framework_16, "framework_16.png")
VORN_PICTURE(collapsHeader, "collapsHeader.png")
VORN_PICTURE(valueSetter_def_16, "valueSetter_def_16.png")
VORN_PICTURE(lightgreyActive, "lightgreyActive.png")
VORN_PICTURE(MacOSX_16, "MacOSX_16.png")
VORN_PICTURE(iPhone_16, "iPhone_16.png")
VORN_PICTURE(VornProject16, "VornProject16.png")

#undef VORN_PICTURE

const QStringList& pictureFileNames() {
    // Nothing ties this list to the accessors above, so a new picture needs an entry here, a macro
    // line and a declaration in the header, all at the same position.
    static const QStringList names = {
        "blue_box_small.png", "blue_box.png", "IW_ActiveTabCenterFill.png", "IW_ActiveTabLeftCap.png",
        "IW_ActiveTabRightCap.png", "IW_InactiveTabCenterFill.png", "IW_InactiveTabLeftCap.png",
        "IW_InactiveTabRightCap.png", "IW_ActiveTabClose.png", "IW_ActiveTabClosePressed.png",
        "IW_ActiveTabCloseRollover.png", "genericobject_small.png", "study16.png", "alret_16.png",
        "Dark_background_area.png", "Xcode-GenericTarget.png", "folder_16.png", "folder_32.png",
        "vornprojecticon_256.png", "sub_view_16.png", "window_16.png", "window_32.png", "nib_16.png",
        "run_32.png", "target_32.png", "titlebar_center.png", "titlebar_left.png", "titlebar_right.png",
        "valueSetter_16.png", "linkCursor.png", "menu_16.png", "menu_32.png", "menuitem_16.png",
        "delete_32.png", "framework_16.png", "collapsHeader.png", "valueSetter_def_16.png",
        "lightgreyActive.png", "MacOSX_16.png", "iPhone_16.png", "VornProject16.png",
    };
    return names;
}

}  // namespace vorn::resources
