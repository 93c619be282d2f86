// Vorn's own file dialogs only choose: none of them deletes, renames or moves a file
// or folder (an open project's package among them). The core's questions reach the
// user through the same dialogs.
#include "ui/platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <functional>

#include "../qt_app.h"
#include "../recording_dialogs.h"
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
