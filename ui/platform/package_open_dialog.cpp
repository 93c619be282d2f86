#include "ui/platform/package_open_dialog.h"

#include <QAbstractItemView>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QDateTime>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QTreeView>
#include <iterator>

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

// Qt's columns cut a date in the user's format and a longer package name short: the
// list's name, type and date columns are made wide enough to read them whole, and the
// dialog as wide as its columns need.
void widenColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>();
    if (!view) return;
    QHeaderView* header = view->header();
    const QFontMetrics metrics(view->font());
    const int margin = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view) +
                       view->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, view);
    const QDateTime late(QDate(2026, 12, 28), QTime(23, 58, 58));
    const QString texts[] = {QStringLiteral("Cocoa Application Copy 12.vornproject"), QString(),
                             QStringLiteral("Vorn Project"), QLocale::system().toString(late, QLocale::ShortFormat)};
    const int icon = view->iconSize().isValid() ? view->iconSize().width()
                                                : view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (column < int(std::size(texts)) && !texts[column].isEmpty()) {
            int wanted = metrics.horizontalAdvance(texts[column]) + margin;
            if (column == 0) wanted += icon + margin;
            if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
        }
        if (!header->isSectionHidden(column)) total += header->sectionSize(column);
    }
    // Beside the columns: the places list, the frames and the vertical scroll bar.
    const int beside = 150 + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    if (dialog.width() < total + beside) dialog.resize(total + beside, dialog.height());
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
    widenColumns(*this);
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
