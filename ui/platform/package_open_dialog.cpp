#include "ui/platform/package_open_dialog.h"

#include <QAbstractItemView>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTreeView>

#include "ui/pictures/app_pictures.h"

namespace {

// Packages with the project's icon and type; everything else as the platform shows it.
// The file system model asks from a thread of its own, so the icon is made once, on the
// main thread, and only handed out afterwards; the provider lives as long as the program,
// since a model may still ask while its dialog goes.
class PackageIcons : public QFileIconProvider {
public:
    static PackageIcons& shared()
    {
        static auto* icons = new PackageIcons;
        return *icons;
    }
    // Made on the main thread before a dialog shows; afterwards only read.
    void prepare(const QString& extension)
    {
        if (icon_.isNull()) {
            icon_.addPixmap(vorn::resources::VornProject16());
            icon_.addPixmap(vorn::resources::vornprojecticon_256());
        }
        extension_ = extension;
    }
    QIcon icon(const QFileInfo& info) const override
    {
        return isPackage(info) ? icon_ : QFileIconProvider::icon(info);
    }
    QString type(const QFileInfo& info) const override
    {
        return isPackage(info) ? QStringLiteral("Vorn Project") : QFileIconProvider::type(info);
    }
    using QFileIconProvider::icon;

private:
    bool isPackage(const QFileInfo& info) const
    {
        return !extension_.isEmpty() && info.isDir() && info.suffix().compare(extension_, Qt::CaseInsensitive) == 0;
    }
    QIcon icon_;
    QString extension_;
};

// The extension of the first "*.<extension>" pattern of a name filter.
QString extensionOf(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

PackageOpenDialog::PackageOpenDialog(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& filter)
    : QFileDialog(parent, title, folder), extension_(extensionOf(filter))
{
    // Only this dialog knows packages: the desktop's own would go into them.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    PackageIcons::shared().prepare(extension_);
    setIconProvider(&PackageIcons::shared());
    setNameFilter(filter);
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
        if (!qobject_cast<QListView*>(view) && !qobject_cast<QTreeView*>(view)) continue;
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }
}

bool PackageOpenDialog::isPackage(const QString& path) const
{
    const QFileInfo info(path);
    return !extension_.isEmpty() && info.isDir() && info.suffix().compare(extension_, Qt::CaseInsensitive) == 0;
}

bool PackageOpenDialog::openIfPackage(const QString& path)
{
    if (path.isEmpty() || !isPackage(path)) return false;
    chosen_ = QFileInfo(path).absoluteFilePath();
    QDialog::accept();
    return true;
}

QString PackageOpenDialog::pathAt(QAbstractItemView* view, const QModelIndex& index) const
{
    if (!view || !index.isValid()) return {};
    return index.data(QFileSystemModel::FilePathRole).toString();
}

void PackageOpenDialog::accept()
{
    // Open with a package chosen, or its path typed: the package opens.
    const QStringList files = selectedFiles();
    if (!files.isEmpty() && openIfPackage(files.first())) return;
    QFileDialog::accept();
}

bool PackageOpenDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A double click on a package, or Return on it, opens it where a folder would be
    // entered.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* view = qobject_cast<QAbstractItemView*>(watched->parent())) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                openIfPackage(pathAt(view, view->indexAt(mouse->position().toPoint()))))
                return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                openIfPackage(pathAt(view, view->currentIndex())))
                return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

PackageSaveDialog::PackageSaveDialog(QWidget* parent, const QString& title, const QString& suggested,
                                     const QString& filter)
    : QFileDialog(parent, title, QFileInfo(suggested).absolutePath(), filter), extension_(extensionOf(filter))
{
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ReadOnly);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    PackageIcons::shared().prepare(extension_);
    setIconProvider(&PackageIcons::shared());
    if (!suggested.isEmpty()) selectFile(QFileInfo(suggested).fileName());
}

QString PackageSaveDialog::chosenPath() const
{
    if (result() != QDialog::Accepted) return {};
    if (!chosen_.isEmpty()) return chosen_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void PackageSaveDialog::accept()
{
    // The name typed, as the dialog places it in the folder shown.
    const QStringList files = selectedFiles();
    if (!extension_.isEmpty() && !files.isEmpty() &&
        QFileInfo(files.first()).suffix().compare(extension_, Qt::CaseInsensitive) == 0) {
        chosen_ = QFileInfo(files.first()).absoluteFilePath();
        QDialog::accept();
        return;
    }
    chosen_.clear();
    QFileDialog::accept();
}
