// The floor Vorn's start-up is measured against: a Qt Widgets program that shows one
// main window, started as a program of its own. The window is what the plainest desktop
// program shows, a menu bar and a line of text, so that it sets up fonts and draws text
// as every real main window does.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare");
    QMenu* file = window.menuBar()->addMenu("File");
    file->addAction("Quit", &application, &QApplication::quit);
    auto* text = new QLabel("A bare Qt main window");
    text->setMargin(12);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.setCentralWidget(text);
    window.resize(640, 480);
    window.show();
    return application.exec();
}
