#pragma once

// The window a user sees while Vorn starts: the product picture, the product name, one
// line of status and a progress bar. Start-up writes its steps into StatusText and
// passes the window to the framework loaders as their progress sink; when start-up is
// over it hides the window, and the window's timer then closes it.

#include <QDialog>
#include <QElapsedTimer>

#include "foundation/interfaces.h"

class QLabel;
class QProgressBar;
class QTimer;

class SplashScreen : public QDialog, public VornAppCore::StatusResponder {
    Q_OBJECT
public:
    // The open splash window (shown or hidden), or a new one, visible at once.
    static SplashScreen* shared();
    // The open splash window, or nullptr.
    static SplashScreen* existing();

    // Moves the bar to value of maximum (both applied as given, -1 included) and, when
    // message is not empty, shows it as the status text; both are redrawn at once (see
    // setStatusText). The title is not shown anywhere.
    void statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                       std::int32_t maximum) override;
    // Shows the window and has it on the screen and drawn before it returns: the event
    // loop runs meanwhile, without user input (see drawOnScreenNow).
    void showNow();
    // Shows text as the status line and redraws it at once, but at most about 30 times a
    // second: a text that follows the last drawing more closely waits for the next drawing
    // or for the event loop, whichever comes first. Each drawing waits for the window
    // system to have taken the one before, and a reader would not see such texts anyway.
    void setStatusText(const QString& text);

    // The last value and maximum given to the bar.
    std::int32_t progressValue() const { return value_; }
    std::int32_t progressMaximum() const { return maximum_; }

    QLabel* StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StatusText = nullptr;
    QTimer* Timer1 = nullptr;
    QLabel* Canvas1 = nullptr;

    // The timer's tick: closes the window once start-up has hidden it. A tick that comes
    // while the window still shows (a message box let the event loop run) waits for the
    // next one, so a loader never reports to a closed window.
    void Timer1_Action();

private:
    SplashScreen();
    void CreateControls();
    void applyProgress();
    // Redraws control now, or, close after the last drawing, when the loop runs.
    void drawAtOnce(QWidget* control);

    std::int32_t value_ = 0;
    std::int32_t maximum_ = 0;
    QElapsedTimer lastDrawn_;
};
