#include "ui/platform/message_box_notifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QWindow>
#include <iostream>

#include "ui/platform/dialogs.h"

namespace vorn {

std::unique_ptr<QMessageBox> MessageBoxNotifier::makeMessageBox(const std::string& message, QWidget* parent)
{
    auto box = vorn::makeMessageBox(QMessageBox::NoIcon, message, {}, parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->setStandardButtons(QMessageBox::Ok);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

void MessageBoxNotifier::showMessage(const std::string& message)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::cerr << message << '\n';
        return;
    }
    // The box is nobody's child: a window may close and delete itself while the box is
    // up (the splash screen does when its time ends), and would take a child box with
    // it. It is stacked over the active window all the same.
    auto box = makeMessageBox(message, nullptr);
    if (QWidget* active = QApplication::activeWindow(); active && active->windowHandle()) {
        box->winId();
        if (QWindow* handle = box->windowHandle()) handle->setTransientParent(active->windowHandle());
    }
    box->exec();
}

int MessageBoxNotifier::ask(const Question& question)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return UserNotifier::ask(question);
    return dialogs().ask(QApplication::activeWindow(), question);
}

}  // namespace vorn
