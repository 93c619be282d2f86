/*
 * Connects the core to the Qt desktop. installDesktopServices hands the core a notifier, a picture
 * loader, folders and a save chooser, and puts a status window around the store readers, so later
 * core calls reach the user through them. Events pass through notify, which ends a failed one with
 * a message.
 */
#include "app/vorn_application.h"

#include <optional>
#include <system_error>

#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "document/project_package.h"
#include "foundation/variant.h"
#include "platform/developer_root.h"
#include "ui/menus/menu_bar.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/message_box_notifier.h"
#include "ui/platform/qt_picture_loader.h"
#include "ui/platform/special_folders.h"
#include "ui/windows/application_folders.h"
#include "ui/windows/status_window.h"

namespace vorn {

VornApplication::VornApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Vorn");
    setApplicationDisplayName("Vorn Project");
    setDesktopFileName("vorn");
}

bool VornApplication::notify(QObject* receiver, QEvent* event)
{
    // Caught for each event, so the exception never unwinds through Qt's event loop. With nested
    // delivery the innermost notify handles it; other exception types pass on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const NilObjectException& error) {
        dialogs().inform(nullptr, error.what(), "The command was stopped; Vorn goes on.");
    }
    return false;
}

StoreReader showingStatusWindow(StoreReader reader)
{
    return [reader = std::move(reader)](VornDocCore::Document& document, const std::filesystem::path& file,
                                        std::string_view bytes) {
        StatusWindow* window = StatusWindow::shared();
        window->setVisible(true);
        window->show();
        auto result = reader(document, file, bytes);
        // Looked up again instead of using window, which may be gone once reader returns.
        if (StatusWindow* open = StatusWindow::existing()) open->setVisible(false);
        return result;
    };
}

void installSaveLocationChooser()
{
    // A project without a package, or one whose package went while it was open, is saved
    // as a package, as File > New Project makes one, so that File > Open opens it again;
    // a folder that holds something already is never written into.
    VornDocCore::setSaveLocationChooser([]() -> std::filesystem::path {
        const std::optional<std::string> chosen = dialogs().chooseSavePath(
            QApplication::activeWindow(), "Save Project", FileTypes1::suggestedName, FileTypes1::filter());
        // Cancelling gives an empty path, as does a refused name below.
        if (!chosen || chosen->empty()) return {};
        const std::filesystem::path package(FileTypes1::packagePath(*chosen));
        std::error_code ec;
        // An existing but empty folder is accepted. is_empty gives false on an error, so a package
        // that can't be looked into is refused.
        if (std::filesystem::exists(package, ec) && !std::filesystem::is_empty(package, ec)) {
            dialogs().inform(nullptr, "\"" + package.filename().string() + "\" already exists.",
                             "Choose a new name for the project.");
            return {};
        }
        return package;
    });
}

void installDesktopServices()
{
    static bool installed = false;
    if (installed) return;
    // A second pass would wrap the already wrapped readers again.
    installed = true;
    static MessageBoxNotifier notifier;
    setUserNotifier(&notifier);
    static QtPictureLoader pictures;
    setPictureLoader(&pictures);

    VornCodeCore::setDesktopFolder(desktopFolder());
    VornCodeCore::setSourceTemplateFolder(applicationContentsFolder() / "Resources");
    // The Developer folder the build lays out sits beside Vorn.app; a real "/Developer/"
    // wins when there is one.
    setDeveloperRoot(chooseDeveloperRoot(std::filesystem::path(systemDeveloperRoot), applicationHolderFolder()));

    VornDocCore::PackageStoreFormats& formats = VornDocCore::packageStoreFormats();
    // An unset reader stays unset; wrapped, it would test as present. The wrapper owns a copy of
    // the reader, so overwriting the field can't make it call itself.
    if (formats.readXML) formats.readXML = showingStatusWindow(formats.readXML);
    if (formats.readBinary) formats.readBinary = showingStatusWindow(formats.readBinary);
    installSaveLocationChooser();
}

}  // namespace vorn
