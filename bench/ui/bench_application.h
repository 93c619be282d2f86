#pragma once
// The application every desktop benchmark runs in: offscreen unless the caller chose a
// platform, with the committed pictures. It is made once and never destroyed: destroyed
// among the exit handlers, after the statics it relies on, it crashed the process at exit.

#include <QApplication>

#include "ui/pictures/app_pictures.h"

namespace vorn_bench {

inline QApplication& application()
{
    static QApplication* app = [] {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vorn_bench";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        vorn::resources::setResourcesFolderForTesting(VORN_PICTURES_DIR);
        return made;
    }();
    return *app;
}

}  // namespace vorn_bench
