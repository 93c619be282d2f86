// The core's messages shown in application-modal message boxes.
#include "ui/platform/message_box_notifier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "../qt_app.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// Runs vorn::MessageBoxNotifier against real message boxes. Because showMessage returns only after
// its box is closed, each test first starts a repeating timer, which fires while the box is up,
// finds it among the top-level widgets and presses OK. What the timer saw goes into locals of the
// test, which are checked once showMessage has returned. The timer must be started before the
// message is shown, or nothing would close the box.
struct SeenBox {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    Qt::WindowModality modality = Qt::NonModal;
    bool shown = false;
};

// Once a message box is up, notes what it shows and presses its OK button.
void closeTheNextMessageBox(SeenBox& seen)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    // Holds a reference to the caller's SeenBox, which has to stay alive until a box has been
    // found and the timer stopped.
    QObject::connect(poll, &QTimer::timeout, [&seen, poll] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            // Read before the click, while the box is still up with its contents.
            seen = {box->text(), box->textFormat(), box->windowModality(), true};
            box->button(QMessageBox::Ok)->click();
            poll->stop();
            poll->deleteLater();
            return;
        }
    });
    poll->start();
}

}  // namespace

TEST(MessageBoxNotifier, ShowsTheMessageAsItStandsInAnApplicationModalBoxUntilClosed)
{
    const std::string messages[] = {
        "The project could not be saved.",
        "main.m:3: error: expected ';' before '}' token in <stdin> & <b>bold</b>",
        "two\nlines",
    };
    vorn::MessageBoxNotifier notifier;
    vorn::setUserNotifier(&notifier);
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        SeenBox seen;
        closeTheNextMessageBox(seen);
        vorn::userNotifier().showMessage(message);
        // showMessage returned: the box was shown and closed.
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.text.toStdString(), message);
        EXPECT_EQ(seen.format, Qt::PlainText);
        EXPECT_EQ(seen.modality, Qt::ApplicationModal);
        QCoreApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMessageBox*>(w) && w->isVisible());
    }
    // The notifier is a local of this test, so it is unregistered before it is destroyed.
    vorn::setUserNotifier(nullptr);
}

// The splash screen deletes itself when its time ends; a message shown over it once
// went with it, unread.
TEST(MessageBoxNotifier, AMessageStaysWhenTheWindowUnderItDeletesItself)
{
    auto* window = new QWidget;
    // Closing the window also deletes it, which turns windowAlive null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_EQ(QApplication::activeWindow(), window);
    QPointer<QWidget> windowAlive(window);
    // Fires while showMessage is waiting, so the window goes away underneath an open box.
    QTimer::singleShot(30, window, &QWidget::close);

    bool seenAfterTheWindowWent = false;
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        // The box is left alone while the window exists. The first tick after that decides the
        // result: if no box is visible then, the flag stays false.
        if (windowAlive) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                seenAfterTheWindowWent = true;
                box->button(QMessageBox::Ok)->click();
            }
        poll->stop();
        poll->deleteLater();
    });
    poll->start();

    vorn::MessageBoxNotifier notifier;
    notifier.showMessage("The project \"P.vornproject\" cannot be opened.");
    EXPECT_FALSE(windowAlive);
    EXPECT_TRUE(seenAfterTheWindowWent);
}
} }  // namespace
