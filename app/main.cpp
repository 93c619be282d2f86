// The Vorn desktop program. Arguments are project packages to open once start-up ends.

#include <QTimer>

#include "app/app.h"
#include "app/single_instance.h"
#include "app/vorn_application.h"

int main(int argc, char** argv)
{
    vorn::VornApplication application(argc, argv);
    // One Vorn per user and display: a second one hands its packages to the first. The
    // packages are taken from the arguments Qt left, as bytes: a path need not be UTF-8.
    const std::vector<std::filesystem::path> packages = vorn::SingleInstance::packagesFromArguments(argc, argv);
    const QString instanceName = vorn::SingleInstance::socketName();
    vorn::SingleInstance instance(instanceName);
    if (!instance.listening() && vorn::SingleInstance::handOver(instanceName, packages)) return 0;
    vorn::installDesktopServices();
    vorn::App app;
    for (const auto& package : packages) app.openDocument(package);
    // The packages are opened from the event loop once the hand-over is answered and
    // closed: whatever an open asks or says, no hand-over waits on it.
    instance.setReceiver([&app](const std::vector<std::filesystem::path>& handed) {
        QTimer::singleShot(0, &app, [&app, handed] { app.openFromAnotherVorn(handed); });
    });

    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    const int status = application.exec();
    return app.quitRequested() ? 0 : status;
}
