#include "ui/platform/dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "ui/platform/package_open_dialog.h"

namespace vorn {
namespace { namespace VORN_UNITY_ID {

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

// The title as the window system shows it: Qt adds the program's name to a title that
// does not end with it.
QString titleAsShown(const QString& title)
{
    const QString program = QGuiApplication::applicationDisplayName();
    if (program.isEmpty() || title.endsWith(program)) return title;
    return title + QStringLiteral(" \u2014 ") + program;
}

// Room for the window manager's buttons and icon beside the title, and its margins.
constexpr int titleBarButtons = 150;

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
        const auto box = makeMessageBox(icon, message, detail, parent);
        box->setStandardButtons(QMessageBox::Ok);
        box->exec();
    }

    int ask(QWidget* parent, const Question& question) override
    {
        const auto made = makeMessageBox(QMessageBox::Question, question.message, question.detail, parent);
        QMessageBox& box = *made;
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
        PackageSaveDialog dialog(parent, q(title), placedName(suggestedName), q(filter));
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QString path = dialog.chosenPath();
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

} }  // namespace

std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const std::string& message,
                                            const std::string& detail, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(icon, QStringLiteral("Vorn"), VORN_UNITY_ID::q(message), QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    if (!detail.empty()) box->setInformativeText(VORN_UNITY_ID::q(detail));
    // A message box sizes itself to its texts alone: a short message gave a box whose
    // title the window manager cut to a few letters. A row as wide as the title bar needs
    // keeps it whole; a window manager draws titles bold.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int titleWidth =
        QFontMetrics(titleFont).horizontalAdvance(VORN_UNITY_ID::titleAsShown(box->windowTitle())) + VORN_UNITY_ID::titleBarButtons;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

Dialogs& dialogs() { return VORN_UNITY_ID::installed ? *VORN_UNITY_ID::installed : VORN_UNITY_ID::qtDialogs(); }

void setDialogs(Dialogs* replacement) { VORN_UNITY_ID::installed = replacement; }

}  // namespace vorn
