/*
 * Lists the project templates found in two folders and makes a new project from the picked one. A
 * new window fills its list once, and each row's tag keeps the path of its template for the
 * description and the copy. Creating runs in a fixed order: ask for a place, refuse one inside the
 * template, settle what may be replaced, copy, name the products, open the result. Everything that
 * can be refused or cancelled by the user comes before the first change on disk. The copy grows
 * under a temporary name beside the destination and is swapped in by renames, so a copy that
 * breaks off leaves an existing package alone.
 */
#include "ui/windows/template_browser.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <system_error>

#include "document/package_lock.h"
#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "foundation/uuid_v4.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/app_services.h"
#include "ui/editors/list_box.h"
#include "ui/menus/menu_bar.h"
#include "ui/pictures/app_pictures.h"
#include "ui/platform/dialogs.h"
#include "ui/views/control.h"
#include "ui/windows/application_folders.h"

namespace fs = std::filesystem;

namespace {

QPointer<TemplateBrowser> openBrowser;

// Leaves a little room around icons of at most 40 pixels.
constexpr int rowHeight = 45;

// The item's path made absolute and free of "." and "..", and of links as far as they exist.
fs::path comparable(const fs::path& path)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    // The destination often does not exist yet, which weakly_canonical accepts: it resolves the
    // part that exists and appends the rest. If /tmp/link leads to /data, then /tmp/link/New
    // becomes /data/New.
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

// Whether inner is outer itself or lies somewhere inside it.
bool isSameOrInside(const fs::path& inner, const fs::path& outer)
{
    const fs::path a = comparable(inner), b = comparable(outer);
    // Whole path components are compared, not characters, so "/t/Basic2" does not count as inside
    // "/t/Basic". For "/t/Basic/x" against "/t/Basic" every part of the outer path is matched and
    // the answer is true; the other way round the inner path runs out first and it is false.
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty()) continue;  // a trailing separator
        if (ai == a.end() || *ai != *bi) return false;
    }
    return true;
}

// Whether two paths name one folder: the same path, or the same device and inode.
bool isSamePlace(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // equivalent finds one folder behind two spellings, for instance names differing only in case
    // on a file system that ignores case. With an error code it answers false instead of throwing
    // when an item is missing.
    return comparable(a) == comparable(b) || fs::equivalent(a, b, ec);
}

// What a folder holds, as a sentence: the project store it holds, and how much else.
std::string describeContents(const fs::path& folder)
{
    std::vector<std::string> stores, others;
    std::error_code ec;
    // An error ends the walk without an exception, and the sentence then speaks of the entries
    // read up to that point.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool store = std::any_of(VornDocCore::storeFileNames.begin(), VornDocCore::storeFileNames.end(),
                                       [&](const char* storeName) { return vorn::equalsIgnoreCase(name, storeName); });
        (store ? stores : others).push_back(name);
    }
    // Directories are read in no set order, so the names are sorted to give the same sentence each
    // time.
    std::sort(others.begin(), others.end(),
              [](const std::string& a, const std::string& b) { return vorn::compareIgnoreCase(a, b) < 0; });
    auto count = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " item" : " items"); };
    if (!stores.empty()) {
        std::sort(stores.begin(), stores.end());
        std::string text = "It holds a Vorn project (";
        for (std::size_t i = 0; i < stores.size(); ++i) text += (i ? ", " : "") + stores[i];
        text += ")";
        // One store and three other entries end in "and 3 items besides."
        if (!others.empty()) text += " and " + count(others.size()) + " besides";
        return text + ".";
    }
    std::string text = "It holds " + count(others.size()) + ", none of them a Vorn project: ";
    // At most three names are given: five entries a to e read "It holds 5 items, none of them a
    // Vorn project: a, b, c, …".
    for (std::size_t i = 0; i < others.size() && i < 3; ++i) text += (i ? ", " : "") + others[i];
    return text + (others.size() > 3 ? ", \u2026" : ".");
}

}  // namespace

