// The Vorn desktop program. Arguments are project packages to open once start-up ends.

#include <QTimer>

#include "app/app.h"
#include "app/vorn_application.h"

int main(int argc, char** argv)
{
    vorn::VornApplication application(argc, argv);
    vorn::installDesktopServices();
    vorn::App app;

    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith('-')) app.openDocument(arguments[i].toStdString());

    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    const int status = application.exec();
    return app.quitRequested() ? 0 : status;
}
