// The floor Vorn's start-up is measured against: a Qt Widgets program that shows one
// empty main window, started as a program of its own.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Bare");
    window.resize(640, 480);
    window.show();
    return application.exec();
}
