#pragma once

// A notifier that keeps every message the code under test shows the user; it is the
// program's notifier for as long as it lives.

#include <string>
#include <vector>

#include "foundation/interfaces.h"

namespace vorn_test {

struct RecordingNotifier : vorn::UserNotifier {
    std::vector<std::string> messages;
    RecordingNotifier() { vorn::setUserNotifier(this); }
    ~RecordingNotifier() override { vorn::setUserNotifier(nullptr); }
    void showMessage(const std::string& m) override { messages.push_back(m); }
};

}  // namespace vorn_test
