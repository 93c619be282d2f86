#pragma once

// The small window that reads "Opening Document" above a progress bar while a project's
// XML or binary store is read. Loads show it without waiting and hide it when the
// reader returns; later loads reuse the same window.

#include <QDialog>

#include "foundation/interfaces.h"

class QLabel;
class QProgressBar;

class StatusWindow : public QDialog, public VornAppCore::StatusResponder {
    Q_OBJECT
public:
    // The open status window (shown or hidden), or a new one, visible at once.
    static StatusWindow* shared();
    // The open status window, or nullptr.
    static StatusWindow* existing();

    // Takes message as the label (an empty one blanks it) and moves the bar to value of
    // maximum; only the bar is redrawn at once. The title is not shown anywhere.
    void statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                       std::int32_t maximum) override;

    std::int32_t progressValue() const { return value_; }
    std::int32_t progressMaximum() const { return maximum_; }

    QLabel* StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

private:
    StatusWindow();
    void CreateControls();

    std::int32_t value_ = 0;
    std::int32_t maximum_ = 100;
};
