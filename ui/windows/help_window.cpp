#include "ui/windows/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <set>

#include "document/framework_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/app_services.h"
#include "ui/browser/element_browser.h"
#include "ui/editors/editor_controls.h"
#include "ui/editors/list_box.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/window_stacking.h"
#include "ui/windows/application_folders.h"

using vorn::FileItem;
using vorn::Variant;

namespace {

HelpWindow* openWindow = nullptr;

// The help folder: "VornHelpFiles" beside the application wins whenever it exists (even
// as a file); otherwise the one in the bundle's "Contents".
FileItem helpItem()
{
    const FileItem beside(vorn::applicationHolderFolder() / "VornHelpFiles");
    if (beside.exists()) return beside;
    return FileItem(vorn::applicationContentsFolder() / "VornHelpFiles");
}

// The items of a folder in the order the file system lists them, links resolved. A link
// that leads nowhere is left out, and an article reached twice (through a link and as
// itself) is listed once.
std::vector<FileItem> itemsOf(const FileItem& folder)
{
    std::vector<FileItem> items;
    std::set<std::filesystem::path> seen;
    for (const FileItem& child : folder.children()) {
        std::error_code ec;
        const auto target = std::filesystem::canonical(child.path(), ec);
        if (ec || !seen.insert(target).second) continue;
        items.push_back(FileItem(target));
    }
    return items;
}

bool isHtml(const FileItem& item) { return vorn::equalsIgnoreCase(FolderItemExtends::Extension(item), "html"); }

// The text an article is listed by: the title of an HTML article, else its file name
// without the extension.
QString articleTitle(const FileItem& item)
{
    if (isHtml(item)) {
        QFile file(QString::fromStdString(item.path().string()));
        if (file.open(QIODevice::ReadOnly)) {
            static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title"),
                                                  QRegularExpression::CaseInsensitiveOption |
                                                      QRegularExpression::DotMatchesEverythingOption);
            const QRegularExpressionMatch match = title.match(QString::fromUtf8(file.read(64 * 1024)));
            const QString text =
                match.hasMatch() ? QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText().simplified()
                                 : QString();
            if (!text.isEmpty()) return text;
        }
    }
    return QString::fromStdString(FolderItemExtends::nameWithOutExtension(item));
}

// The largest article the viewer is given, and its longest paragraph: beyond either it
// would keep the window busy for seconds.
constexpr qint64 largestArticle = 512 * 1024;
constexpr int longestParagraph = 20000;

// Why the article cannot be shown, or empty when it can.
QString refusal(const FileItem& item)
{
    const QString name = QString::fromStdString(item.name());
    QFile file(QString::fromStdString(item.path().string()));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("\u201C%1\u201D could not be read.").arg(name);
    if (file.size() > largestArticle)
        return QStringLiteral("\u201C%1\u201D is too large to show here (%2 KB; at most %3 KB).")
            .arg(name)
            .arg(file.size() / 1024)
            .arg(largestArticle / 1024);
    QTextDocument page;
    const QString text = QString::fromUtf8(file.readAll());
    if (isHtml(item)) page.setHtml(text);
    else page.setPlainText(text);
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        if (block.length() > longestParagraph)
            return QStringLiteral("\u201C%1\u201D cannot be shown here: it has a paragraph of more than %2 characters.")
                .arg(name)
                .arg(longestParagraph);
    return {};
}

}  // namespace

HelpWindow* HelpWindow::shared()
{
    if (!openWindow) openWindow = new HelpWindow();
    return openWindow;
}

HelpWindow* HelpWindow::existing() { return openWindow; }

HelpWindow::HelpWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Developer References");
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    vorn::opensAbovePalettes(*this);
    // Closed with Ctrl+W, as the other windows opened to be read are.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this, &QWidget::close);
    setMinimumSize(64, 64);
    resize(936, 592);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    // The list keeps its width and follows the window's height; the page takes the rest.
    auto* panes = new QHBoxLayout(central);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    ArticlesBox = new HierarchicalListBox(central);
    ArticlesBox->setFixedWidth(231);
    ArticlesBox->setHeadings({"Articles & Frameworks"});
    ArticlesBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ArticlesBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ArticlesBox->setFont(vorn::editors::systemFont11());
    ArticlesBox->handlers.expandRow = [this](int row) { ArticlesBox_ExpandRow(row); };
    ArticlesBox->handlers.change = [this] { ArticlesBox_Change(); };
    // The highlighted article clicked again is shown again (after a link led elsewhere).
    ArticlesBox->handlers.clickHighlighted = [this] { ArticlesBox_Change(); };

    PagePanel1 = new QStackedWidget(central);
    panes->addWidget(ArticlesBox);
    panes->addWidget(PagePanel1, 1);
    HTMLViewer1 = new QTextBrowser(PagePanel1);
    HTMLViewer1->setOpenExternalLinks(true);
    // Text keeps clear of the page's edges, and a word longer than the line (a path, a
    // call in code) breaks rather than running past the right edge.
    HTMLViewer1->document()->setDocumentMargin(12);
    HTMLViewer1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    PagePanel1->addWidget(HTMLViewer1);
    ElementBrowser1 = new ElementBrowser(PagePanel1);
    ElementBrowser1->acceptableMemberTypes.clear();
    ElementBrowser1->sortedByName = true;
    PagePanel1->addWidget(ElementBrowser1);
    PagePanel1->setCurrentIndex(0);

    // The shared menu bar is in place before the window is first shown, so that the
    // window is placed with its whole height. Its menus are those that apply to reading:
    // File, Edit (Copy, Select All), Window and Help; Project and View act on a project.
    if (QMenuBar* bar =
            vorn::appServices().makeMenuBar(this, {"FileMenu", "EditMenu", "UntitledMenu2", "WindowMenu"})) {
        setMenuBar(bar);
        resize(936, 592 + bar->sizeHint().height());
    }

    Event_Open();
    showFirstArticle();
    show();
}

