#pragma once

// One QApplication for a GUI test program, made before the first test runs, and the
// committed pictures as the application's resources.

#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace vorn_test
