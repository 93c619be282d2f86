#include "ui/platform/window_drawing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vorn {

namespace {
// How long a window just shown may take to come on the screen.
constexpr qint64 maximumWaitMs = 500;
}  // namespace

void drawOnScreenNow(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    if (handle && !handle->isExposed()) {
        QElapsedTimer waited;
        waited.start();
        QTimer wake;  // ends a wait for events at the latest when the time is up
        wake.setSingleShot(true);
        wake.start(maximumWaitMs);
        while (!handle->isExposed() && waited.elapsed() < maximumWaitMs)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    // Exposing the window drew it.
    if (!handle || !handle->isExposed()) window.repaint();
}

}  // namespace vorn
