#include "ui/platform/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "ui/platform/package_open_dialog.h"

namespace vorn {
namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

// A bare name is offered in the user's Documents folder (the home folder when there is
// none), not in whatever folder Vorn happened to be started from.
QString placedName(const std::string& suggestedName)
{
    const QString name = q(suggestedName);
    if (name.isEmpty() || QFileInfo(name).isAbsolute()) return name;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

// Vorn's file dialogs only choose: Qt's own dialog would otherwise let the user delete,
// rename or move files and folders in it, an open project's package among them.
constexpr QFileDialog::Options chooseOnly = QFileDialog::ReadOnly;

class QtDialogs final : public Dialogs {
public:
    void inform(QWidget* parent, const std::string& message, const std::string& detail) override
    {
        show(QMessageBox::Information, parent, message, detail);
    }

    void informError(QWidget* parent, const std::string& message, const std::string& detail) override
    {
        show(QMessageBox::Critical, parent, message, detail);
    }

    static void show(QMessageBox::Icon icon, QWidget* parent, const std::string& message, const std::string& detail)
    {
        QMessageBox box(icon, QStringLiteral("Vorn"), q(message), QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        if (!detail.empty())
            box.setInformativeText(q(detail));
        box.exec();
    }

    int ask(QWidget* parent, const Question& question) override
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Vorn"), q(question.message), QMessageBox::NoButton,
                        parent);
        box.setTextFormat(Qt::PlainText);
        if (!question.detail.empty())
            box.setInformativeText(q(question.detail));
        std::vector<QPushButton*> buttons;
        for (size_t i = 0; i < question.buttons.size(); ++i) {
            const bool cancels = static_cast<int>(i) == question.cancelButton;
            buttons.push_back(box.addButton(q(question.buttons[i]),
                                            cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        }
        if (question.defaultButton >= 0 && question.defaultButton < static_cast<int>(buttons.size()))
            box.setDefaultButton(buttons[question.defaultButton]);
        if (question.cancelButton >= 0 && question.cancelButton < static_cast<int>(buttons.size()))
            box.setEscapeButton(buttons[question.cancelButton]);
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i])
                return static_cast<int>(i);
        return question.cancelButton;
    }

    Choice askToSaveChanges(QWidget* parent, const std::string& documentName) override
    {
        Question question;
        question.message = "Do you want to save the changes you made in \"" + documentName + "\"?";
        question.detail = "Your changes will be lost if you don't save them.";
        question.buttons = {"Don't Save", "Cancel", "Save"};
        question.defaultButton = 2;
        question.cancelButton = 1;
        switch (ask(parent, question)) {
        case 0: return Choice::DontSave;
        case 2: return Choice::Save;
        default: return Choice::Cancel;
        }
    }

    std::optional<std::string> chooseOpenPath(QWidget* parent, const std::string& title,
                                              const std::vector<std::string>& filters, bool folders) override
    {
        QStringList nameFilters;
        for (const auto& filter : filters)
            nameFilters << q(filter);
        const QString start = q(openFolder_);
        QString path = folders ? QFileDialog::getExistingDirectory(parent, q(title), start,
                                                                   QFileDialog::ShowDirsOnly | chooseOnly)
                               : QFileDialog::getOpenFileName(parent, q(title), start, nameFilters.join(";;"),
                                                              nullptr, chooseOnly);
        if (path.isEmpty())
            return std::nullopt;
        return path.toStdString();
    }

    std::optional<std::string> chooseProjectPackage(QWidget* parent, const std::string& title,
                                                    const std::string& filter) override
    {
        PackageOpenDialog dialog(parent, q(title), q(openFolder_), q(filter));
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        // A plain file of the filter's kind is handed on too; its opener says what it is.
        QString path = dialog.chosenPackage();
        if (path.isEmpty() && !dialog.selectedFiles().isEmpty()) path = dialog.selectedFiles().first();
        if (path.isEmpty()) return std::nullopt;
        return path.toStdString();
    }

    void startOpenDialogIn(const std::string& folder) override { openFolder_ = folder; }

    std::optional<std::string> chooseSavePath(QWidget* parent, const std::string& title,
                                              const std::string& suggestedName, const std::string& filter) override
    {
        QString path =
            QFileDialog::getSaveFileName(parent, q(title), placedName(suggestedName), q(filter), nullptr, chooseOnly);
        if (path.isEmpty())
            return std::nullopt;
        return path.toStdString();
    }

private:
    std::string openFolder_;
};

QtDialogs& qtDialogs()
{
    static QtDialogs instance;
    return instance;
}

Dialogs* installed = nullptr;

}  // namespace

Dialogs& dialogs() { return installed ? *installed : qtDialogs(); }

void setDialogs(Dialogs* replacement) { installed = replacement; }

}  // namespace vorn
