#pragma once

// Every message box and file dialog of the desktop program goes through Dialogs, so
// that tests answer them without a modal window ever waiting for a click.

#include <QMessageBox>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/interfaces.h"

class QWidget;

namespace vorn {

class Dialogs {
public:
    enum class Choice { Save, DontSave, Cancel };

    // The core's questions and the GUI's are one kind.
    using Question = UserNotifier::Question;

    virtual ~Dialogs() = default;

    // A message with an OK button.
    virtual void inform(QWidget* parent, const std::string& message, const std::string& detail = {}) = 0;
    // A message telling that something failed, with an error icon; fakes hear it as inform.
    virtual void informError(QWidget* parent, const std::string& message, const std::string& detail = {})
    {
        inform(parent, message, detail);
    }
    // Answers the index of the button pressed (the cancel button when the box is dismissed).
    virtual int ask(QWidget* parent, const Question& question) = 0;
    // "Do you want to save the changes you made in <name>?" with Save, Don't Save and Cancel.
    virtual Choice askToSaveChanges(QWidget* parent, const std::string& documentName) = 0;
    // An existing file or folder (a ".vornproject" package is a folder); nullopt: cancelled.
    // filters are Qt name filters ("Projects (*.vornproject)").
    virtual std::optional<std::string> chooseOpenPath(QWidget* parent, const std::string& title,
                                                      const std::vector<std::string>& filters,
                                                      bool folders) = 0;
    // A project package to open: a folder named with the filter's extension ("Vorn
    // Project (*.vornproject)"), which the dialog shows and opens as a file; nullopt:
    // cancelled. Dialogs that know no packages choose a folder.
    virtual std::optional<std::string> chooseProjectPackage(QWidget* parent, const std::string& title,
                                                            const std::string& filter)
    {
        return chooseOpenPath(parent, title, {filter}, true);
    }
    // The folder the next open dialog starts in; dialogs that show no folders ignore it.
    virtual void startOpenDialogIn(const std::string& folder) { (void)folder; }
    // A new path to save to, offering suggestedName and the files of a Qt name filter
    // ("Vorn Project (*.vornproject)"); nullopt: cancelled.
    virtual std::optional<std::string> chooseSavePath(QWidget* parent, const std::string& title,
                                                      const std::string& suggestedName,
                                                      const std::string& filter) = 0;
};

// Every message box of Vorn is made here: titled "Vorn", the message (and the detail
// below it, when given) shown as plain text, no buttons yet, and never narrower than its
// title as the window system writes it in the title bar, beside the title bar's buttons.
std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const std::string& message,
                                            const std::string& detail, QWidget* parent);

// The dialogs in use: Qt's own unless a test installed others.
Dialogs& dialogs();
// Installs dialogs (nullptr restores Qt's); the caller keeps them alive.
void setDialogs(Dialogs* replacement);

}  // namespace vorn