TemplateBrowser* TemplateBrowser::shared()
{
    if (!openBrowser) {
        openBrowser = new TemplateBrowser;
        // Runs for a new window only, so templates added on disk later appear once the window has
        // been closed and made again. The window is not shown here.
        openBrowser->Event_Open();
    }
    return openBrowser;
}

TemplateBrowser* TemplateBrowser::existing() { return openBrowser; }

TemplateBrowser::TemplateBrowser()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Templates");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    CreateControls();
    if (QMenuBar* bar = vorn::appServices().makeMenuBar(this)) setMenuBar(bar);
    setMinimumSize(64, 64);
    // The controls have fixed places in a content area 432 pixels high, so the height of the menu
    // bar is added on top of it.
    resize(689, 432 + (menuBar() && menuWidget() ? menuWidget()->sizeHint().height() : 0));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TemplateBrowser::CreateControls()
{
    auto* content = new Control(this);
    content->setObjectName("TemplateBrowserContent");
    setCentralWidget(content);

    Listbox1 = new ListBox(content);
    Listbox1->setObjectName("Listbox1");
    Listbox1->setColumns(2);
    Listbox1->setColumnWidths("45,*");
    Listbox1->setIconSize(QSize(40, 40));
    Listbox1->setGeometry(15, 9, 233, 371);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox1->setDragEnabled(false);
    Listbox1->setAcceptDrops(false);

    TextArea1 = new QTextEdit(content);
    TextArea1->setObjectName("TextArea1");
    TextArea1->setReadOnly(true);
    TextArea1->setGeometry(259, 9, 410, 371);

    PushButton1 = new QPushButton("Create", content);
    PushButton1->setObjectName("PushButton1");
    PushButton1->setGeometry(589, 392, 80, 20);
    // Nothing is picked yet; Listbox1_Change enables the button as soon as a row is.
    PushButton1->setEnabled(false);
    PushButton1->setAutoDefault(false);

    PushButton2 = new QPushButton("Close", content);
    PushButton2->setObjectName("PushButton2");
    PushButton2->setGeometry(497, 392, 80, 20);
    PushButton2->setAutoDefault(false);

    for (QWidget* w : {static_cast<QWidget*>(Listbox1), static_cast<QWidget*>(TextArea1),
                       static_cast<QWidget*>(PushButton1), static_cast<QWidget*>(PushButton2)})
        setEdgeLocks(w, true, true, false, false);
    setTabOrder(Listbox1, TextArea1);
    setTabOrder(TextArea1, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    // Set while the window is being built, so that it is in place when Event_Open picks the first
    // row.
    Listbox1->handlers.change = [this] { Listbox1_Change(); };
    // Return on the picked template creates it, as Return in other programs' lists of
    // choices does; Create stays a plain button, and a double click only picks.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // Return and the keypad's Enter are separate keys in Qt, hence two shortcuts. The widget
        // context limits them to the time the list itself has the focus, so the buttons and the
        // text area keep their own handling of these keys.
        auto* create = new QShortcut(key, Listbox1, nullptr, nullptr, Qt::WidgetShortcut);
        connect(create, &QShortcut::activated, this, [this] {
            if (PushButton1->isEnabled()) PushButton1->click();
        });
    }
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

void TemplateBrowser::Event_Open()
{
    // Both folders feed one list and nothing is merged: a template present in both gets two rows.
    loadFromDir(vorn::FileItem(vorn::applicationContentsFolder()).child("Templates"));
    loadFromDir(vorn::FileItem(vorn::applicationHolderFolder()).child("Templates"));
    // Stays 0 when no row bears the preferred name, so the top row is picked then; among several
    // matches the uppermost wins.
    int first = 0;
    for (int row = 0; row < Listbox1->rowCount(); ++row)
        if (Listbox1->cell(row, 1).compare(firstTemplateName, Qt::CaseInsensitive) == 0) {
            first = row;
            break;
        }
    if (Listbox1->rowCount() > 0) Listbox1->setListIndex(first);
}

void TemplateBrowser::loadFromDir(const std::optional<vorn::FileItem>& folder)
{
    // A missing folder is no error, it just adds no rows.
    if (!folder || !folder->exists()) return;
    for (const vorn::FileItem& entry : folder->children()) {
        // Name, extension, path and icon are all taken from the resolved item, so what is shown
        // and what is copied later are the same thing.
        const vorn::FileItem item = entry.resolved();
        if (!vorn::equalsIgnoreCase(FolderItemExtends::Extension(item), "vornproject")) continue;
        const int row = Listbox1->addRow(QStringList{QString(), QString::fromStdString(FolderItemExtends::nameWithOutExtension(item))});
        // templateOfRow turns this string back into a file item; a row without it could be neither
        // described nor copied.
        Listbox1->setRowTag(row, vorn::Variant(item.path().string()));
        if (QTreeWidgetItem* rowItem = Listbox1->itemAt(row)) rowItem->setSizeHint(0, QSize(45, rowHeight));
        const vorn::FileItem icon = item.child("icon.png");
        if (icon.exists()) {
            // A picture of 80 by 20 becomes 40 by 10, one of 16 by 16 becomes 32 by 32, and one of
            // 36 by 36 is left as it is. An unreadable picture leaves the row without an icon.
            QPixmap picture = vorn::resources::readPictureFile(QString::fromStdString(icon.path().string()));
            // A picture larger than the row is scaled down to fit it, a small one up to 32
            // pixels, so that the rows' icons look alike.
            if (!picture.isNull() && (picture.width() > 40 || picture.height() > 40))
                picture = picture.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            else if (!picture.isNull() && picture.width() < 32 && picture.height() < 32)
                picture = picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            if (!picture.isNull()) Listbox1->setRowPicture(row, QIcon(picture));
        }
    }
}

vorn::FileItem TemplateBrowser::templateOfRow(int row) const
{
    return vorn::FileItem(Listbox1->rowTag(row).toString());
}

void TemplateBrowser::Listbox1_Change()
{
    const int row = Listbox1->listIndex();
    PushButton1->setEnabled(row >= 0);
    // A description too large for a few paragraphs is no description: it is not read.
    constexpr std::uintmax_t longest = 64 * 1024;
    // Stays empty when no row is picked or no text could be read, so the description of the
    // template picked before does not linger.
    QString description;
    if (row >= 0)
        if (const auto text = vorn::FileItem(templateOfRow(row).path() / "description.txt").readAll(nullptr, longest))
            description = QString::fromUtf8(text->data(), qsizetype(text->size()));
    // Set as plain text, so markup in the description is shown as written and not interpreted.
    TextArea1->setPlainText(description);
}

void TemplateBrowser::PushButton1_Action()
{
    const int row = Listbox1->listIndex();
    if (row < 0) return;
    const std::optional<std::string> chosen =
        vorn::dialogs().chooseSavePath(this, "New Project", vorn::FileTypes1::suggestedName,
                                       vorn::FileTypes1::filter());
    if (!chosen || chosen->empty()) return;
    // From here on the package path counts, not the string the dialog gave, because this is the
    // path that is checked, written and opened.
    const fs::path destination(vorn::FileTypes1::packagePath(*chosen));
    // The temporary names used by copyTemplate are built from the parent folder and the file name,
    // so both have to be there.
    if (!destination.has_parent_path() || destination.filename().empty()) return;

    const vorn::FileItem source = templateOfRow(row);
    const std::string templateName = FolderItemExtends::nameWithOutExtension(source);
    // Comes before the question about replacing: a copy into the template would be copying its own
    // output, and replacing the template would move away what was just copied from.
    if (isSameOrInside(destination, source.path())) {
        vorn::dialogs().inform(this, "The new project cannot be placed in the template \"" + templateName + "\".",
                               "\"" + destination.string() +
                                   "\" is the template itself or lies inside it. Choose a place outside the template.");
        return;
    }
    // A refusal has already been explained and a cancelled question needs no explanation, so this
    // returns without a message.
    if (!mayReplace(destination, templateName)) return;
    std::string problem;
    if (!copyTemplate(source, destination, problem)) {
        vorn::dialogs().inform(this, "The project \"" + destination.filename().string() + "\" could not be created.",
                               problem);
        return;
    }
    // Done before the project is opened, since it changes the package on disk and an open document
    // would not have read the new names. If it cannot load the package, the project is opened as
    // copied.
    nameProductsAfterPackage(destination);
    // Opening a document may run the event loop, in which this window can be closed and thereby
    // deleted; the pointer tells whether there is still a window to close.
    QPointer<TemplateBrowser> self(this);
    vorn::appServices().openDocument(destination);
    if (self) close();
}

bool TemplateBrowser::mayReplace(const fs::path& destination, const std::string& templateName)
{
    std::error_code ec;
    // Links are not followed, so a link that leads nowhere still counts as something in the way,
    // where a plain exists would report a free place.
    const fs::file_status status = fs::symlink_status(destination, ec);
    if (!fs::exists(status)) return true;
    const std::string name = destination.filename().string();
    // A project open here is never replaced, nor a folder holding one; its window comes
    // forward to show which project that is.
    for (const vorn::AppServices::OpenPackage& open : vorn::appServices().openPackages()) {
        // Choosing the folder Work while Work/App.vornproject is open is refused as well, since
        // replacing Work would delete the open project with it.
        if (!isSamePlace(open.package, destination) && !isSameOrInside(open.package, destination)) continue;
        const std::string what = isSamePlace(open.package, destination)
                                     ? "The project \"" + name + "\" is open in this Vorn."
                                     : "\"" + name + "\" holds the project \"" + open.package.filename().string() +
                                           "\", which is open in this Vorn.";
        vorn::dialogs().inform(this, what,
                               "It was left as it is: a new project never takes the place of an open one. Choose "
                               "another name for the new project, or close that project first.");
        if (QWidget* window = open.window; window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
        return false;
    }
    // Asked after the loop above, so that a project open in this very program is reported as such
    // and its window brought forward, rather than described as a lock.
    if (const auto holder = VornDocCore::activePackageLockHolder(destination)) {
        // A holder that is not foreign gets a plain refusal, with no button for taking over.
        if (!holder->isForeign()) {
            vorn::dialogs().inform(this,
                                   "The project \"" + name + "\" is open in another Vorn: " + holder->describe() + ".",
                                   "It was left as it is: a new project never takes the place of an open one. Choose "
                                   "another name for the new project.");
            return false;
        }
        // A lock from another host, or one that cannot be read: nothing here can tell
        // whether that Vorn still has the project open, so the user decides.
        vorn::Dialogs::Question question;
        question.message = "The project \"" + name + "\" is locked by " + holder->describe() + ".";
        question.detail = "That Vorn may still have it open. Take it over only when it does not; a package copied "
                          "or synced from another computer keeps the lock it had there. " +
                          describeContents(destination) + " Taking it over deletes all of that and puts a new "
                          "project made from the template \"" + templateName + "\" in its place.";
        // ask answers with the index of the button, so only 1, the second one, lets the copy go
        // on. Cancel is both the default and the cancel button, which means a hasty Return or
        // Escape deletes nothing.
        question.buttons = {"Cancel", "Take Over and Replace"};
        question.defaultButton = 0;
        question.cancelButton = 0;
        return vorn::dialogs().ask(this, question) == 1;
    }
    // A file in the way is refused by the copy; an empty folder holds nothing to lose.
    if (!fs::is_directory(status) || fs::is_empty(destination, ec)) return true;
    vorn::Dialogs::Question question;
    question.message = "\"" + name + "\" already exists. Do you want to replace it?";
    question.detail = describeContents(destination) + " Replacing it deletes all of that and puts a new project made "
                      "from the template \"" + templateName + "\" in its place.";
    question.buttons = {"Cancel", "Replace"};
    question.defaultButton = 0;
    question.cancelButton = 0;
    return vorn::dialogs().ask(this, question) == 1;
}

bool TemplateBrowser::copyTemplate(const vorn::FileItem& source, const fs::path& destination, std::string& problem)
{
    std::error_code ec;
    const fs::path parent = destination.parent_path();
    // The list was filled when the window opened, so the template may have been moved or deleted
    // since.
    if (!source.exists()) {
        problem = "The template \"" + source.path().string() + "\" is no longer there.";
        return false;
    }
    // Checked before anything is copied, so that the swap below only ever moves aside and deletes
    // a folder found at this point, not a single file.
    if (fs::exists(fs::symlink_status(destination, ec)) && !fs::is_directory(fs::symlink_status(destination, ec))) {
        problem = "\"" + destination.string() + "\" is a file, not a project package; it was left as it was.";
        return false;
    }
    // The copy is made under a name no one uses and takes the destination's place only
    // when it is complete.
    const std::string unique = UUID_V4::getNewUUIDString_V4().substr(0, 8);
    // For App.vornproject this gives something like ".App.vornproject.new-1a2b3c4d". It lies in
    // the destination's own folder so that the final step is a rename within one file system,
    // which moves no data.
    const fs::path fresh = parent / ("." + destination.filename().string() + ".new-" + unique);
    std::string report;
    bool copied;
    if (source.isFolder()) {
        copied = FolderItemExtends::CopyFileorFolderWithName(source, vorn::FileItem(parent), fresh.filename().string(), &report);
    } else {
        copied = fs::copy_file(source.path(), fresh, ec);
        if (ec) report = ec.message();
    }
    // A copy reported as made is believed only if it is there; otherwise whatever was written so
    // far is removed and the destination has not been touched.
    if (!copied || !fs::exists(fs::symlink_status(fresh, ec))) {
        FolderItemExtends::DeleteFileorFolder(vorn::FileItem(fresh));
        problem = "Copying the template \"" + source.name() + "\" failed:\n" + (report.empty() ? "no copy was made" : report);
        return false;
    }
    // An existing package is replaced whole: it is moved aside, the copy takes its name,
    // and only then is the old one deleted.
    const fs::path old = parent / ("." + destination.filename().string() + ".old-" + unique);
    const bool replacing = fs::exists(fs::symlink_status(destination, ec));
    if (replacing) {
        // A folder with contents cannot be renamed over on common systems, so the old package has
        // to leave its name first. If that fails, it is still in place and only the copy is
        // deleted.
        fs::rename(destination, old, ec);
        if (ec) {
            FolderItemExtends::DeleteFileorFolder(vorn::FileItem(fresh));
            problem = "\"" + destination.string() + "\" could not be replaced: " + ec.message();
            return false;
        }
    }
    fs::rename(fresh, destination, ec);
    if (ec) {
        // Kept as text first, because renaming the old package back reuses ec and would overwrite
        // the reason the user is to read.
        const std::string reason = ec.message();
        // Between the two renames nothing bears the destination's name; this gives it back to the
        // old package.
        if (replacing) fs::rename(old, destination, ec);
        FolderItemExtends::DeleteFileorFolder(vorn::FileItem(fresh));
        problem = "The copy could not be given the name \"" + destination.filename().string() + "\": " + reason;
        return false;
    }
    // The result is not looked at: the new project is in place whether or not the old one could be
    // removed.
    if (replacing) FolderItemExtends::DeleteFileorFolder(vorn::FileItem(old));
    return true;
}

void TemplateBrowser::nameProductsAfterPackage(const fs::path& package)
{
    // A document of its own, used to change the package and then dropped; openDocument reads the
    // package anew afterwards.
    auto document = std::make_shared<VornDocCore::Document>();
    if (!VornDocCore::loadProject(*document, package) || !document->root()) return;
    // Only the last extension goes: "App.vornproject" gives "App", and "My.App.vornproject" gives
    // "My.App".
    const std::string name = package.stem().string();
    const VornDocCore::ElementPtr root = document->root();
    bool renamed = false;
    // Looks at the root's direct children only; a target nested deeper keeps its product name.
    for (std::int32_t i = 0; i < root->childElementCount(); ++i) {
        const VornDocCore::ElementPtr child = root->childElement(i);
        if (!child || !vorn::equalsIgnoreCase(child->type(), "target")) continue;
        child->setAttributeValue("productName", vorn::Variant(name));
        renamed = true;
    }
    // Without a target nothing was changed, and the package stays exactly as it was copied.
    if (renamed) VornDocCore::saveProject(*document);
}

void TemplateBrowser::PushButton2_Action() { close(); }