void HelpWindow::showFirstArticle()
{
    // The window opens on something to read rather than on an empty page.
    for (int row = 0; row < ArticlesBox->rowCount(); ++row) {
        const Variant tag = ArticlesBox->rowTag(row);
        if (!tag.isText() || FileItem(tag.text()).isFolder()) continue;
        ArticlesBox->setListIndex(row);
        return;
    }
}

void HelpWindow::Event_Open()
{
    ArticlesBox->deleteAllRows();
    const FileItem help = helpItem();
    if (help.exists() && help.isFolder())
        for (const FileItem& item : itemsOf(help)) addHelpItem(item, true);
    if (VornDocCore::frameworks) {
        std::set<std::string> frameworkNames;
        const std::int32_t n = VornDocCore::frameworks->count();
        for (std::int32_t i = 0; i < n; ++i) {
            auto document = VornDocCore::frameworks->item(i).as<VornDocCore::Document>();
            if (!document) continue;
            std::string name = document->name();
            if (name.empty())
                if (auto root = document->root()) name = root->name();
            if (name.empty()) name = document->file.filename().string();
            // A framework the catalogue holds twice (from two places) is listed once.
            if (!frameworkNames.insert(vorn::lowerAscii(name)).second) continue;
            ArticlesBox->addRow(QString::fromStdString(name));
            const int row = ArticlesBox->lastIndex();
            ArticlesBox->setRowPicture(row, QIcon(vorn::resources::resourcePicture("framework_16.png")));
            ArticlesBox->setRowTag(row, Variant(std::static_pointer_cast<VornDocCore::Element>(document)));
        }
    }
}

void HelpWindow::addHelpItem(const FileItem& item, bool topLevel)
{
    if (!item.exists() || !FolderItemExtends::TrulyVisible(item)) return;
    const auto tag = Variant(item.path().string());
    if (item.isFolder()) {
        ArticlesBox->addFolder(QString::fromStdString(item.name()));
        const int row = ArticlesBox->lastIndex();
        ArticlesBox->setRowPicture(row, QIcon(vorn::resources::resourcePicture("folder_16.png")));
        ArticlesBox->setRowTag(row, tag);
        return;
    }
    const std::string extension = FolderItemExtends::Extension(item);
    const bool article = vorn::equalsIgnoreCase(extension, "html") || vorn::equalsIgnoreCase(extension, "pdf") ||
                         (topLevel && vorn::equalsIgnoreCase(extension, "rtf"));
    if (!article) return;
    ArticlesBox->addRow(articleTitle(item));
    const int row = ArticlesBox->lastIndex();
    ArticlesBox->setRowPicture(row, QIcon(vorn::resources::resourcePicture("study16.png")));
    ArticlesBox->setRowTag(row, tag);
}

void HelpWindow::ArticlesBox_ExpandRow(int row)
{
    const Variant tag = ArticlesBox->rowTag(row);
    if (!tag.isText()) return;
    const FileItem folder(tag.text());
    if (!folder.isFolder()) return;
    for (const FileItem& item : itemsOf(folder)) addHelpItem(item, false);
}

void HelpWindow::ArticlesBox_Change()
{
    const int row = ArticlesBox->listIndex();
    if (row < 0) return;
    const Variant tag = ArticlesBox->rowTag(row);
    if (tag.isText()) {
        const FileItem file(tag.text());
        if (file.isFolder()) return;
        PagePanel1->setCurrentIndex(0);
        const QString refused = refusal(file);
        if (refused.isEmpty()) {
            HTMLViewer1->setSource(QUrl::fromLocalFile(QString::fromStdString(file.path().string())));
        } else {
            HTMLViewer1->setPlainText(refused);
        }
    } else if (auto document = tag.as<VornDocCore::Document>()) {
        PagePanel1->setCurrentIndex(1);
        ElementBrowser1->openElement(document->root(), document);
    }
}

HelpWindow::~HelpWindow()
{
    if (openWindow == this) openWindow = nullptr;
}
