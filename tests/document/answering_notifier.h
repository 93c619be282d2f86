#pragma once

// A notifier that keeps every message and question the code under test shows the
// user, and answers the questions with the captions given, in order (the cancel button
// once none are left); it is the program's notifier for as long as it lives.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/interfaces.h"

namespace vorn_test {

struct AnsweringNotifier : vorn::UserNotifier {
    std::vector<std::string> messages;
    std::vector<Question> questions;
    std::vector<std::string> answers;

    AnsweringNotifier() { vorn::setUserNotifier(this); }
    ~AnsweringNotifier() override { vorn::setUserNotifier(nullptr); }
    void showMessage(const std::string& m) override { messages.push_back(m); }
    int ask(const Question& question) override
    {
        questions.push_back(question);
        if (answers.empty()) return question.cancelButton;
        const std::string caption = answers.front();
        answers.erase(answers.begin());
        const auto found = std::find(question.buttons.begin(), question.buttons.end(), caption);
        if (found == question.buttons.end()) {
            ADD_FAILURE() << "no button \"" << caption << "\" in: " << question.message;
            return question.cancelButton;
        }
        return static_cast<int>(found - question.buttons.begin());
    }
};

}  // namespace vorn_test
