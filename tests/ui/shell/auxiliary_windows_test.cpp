/*
 * Checks three windows that exist once each, the splash screen, the status window and the about
 * box, through the widgets they expose. Each comes from shared(), which hands back the same object
 * until the window is closed and then builds a new one with its starting texts. Closing only
 * schedules the deletion, so the tests call settle() before they look for the window to be gone.
 * Because a window left open carries over into the next test, its state matters beyond the test
 * that made it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "../qt_app.h"
#include "ui/views/view_shells.h"
#include "ui/windows/about_box.h"
#include "ui/windows/splash_screen.h"
#include "ui/windows/status_window.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// processEvents() alone does not deliver the deferred deletions that closing a window posts, so
// they are sent explicitly first. Without that, a closed window would still exist and shared()
// could hand it out again.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The folder is made first because saving an image does not create it. A failed save ends this
// helper, not the test that called it.
void saveRendering(QWidget* window, const char* name)
{
    QDir().mkpath(VORN_RENDER_DIR);
    const QString file = QString(VORN_RENDER_DIR) + "/" + name;
    ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
}

}  // namespace

TEST(SplashScreen, ReportsMoveTheBarAndOnlyMessagesChangeTheText)
{
    SplashScreen* splash = SplashScreen::shared();
    EXPECT_EQ(SplashScreen::shared(), splash);
    EXPECT_TRUE(splash->isVisible());
    // The splash gives the version the about box gives.
    EXPECT_EQ(splash->windowTitle(), "Welcome to Vorn Project 1.0 beta 6");
    EXPECT_EQ(splash->StatusText->text(), QString::fromUtf8("Loading Frameworks\u2026"));
    EXPECT_EQ(splash->StaticText1->text(), "Vorn Project 1.0 beta 6");
    EXPECT_EQ(splash->size(), QSize(749, 407));
    EXPECT_FALSE(splash->Canvas1->pixmap().isNull());

    // One report as sent, followed by what the splash should show once it has been handled.
    struct Report {
        const char* title;
        const char* message;
        int value, maximum;
        const char* text;  // the status text afterwards
        int barValue, barMaximum;
    };
    // The rows run in order on one window, and an empty message keeps the text of an earlier row.
    // A report of -1 of -1 sets the bar's maximum to 0, which Qt draws as a busy bar. In the last
    // row the bar stops at 100 of 100, though 500 was reported.
    const Report reports[] = {
        {"", "Loading Framework: AppKit.framework", -1, -1, "Loading Framework: AppKit.framework", 0, 0},
        {"", "", 30, 120, "Loading Framework: AppKit.framework", 30, 120},
        {"value", "", 11, 40, "Loading Framework: AppKit.framework", 11, 40},
        {"", "Done.", -1, -1, "Done.", 0, 0},
        {"", "", 500, 100, "Done.", 100, 100},
    };
    for (const Report& r : reports) {
        SCOPED_TRACE(r.message);
        splash->statusUpdated(r.title, r.message, r.value, r.maximum);
        EXPECT_EQ(splash->StatusText->text(), r.text);
        // The splash keeps the numbers as they were reported, such as 500 or -1; only the bar
        // limits them.
        EXPECT_EQ(splash->progressValue(), r.value);
        EXPECT_EQ(splash->progressMaximum(), r.maximum);
        EXPECT_EQ(splash->ProgressBar1->maximum(), r.barMaximum);
        // A busy bar with maximum 0 has no meaningful value, so the value is compared only for a
        // real range.
        if (r.barMaximum > 0) {
            EXPECT_EQ(splash->ProgressBar1->value(), r.barValue);
        }
        EXPECT_TRUE(splash->ProgressBar1->isVisible());
        // "value" is sent only as a title, so finding it in the label would mean that titles are
        // shown.
        EXPECT_FALSE(splash->StatusText->text().contains("value"));
    }
    splash->statusUpdated("", "Searching for SDKs", 30, 120);
    saveRendering(splash, "splash_screen.png");
}

TEST(SplashScreen, TheTimerClosesItOnlyOnceStartUpHasHiddenIt)
{
    // This may be the window the test before left open or a new one, and the checks hold for both.
    // The QPointer turns null when the window is destroyed, which makes the deletion visible.
    QPointer<SplashScreen> splash = SplashScreen::shared();
    EXPECT_EQ(splash->Timer1->interval(), 1500);
    EXPECT_TRUE(splash->Timer1->isActive());
    // The timer's action is called directly, so the test need not wait out the 1500 ms interval.
    splash->Timer1_Action();  // start-up still running: it stays
    settle();
    ASSERT_FALSE(splash.isNull());
    EXPECT_TRUE(splash->isVisible());

    // Being hidden is the signal that start-up is over: the same action that did nothing a moment
    // ago now closes and deletes the window.
    splash->setVisible(false);
    splash->Timer1_Action();
    settle();
    EXPECT_TRUE(splash.isNull());
    EXPECT_EQ(SplashScreen::existing(), nullptr);

    SplashScreen* fresh = SplashScreen::shared();
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(fresh->StatusText->text(), QString::fromUtf8("Loading Frameworks\u2026"));
    fresh->close();
    settle();
}

namespace {
// Counts the paint events of the widget it filters.
struct PaintCounter : QObject {
    int paints = 0;
    // Returning false passes the event on, so the widget is still painted while it is being
    // counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};
}  // namespace

TEST(SplashScreen, TextsCloserThanAReaderCouldFollowAreDrawnTogether)
{
    QPointer<SplashScreen> splash = SplashScreen::shared();
    splash->showNow();
    // A window that is not exposed gets no paint events, and the upper limits below would then
    // pass without proving anything.
    ASSERT_TRUE(splash->windowHandle() && splash->windowHandle()->isExposed());
    PaintCounter counter;
    splash->StatusText->installEventFilter(&counter);

    // Start-up's texts come a few at a millisecond: the label holds each, the screen gets few.
    const int texts = 40;
    for (int i = 0; i < texts; ++i) splash->setStatusText(QString("Step %1").arg(i));
    EXPECT_EQ(splash->StatusText->text(), QString("Step %1").arg(texts - 1));
    // For 40 texts this allows at most 9 paints.
    EXPECT_LT(counter.paints, texts / 4);

    // A text after a pause is drawn at once, before the event loop runs.
    QThread::msleep(50);
    // The number of paints so far depends on timing, so only the increase after the pause is
    // checked.
    const int before = counter.paints;
    splash->setStatusText("After a pause");
    EXPECT_EQ(counter.paints, before + 1);
    // The bar too: moves in quick succession are drawn together, one after a pause at once.
    PaintCounter bar;
    splash->ProgressBar1->installEventFilter(&bar);
    // Counts up to 40 of 40. The bar has to hold the final value even though most of the steps are
    // not drawn one by one.
    for (int i = 1; i <= texts; ++i) splash->statusUpdated("", "", i, texts);
    EXPECT_EQ(splash->ProgressBar1->value(), texts);
    EXPECT_LT(bar.paints, texts / 4);
    QThread::msleep(50);
    const int barBefore = bar.paints;
    splash->statusUpdated("", "", 3, 10);
    EXPECT_EQ(bar.paints, barBefore + 1);
    EXPECT_EQ(splash->ProgressBar1->value(), 3);
    splash->ProgressBar1->removeEventFilter(&bar);
    splash->StatusText->removeEventFilter(&counter);
    splash->close();
    settle();
}

TEST(StatusWindow, TakesEveryMessageAsItsLabelAndMovesTheBar)
{
    StatusWindow* window = StatusWindow::shared();
    EXPECT_EQ(StatusWindow::shared(), window);
    EXPECT_TRUE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->StaticText1->text(), "Opening Document");
    EXPECT_EQ(window->ProgressBar1->maximum(), 100);
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    saveRendering(window, "status_window.png");

    // As on the splash, the title "value" is not shown; only the message reaches the label.
    window->statusUpdated("value", "Reading classes", 5, 10);
    EXPECT_EQ(window->StaticText1->text(), "Reading classes");
    EXPECT_EQ(window->ProgressBar1->value(), 5);
    EXPECT_EQ(window->ProgressBar1->maximum(), 10);
    // Here an empty message clears the label, whereas the splash keeps its last text.
    window->statusUpdated("", "", 7, 10);
    EXPECT_EQ(window->StaticText1->text(), "");
    EXPECT_EQ(window->ProgressBar1->value(), 7);
    // The window returns the -1 values unchanged, as it was given them.
    window->statusUpdated("", "", -1, -1);
    EXPECT_EQ(window->progressValue(), -1);
    EXPECT_EQ(window->progressMaximum(), -1);

    // Hidden between loads, the same window comes back as it was left.
    window->setVisible(false);
    EXPECT_EQ(StatusWindow::shared(), window);
    // Hiding kept the object; closing deletes it, so the next shared() call starts again with the
    // opening text.
    window->close();
    settle();
    EXPECT_EQ(StatusWindow::shared()->StaticText1->text(), "Opening Document");
    StatusWindow::existing()->close();
    settle();
}

TEST(AboutWindow, OneBoxShowsThePictureAndForgetsEditsWhenClosed)
{
    AboutWindow* about = AboutWindow::shared();
    about->show();
    EXPECT_EQ(AboutWindow::shared(), about);
    EXPECT_EQ(about->windowTitle(), "About Vorn Project");
    EXPECT_EQ(about->StaticText1->text(), "Vorn Project");
    EXPECT_EQ(about->StaticText2->text(), "Version (1.0 beta 6)");
    ASSERT_FALSE(about->ViewImageViewCC1->image.isNull());
    // The picture is centred across the box: 111 + 128 + 111 = 350, the width checked on the next
    // line.
    EXPECT_EQ(about->ViewImageViewCC1->geometry(), QRect(111, 14, 128, 128));
    EXPECT_EQ(about->centralWidget()->size(), QSize(350, 400));
    QCoreApplication::processEvents();
    saveRendering(about, "about_box.png");
    // The picture is drawn scaled down into the view.
    const QImage drawn = about->ViewImageViewCC1->grab().toImage();
    // The middle pixel of the 128 by 128 view has to differ from the window's background, which
    // shows that something was painted there.
    EXPECT_NE(drawn.pixelColor(64, 64), about->ViewImageViewCC1->palette().color(QPalette::Window));

    // The credits can be typed over, but the edit lives only in this window. Closing destroys it,
    // and the next box is filled from creditsText() again.
    about->TextArea1->setPlainText("typed over");
    about->close();
    settle();
    EXPECT_EQ(AboutWindow::existing(), nullptr);
    EXPECT_EQ(AboutWindow::shared()->TextArea1->toPlainText(), AboutWindow::creditsText());
    AboutWindow::existing()->close();
    settle();
}

TEST(AboutWindow, EscapeAndCtrlWCloseItAsTheyCloseADialog)
{
    // Each round needs a window of its own, because the keys are expected to destroy it.
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL, Qt::Key_W)}) {
        SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
        QPointer<AboutWindow> about = AboutWindow::shared();
        about->show();
        about->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(about));
        // Typed in the credits area, which has the focus after a click into it.
        about->TextArea1->setFocus();
        // The text area receives the key first, so this checks that it does not swallow the
        // shortcut before the window can act on it.
        QTest::keyClick(about->TextArea1, keys.key(), keys.keyboardModifiers());
        settle();
        EXPECT_TRUE(about.isNull());
        // If the key did not close the window, it is closed here so that the next round does not
        // start with the same one.
        if (about) about->close();
        settle();
    }
}
} }  // namespace
