// The Vorn desktop program. Arguments are project packages to open once start-up ends.

#include <QTimer>

#include "app/app.h"
#include "app/vorn_application.h"
#include "document/framework_catalogue.h"
#include "ui/windows/project_window.h"

int main(int argc, char** argv)
{
    vorn::VornApplication application(argc, argv);
    vorn::installDesktopServices();
    vorn::App app;
    // Framework projects found at start-up open in hidden project windows.
    VornDocCore::setFrameworkProjectOpener([&app](const std::filesystem::path& package) {
        auto* window = qobject_cast<VornProjectWindow*>(app.openProject(package));
        return window ? std::static_pointer_cast<VornDocCore::Document>(window->mainDocument) : nullptr;
    });

    const QStringList arguments = application.arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (!arguments[i].startsWith('-')) app.openDocument(arguments[i].toStdString());

    QTimer::singleShot(0, &app, [&app] { app.Event_Open(); });
    const int status = application.exec();
    return app.quitRequested() ? 0 : status;
}
