#include "app/vorn_application.h"

#include "codegen/product_layout.h"
#include "codegen/source_templates.h"
#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "foundation/variant.h"
#include "platform/developer_root.h"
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
    try {
        return QApplication::notify(receiver, event);
    } catch (const NilObjectException& error) {
        dialogs().inform(nullptr, error.what(), "The command was stopped; Vorn goes on.");
    }
    return false;
}

StoreReader showingStatusWindow(StoreReader reader)
{
    return [reader = std::move(reader)](VornDocCore::Document& document, const std::filesystem::path& file) {
        StatusWindow* window = StatusWindow::shared();
        window->setVisible(true);
        window->show();
        auto result = reader(document, file);
        if (StatusWindow* open = StatusWindow::existing()) open->setVisible(false);
        return result;
    };
}

void installDesktopServices()
{
    static bool installed = false;
    if (installed) return;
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
    if (formats.readXML) formats.readXML = showingStatusWindow(formats.readXML);
    if (formats.readBinary) formats.readBinary = showingStatusWindow(formats.readBinary);
    VornDocCore::installFrameworkCatalogue();
}

}  // namespace vorn
