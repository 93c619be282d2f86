#pragma once

// The application's pictures: PNG files in the Resources folder of the application
// bundle (the executable's folder, its parent, child "Resources"). Each accessor reads its
// file on first use and keeps the picture; a missing file answers a null pixmap and is
// looked for again on the next call.

#include <QPixmap>
#include <QString>

namespace vorn::resources {

// The Resources folder, or an empty string when it does not exist.
QString resourcesFolder();
// Tests point the accessors at another folder; an empty path restores the bundle's.
void setResourcesFolderForTesting(const QString& folder);
// Forgets every loaded picture (tests only: the running program never reloads).
void clearPictureCacheForTesting();

// The picture of a file in the Resources folder, cached as the accessors below do.
QPixmap resourcePicture(const QString& fileName);

// The picture in the file at path. A file named ".png" is decoded by Qt's own PNG
// reader without asking the image format plugins (asking them loads every one of
// them, a cost the first window would pay); any other file, or one whose contents are
// not PNG after all, is read as Qt reads any picture.
QPixmap readPictureFile(const QString& path);

QPixmap blue_box_small();
QPixmap blue_box();
QPixmap IW_ActiveTabCenterFill();
QPixmap IW_ActiveTabLeftCap();
QPixmap IW_ActiveTabRightCap();
QPixmap IW_InactiveTabCenterFill();
QPixmap IW_InactiveTabLeftCap();
QPixmap IW_InactiveTabRightCap();
QPixmap IW_ActiveTabClose();
QPixmap IW_ActiveTabClosePressed();
QPixmap IW_ActiveTabCloseRollover();
QPixmap genericobject_small();
QPixmap study16();
QPixmap alret_16();
QPixmap Dark_background_area();
QPixmap XcodeGenericTarget();
QPixmap folder_16();
QPixmap folder_32();
QPixmap vornprojecticon_256();
QPixmap sub_view_16();
QPixmap window_16();
QPixmap window_32();
QPixmap nib_16();
QPixmap run_32();
QPixmap target_32();
QPixmap titlebar_center();
QPixmap titlebar_left();
QPixmap titlebar_right();
QPixmap valueSetter_16();
QPixmap linkCursor();
QPixmap menu_16();
QPixmap menu_32();
QPixmap menuitem_16();
QPixmap delete_32();
QPixmap framework_16();
QPixmap collapsHeader();
QPixmap valueSetter_def_16();
QPixmap lightgreyActive();
QPixmap MacOSX_16();
QPixmap iPhone_16();
QPixmap VornProject16();

// The file names of all 41 pictures, in the order of the accessors above.
const QStringList& pictureFileNames();

}  // namespace vorn::resources
