/*
 * Shows how far a load has come in one dialog that shared() makes on first use and hands out again
 * afterwards. Each report to statusUpdated sets the label and the bar. Closing the window deletes
 * it, which clears the QPointer, so the next shared() makes a new one.
 */
#include "ui/windows/status_window.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <algorithm>

namespace {
QPointer<StatusWindow> openStatusWindow;
}

StatusWindow* StatusWindow::shared()
{
    if (!openStatusWindow) {
        openStatusWindow = new StatusWindow();
        // Only a new window is shown here; one that was hidden comes back still hidden.
        openStatusWindow->show();
    }
    return openStatusWindow;
}

StatusWindow* StatusWindow::existing() { return openStatusWindow; }

StatusWindow::StatusWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("StatusWindow");
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    resize(456, 79);
    setMinimumSize(64, 64);
    CreateControls();
}

void StatusWindow::CreateControls()
{
    StaticText1 = new QLabel("Opening Document", this);
    StaticText1->setObjectName("StaticText1");
    QFont bold = font();
    bold.setPixelSize(11);
    bold.setBold(true);
    StaticText1->setFont(bold);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setStyleSheet("color: black");
    StaticText1->setGeometry(46, 14, 379, 20);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setGeometry(37, 46, 388, 13);
}

void StatusWindow::statusUpdated(const std::string&, const std::string& message, std::int32_t value,
                                 std::int32_t maximum)
{
    StaticText1->setText(QString::fromStdString(message));
    value_ = value;
    maximum_ = maximum;
    // A value of 120 with a maximum of 100 fills the bar, -1 leaves it empty, and a maximum of 0
    // gives the range 0 to 0, which Qt draws as busy.
    if (maximum > 0) {
        ProgressBar1->setRange(0, maximum);
        ProgressBar1->setValue(std::clamp(value, 0, maximum));
    } else {
        ProgressBar1->setRange(0, 0);
    }
    ProgressBar1->repaint();
}
