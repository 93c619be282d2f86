#pragma once

// One QApplication for a GUI test program, made before the first test runs, and the
// committed pictures as the application's resources.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <memory>

#include "ui/pictures/app_pictures.h"

namespace vorn_test {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        static int argc = 1;
        static char name[] = "vorn_ui_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        vorn::resources::setResourcesFolderForTesting(VORN_PICTURES_DIR);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

inline const bool registered = (::testing::AddGlobalTestEnvironment(new QtEnvironment), true);

// Polls until done answers true or the time is up, letting this program's events run in
// between; answers whether done came true. Polls that start other programs (xdotool,
// xwininfo) ask less often.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds, int pollEvery = 5)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qSleep(pollEvery);
    }
    return true;
}

}  // namespace vorn_test
