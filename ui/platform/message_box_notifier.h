#pragma once

// The core's message boxes as the desktop program shows them.

#include <memory>
#include <string>

#include "foundation/interfaces.h"

class QMessageBox;
class QWidget;

namespace vorn {

// Shows each message in an application-modal box with an OK button and waits until the
// user closes it, as the core expects of a message box; no window closing meanwhile
// takes the box with it. The text is shown as it stands:
// compiler output such as "<stdin>" is never read as markup. Without a QApplication (a
// command-line tool) the message goes to standard error.
class MessageBoxNotifier : public UserNotifier {
public:
    void showMessage(const std::string& message) override;
    // The core's questions go through the dialogs, over the active window.
    int ask(const Question& question) override;

    // The box showMessage runs, over the given window (nullptr: centred on the screen).
    static std::unique_ptr<QMessageBox> makeMessageBox(const std::string& message, QWidget* parent);
};

}  // namespace vorn
