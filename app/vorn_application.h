#pragma once

// The QApplication of the desktop program. An operation that reaches an absent object
// ends the event it runs in with a message naming the operation; the program goes on.

#include <QApplication>
#include <filesystem>
#include <functional>

#include "document/project_package.h"
#include "model/model_fwd.h"

namespace vorn {

class VornApplication : public QApplication {
    Q_OBJECT
public:
    VornApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Installs the desktop program's answers to what the core asks of the platform: message
// boxes, pictures, the Desktop and Resources folders, the developer root found beside
// Vorn.app, and the status window shown while a project's XML or binary store is read.
// Installed once; later calls do nothing.
void installDesktopServices();
// Where a project without a package is saved: a new package the user names in the save
// dialog. Part of the desktop services.
void installSaveLocationChooser();

// A store reader that shows the status window while reader runs and hides it afterwards.
using VornDocCore::StoreReader;
StoreReader showingStatusWindow(StoreReader reader);

}  // namespace vorn
