#pragma once

// The about box: the product picture, name, version and the credits.

#include <QMainWindow>

class QLabel;
class QTextEdit;
class ViewImageViewCC;

class AboutWindow : public QMainWindow {
    Q_OBJECT
public:
    // The open about box, or a new one. Callers show it, which brings it to the front.
    static AboutWindow* shared();
    static AboutWindow* existing();

    // The credits the box starts with.
    static QString creditsText();
    // Vorn's version, as the about box and the splash screen show it.
    static constexpr const char* version = "1.0 beta 6";

    ViewImageViewCC* ViewImageViewCC1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QTextEdit* TextArea1 = nullptr;

    void ViewImageViewCC1_open();

private:
    AboutWindow();
    void CreateControls();
};
