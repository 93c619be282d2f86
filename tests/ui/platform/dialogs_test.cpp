// Vorn's own file dialogs only choose: none of them deletes, renames or moves a file
// or folder (an open project's package among them). The core's questions reach the
// user through the same dialogs.
#include "ui/platform/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "../qt_app.h"
#include "../recording_dialogs.h"
#include "document/project_package.h"
#include "model/document.h"
#include "ui/platform/message_box_notifier.h"

namespace {

// Once a file dialog is up, notes whether it lets the user change files and closes it.
void closeTheNextFileDialog(bool& seen, bool& readOnly)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&seen, &readOnly, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog || !dialog->isVisible()) continue;
            seen = true;
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            dialog->reject();
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
}

}  // namespace

TEST(Dialogs, TheFileDialogsNeitherDeleteNorMoveFiles)
{
    const struct {
        const char* what;
        std::function<void()> show;
    } dialogs[] = {
        {"open a folder", [] { (void)vorn::dialogs().chooseOpenPath(nullptr, "Open", {}, true); }},
        {"open a file", [] { (void)vorn::dialogs().chooseOpenPath(nullptr, "Open", {"Projects (*)"}, false); }},
        {"save", [] { (void)vorn::dialogs().chooseSavePath(nullptr, "Save", "P.vornproject", "Vorn Project (*)"); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        bool seen = false;
        bool readOnly = false;
        closeTheNextFileDialog(seen, readOnly);
        d.show();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(readOnly);
    }
}

TEST(Dialogs, TheCoresQuestionsAreAskedThroughTheDialogs)
{
    vorn_test::RecordingDialogs recording;
    vorn::setDialogs(&recording);
    vorn::MessageBoxNotifier notifier;
    vorn::setUserNotifier(&notifier);
    recording.answer = 1;
    vorn::UserNotifier::Question question;
    question.message = "The store changed.";
    question.buttons = {"Cancel", "Save Anyway"};
    question.cancelButton = 0;
    EXPECT_EQ(vorn::userNotifier().ask(question), 1);
    ASSERT_EQ(recording.questions.size(), 1u);
    EXPECT_EQ(recording.questions[0].message, "The store changed.");
    vorn::setUserNotifier(nullptr);
    vorn::setDialogs(nullptr);
}

// A save of a project whose package has gone asks in a real message box, which the
// user can read whole.
TEST(Dialogs, APackageGoneWhileOpenIsAskedAboutInAMessageBox)
{
    vorn::MessageBoxNotifier notifier;
    vorn::setUserNotifier(&notifier);
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "xml";
    doc->file = "/nonexistent/Gone.vornproject";
    doc->inPackageFolder = true;
    QStringList captions;
    QString text;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            text = box->text();
            QDir().mkpath(VORN_RENDER_DIR);
            box->grab().save(QString(VORN_RENDER_DIR) + "/package_gone_question.png");
            for (QAbstractButton* button : box->buttons()) captions << button->text();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == "Cancel") button->click();
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
    EXPECT_FALSE(VornDocCore::saveProject(*doc));
    vorn::setUserNotifier(nullptr);
    EXPECT_TRUE(text.contains("/nonexistent/Gone.vornproject")) << text.toStdString();
    captions.sort();
    EXPECT_EQ(captions.join("|").toStdString(), "Cancel|Make Package Again|Save Elsewhere\u2026");
}

// A box with a short message once sized itself to the message alone, and the window
// manager cut its title to a few letters ("Vo…ect"). Every box is as wide as its title
// as the title bar shows it (the window system adds the program's name), beside the title
// bar's buttons.
TEST(Dialogs, EveryMessageBoxIsWideEnoughForItsTitle)
{
    const QString programName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Vorn Project");
    struct Case {
        QMessageBox::Icon icon;
        const char* message;
        const char* detail;
    };
    for (const Case& c : {Case{QMessageBox::Critical, "Error building", ""}, Case{QMessageBox::Information, "Done.", ""},
                          Case{QMessageBox::Question, "Save?", "Yes."}}) {
        SCOPED_TRACE(c.message);
        const auto box = vorn::makeMessageBox(c.icon, c.message, c.detail, nullptr);
        box->setStandardButtons(QMessageBox::Ok);
        box->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), "Vorn");
        EXPECT_EQ(box->text(), c.message);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        QFont bold = box->font();
        bold.setBold(true);
        // An icon and three buttons of a title bar take some 100 pixels.
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(QString::fromUtf8("Vorn \u2014 Vorn Project")) + 100);
        QDir().mkpath(VORN_RENDER_DIR);
        if (c.icon == QMessageBox::Critical) box->grab().save(QString(VORN_RENDER_DIR) + "/message_box_error_building.png");
        box->close();
    }
    QGuiApplication::setApplicationDisplayName(programName);
}
