// The Vorn desktop program. Arguments are project packages to open once start-up ends.

#include <QFileInfo>
#include <QTimer>

#include "app/app.h"
#include "app/single_instance.h"
#include "app/vorn_application.h"

int main(int argc, char** argv)
{
    vorn::VornApplication application(argc, argv);
    // One Vorn per user and display: a second one hands its packages to the first.
    QStringList packages;
    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith('-')) packages << QFileInfo(arguments[i]).absoluteFilePath();
    const QString instanceName = vorn::SingleInstance::socketName();
    vorn::SingleInstance instance(instanceName);
    if (!instance.listening() && vorn::SingleInstance::handOver(instanceName, packages)) return 0;
    vorn::installDesktopServices();
    vorn::App app;
    for (const QString& package : packages) app.openDocument(package.toStdString());
    instance.setReceiver([&app](const QStringList& handed) {
        std::vector<std::filesystem::path> handedPackages;
        for (const QString& package : handed) handedPackages.emplace_back(package.toStdString());
        app.openFromAnotherVorn(handedPackages);
    });

    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    const int status = application.exec();
    return app.quitRequested() ? 0 : status;
}
