#include "ui/platform/message_box_notifier.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <iostream>

namespace vorn {

std::unique_ptr<QMessageBox> MessageBoxNotifier::makeMessageBox(const std::string& message, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(message));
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
    auto box = makeMessageBox(message, QApplication::activeWindow());
    QPointer<QMessageBox> alive(box.get());
    box->exec();
    // A window closed while the box was up takes its child box with it.
    if (!alive) (void)box.release();
}

}  // namespace vorn
