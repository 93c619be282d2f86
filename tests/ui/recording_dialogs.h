#pragma once

// Dialogs for tests: they keep every message, question and save question, and answer
// each question with the given button (by default the question's own default).

#include <optional>
#include <string>
#include <vector>

#include "ui/platform/dialogs.h"

namespace vorn_test {

struct RecordingDialogs : vorn::Dialogs {
    std::vector<std::string> informed;  // "message | detail"
    std::vector<std::string> errors;    // those of them told as failures, with the error icon
    std::vector<Question> questions;
    std::optional<int> answer;  // nullopt: the question's default button
    std::vector<std::string> saveQuestions;
    Choice saveChoice = Choice::Cancel;

    void inform(QWidget*, const std::string& message, const std::string& detail) override
    {
        informed.push_back(message + " | " + detail);
    }
    void informError(QWidget* parent, const std::string& message, const std::string& detail) override
    {
        inform(parent, message, detail);
        errors.push_back(message + " | " + detail);
    }
    int ask(QWidget*, const Question& question) override
    {
        questions.push_back(question);
        return answer ? *answer : question.defaultButton;
    }
    Choice askToSaveChanges(QWidget*, const std::string& name) override
    {
        saveQuestions.push_back(name);
        return saveChoice;
    }
    std::optional<std::string> chooseOpenPath(QWidget*, const std::string&, const std::vector<std::string>&,
                                              bool) override
    {
        return std::nullopt;
    }
    std::optional<std::string> chooseSavePath(QWidget*, const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

}  // namespace vorn_test
