#include "app/app.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <system_error>

#include "app/palette_placement.h"
#include "document/bridge_support_importer.h"
#include "document/framework_catalogue.h"
#include "document/framework_header_cache.h"
#include "document/package_lock.h"
#include "document/project_package.h"
#include "document/save_guard.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/delimiter_sets.h"
#include "language/basic_language.h"
#include "model/edit_menu.h"
#include "platform/developer_root.h"
#include "ui/menus/menu_bar.h"
#include "ui/platform/dialogs.h"
#include "ui/platform/special_folders.h"
#include "ui/platform/wheel_needs_focus.h"
#include "ui/platform/window_drawing.h"
#include "ui/platform/window_stacking.h"
#include "ui/windows/about_box.h"
#include "ui/windows/project_window.h"
#include "ui/windows/application_folders.h"
#include "ui/windows/help_window.h"
// The floating palettes come with the inspector and library palette windows.
#include "ui/windows/inspector_window.h"
#include "ui/windows/library_palette.h"
#include "ui/windows/splash_screen.h"
#include "ui/windows/template_browser.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

App* runningApp = nullptr;

// Beside the preferences: the folders where packages were being made (see setMakingsLedger).
constexpr const char* makingsLedgerFileName = "PackagesBeingMadeIn";

// Brings the keyboard into the palette, on its first field when it had none.
void giveKeyboard(QWidget* palette)
{
    palette->activateWindow();
    if (palette->focusWidget() && palette->isAncestorOf(palette->focusWidget())) return;
    for (QWidget* next = palette->nextInFocusChain(); next && next != palette; next = next->nextInFocusChain())
        if (next->isVisibleTo(palette) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
}

// The width the inspector palette has; its default left edge keeps it at the screen's
// right-hand side.
constexpr int inspectorWidth = 315;
// The narrowest the library palette is made to stand beside a window: its pictures and
// their names still show whole.
constexpr int narrowestLibrary = 269;

bool invokeCommandMethod(QWidget* window, const QString& itemName)
{
    const QByteArray method = ("_" + itemName + "_Action").toLatin1();
    const QMetaObject* meta = window->metaObject();
    if (meta->indexOfMethod(QMetaObject::normalizedSignature(method + "()")) < 0) return false;
    bool handled = false;
    QMetaObject::invokeMethod(window, method.constData(), Qt::DirectConnection, Q_RETURN_ARG(bool, handled));
    return handled;
}

// Cut, Copy, Paste, Delete and Select All act on the focused text control; with none
// focused they do nothing, except Delete, which a list such as the element browser takes
// as its Delete key.
bool runTextEditing(const QString& itemName)
{
    static const std::vector<std::pair<QString, const char*>> editSlots = {
        {"EditCut", "cut"}, {"EditCopy", "copy"}, {"EditPaste", "paste"}, {"EditSelectAll", "selectAll"}, {"EditClear", "del"}};
    QWidget* focus = QApplication::focusWidget();
    const bool textControl = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
                             qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
    for (const auto& [name, slot] : editSlots) {
        if (itemName != name) continue;
        if (!focus) return true;
        const QByteArray signature = QByteArray(slot) + "()";
        if (textControl && focus->metaObject()->indexOfMethod(signature.constData()) >= 0) {
            QMetaObject::invokeMethod(focus, slot, Qt::DirectConnection);
        } else if (itemName == "EditClear") {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(focus, &press);
        }
        return true;
    }
    return false;
}

// Minimize and Zoom act on the window in front, as the desktop's own commands do; a
// palette in front hands them to the window it floats over.
bool runWindowCommand(const QString& itemName, QWidget* lastProjectWindow)
{
    if (itemName != "WindowMinimize" && itemName != "WindowZoom") return false;
    QWidget* window = QApplication::activeWindow();
    if (!window || window->windowType() == Qt::Tool) window = lastProjectWindow;
    if (!window || !window->isVisible()) return true;
    if (itemName == "WindowMinimize")
        window->showMinimized();
    else if (window->isMaximized())
        window->showNormal();
    else
        window->showMaximized();
    return true;
}

// Shows the window in front and active: a minimised window comes back as it was before,
// maximised or not.
void bringForward(QWidget* window)
{
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

bool holdsProjectStore(const fs::path& package)
{
    std::error_code ec;
    for (const char* store : {"database.db", "database.xml", "database.vbf", "database.vdf"})
        if (fs::exists(package / store, ec)) return true;
    return false;
}

}  // namespace

// Undo and Redo as the model drives them: the shared menu items.
struct App::EditItems {
    class Item : public VornDocCore::EditMenuItem {
    public:
        explicit Item(QAction* action) : action_(action)
        {
            if (action)
                for (const MenuItemEntry& entry : menuItemTable())
                    if (action->objectName() == QLatin1String(entry.name)) caption_ = QString::fromUtf8(entry.caption);
        }
        // The text is shown as it is, an ampersand in a name included; the item's own word
        // ("Undo", "Redo") keeps the access key the menu gave it.
        void setText(const std::string& text) override
        {
            if (!action_) return;
            QString shown = QString::fromStdString(text).replace('&', QStringLiteral("&&"));
            const QString word = QString(caption_).remove('&');
            if (!word.isEmpty() && shown.startsWith(word)) shown.replace(0, word.size(), caption_);
            action_->setText(shown);
        }
        void setAutoEnable(bool) override {}
        void setEnabled(bool enabled) override
        {
            if (action_) action_->setEnabled(enabled);
        }

    private:
        QPointer<QAction> action_;
        QString caption_;  // as the menu names the item, with its access key
    };

    Item undo;
    Item redo;
};

// The splash window as the framework catalogue's status sink; the texts it shows are
// also the application's status texts.
class App::SplashStatus : public VornAppCore::StatusResponder {
public:
    explicit SplashStatus(App& app) : app_(app) {}
    void statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                       std::int32_t maximum) override
    {
        // A loader's message box may let the splash's timer in; the splash then waits
        // for its next tick, so it is still the sink here.
        SplashScreen::shared()->statusUpdated(title, message, value, maximum);
        if (!message.empty()) emit app_.statusTextShown(QString::fromStdString(message));
    }

private:
    App& app_;
};

App::App(Places places) : places_(std::move(places))
{
    runningApp = this;
    // The menu bar exists before any window; its commands come here.
    MenuBar1& bar = MenuBar1::shared();
    connect(&bar, &MenuBar1::commandChosen, this, &App::dispatchMenuCommand);
    connect(&bar, &MenuBar1::menuAboutToShow, this, &App::updateEditCommands);
    connect(qApp, &QApplication::focusChanged, this, &App::updateEditCommands);
    // A new pick changes what Cut, Copy and Paste would act on; the window takes the
    // pick in before the next turn of the event loop.
    addSelectionObserver([this](const VornDocCore::NodePtr&, std::int32_t) {
        QMetaObject::invokeMethod(this, &App::updateEditCommands, Qt::QueuedConnection);
    });
    editItems_.reset(new EditItems{EditItems::Item(bar.item("EditUndo")), EditItems::Item(bar.item("EditRedo"))});
    VornDocCore::setEditMenuItems(&editItems_->undo, &editItems_->redo);

    useProjectWindows();

    setAppServices(this);
    qApp->installEventFilter(this);
    vorn::installWheelNeedsFocus();
    qApp->setQuitOnLastWindowClosed(false);
    VornDocCore::setFrameworkProjectOpener([this](const fs::path& package) { return openFrameworkProject(package); });
    // The folders where packages were being made are noted beside the preferences, so
    // that what a making cut short left there is swept at the next start.
    VornDocCore::setMakingsLedger(preferencesFile().parent_path() / makingsLedgerFileName);
}

App::~App()
{
    closeProjects();
    VornDocCore::setMakingsLedger({});
    // Vorn's own windows end with it: a later start in the same process begins as a first
    // one does, with no palette, browser or reference of this one left standing.
    std::vector<QPointer<QWidget>> windows = {SplashScreen::existing(), TemplateBrowser::existing(),
                                              AboutWindow::existing()};
    if (ownPalettes_)
        windows.insert(windows.end(), {InspectorWindow::existing(), Library::existing(), HelpWindow::existing()});
    for (const QPointer<QWidget>& window : windows)
        if (window) {
            // What this App does when one of them goes away is no longer asked for.
            disconnect(window, nullptr, this, nullptr);
            delete window.data();
        }
    FloatingPalette::setApplicationQuitting(false);
    // The menu's items with them: checks, texts and states start afresh.
    MenuBar1::destroyShared();
    if (headerCache_ && VornDocCore::frameworkHeaderCache() == headerCache_.get())
        VornDocCore::setFrameworkHeaderCache(nullptr);
    qApp->removeEventFilter(this);
    vorn::removeWheelNeedsFocus();
    VornDocCore::setFrameworkProjectOpener(nullptr);
    VornDocCore::setEditMenuItems(nullptr, nullptr);
    setAppServices(nullptr);
    if (runningApp == this) runningApp = nullptr;
}

App* App::instance() { return runningApp; }

namespace {
VornProjectWindow* projectWindowOf(QWidget* window) { return qobject_cast<VornProjectWindow*>(window); }
}  // namespace

void App::useProjectWindows()
{
    palettes_.developerReference = []() -> QWidget* { return HelpWindow::shared(); };
    palettes_.inspector = [this]() -> QWidget* {
        return startupDone_ ? InspectorWindow::shared() : InspectorWindow::sharedHidden();
    };
    palettes_.library = []() -> QWidget* { return Library::shared(); };
    hooks_.open = [](const fs::path& package, bool hidden) -> QWidget* { return openProjectWindow(package, hidden); };
    hooks_.create = [](const fs::path& package, const std::string& saveType) -> QWidget* {
        QPointer<VornProjectWindow> window = new VornProjectWindow;
        window->mainDocument->setId("vornProjectRoot_");
        window->mainDocument->projectSaveType = saveType;
        // A new project imports what a product needs, as the templates do.
        const bool made =
            VornDocCore::createNewDocumentAt(*window->mainDocument, package, VornDocCore::importStandardFrameworks);
        if (!window) return nullptr;
        if (!made) {
            window->close();
            return nullptr;
        }
        // Locked where the project went: a package that could not be put at its place
        // (something else was put there meanwhile) goes on in the folder it was made in.
        VornDocCore::lockPackageForEditing(*window->mainDocument, window->mainDocument->file);
        return window;
    };
    hooks_.importBridgeSupport = [](QWidget* window, const fs::path& file) {
        VornProjectWindow* project = projectWindowOf(window);
        if (!project || !project->mainDocument) return;
        VornDocCore::Document& document = *project->mainDocument;
        // The document is its own progress sink: the window's progress bar shows the import.
        if (!BridgeSupport::importBridgeSupport(vorn::FileItem(file), document, &document, false)) return;
        document.statusUpdated("", "Imported \"" + file.filename().string() + "\".", 1, 1);
        // The import adds its elements quietly: the tree and the title are shown again.
        project->mainDocument_documentLoaded();
        // The package the command made holds what it imported: a window closed next loses
        // nothing, as no change is marked for a question.
        project->_FileSave_Action();
    };
    hooks_.isProjectWindow = [](QWidget* window) { return projectWindowOf(window) != nullptr; };
    hooks_.packageOf = [](QWidget* window) {
        VornProjectWindow* project = projectWindowOf(window);
        return project && project->mainDocument ? project->mainDocument->file : fs::path();
    };
    hooks_.hasUnsavedChanges = [](QWidget* window) {
        VornProjectWindow* project = projectWindowOf(window);
        return project && project->hasUnsavedChanges();
    };
    hooks_.save = [](QWidget* window) {
        if (VornProjectWindow* project = projectWindowOf(window)) return project->_FileSave_Action();
        return invokeCommandMethod(window, "FileSave");
    };
    hooks_.handleCommand = [](QWidget* window, const QString& itemName) {
        if (VornProjectWindow* project = projectWindowOf(window))
            return project->menuCommand(itemName.toStdString());
        return invokeCommandMethod(window, itemName);
    };
}

void App::setProjectWindowHooks(ProjectWindowHooks hooks)
{
    // Hooks left empty keep their defaults.
    if (hooks.open) hooks_.open = std::move(hooks.open);
    if (hooks.create) hooks_.create = std::move(hooks.create);
    if (hooks.importBridgeSupport) hooks_.importBridgeSupport = std::move(hooks.importBridgeSupport);
    if (hooks.isProjectWindow) hooks_.isProjectWindow = std::move(hooks.isProjectWindow);
    if (hooks.packageOf) hooks_.packageOf = std::move(hooks.packageOf);
    if (hooks.hasUnsavedChanges) hooks_.hasUnsavedChanges = std::move(hooks.hasUnsavedChanges);
    if (hooks.save) hooks_.save = std::move(hooks.save);
    if (hooks.handleCommand) hooks_.handleCommand = std::move(hooks.handleCommand);
}

fs::path App::holderFolder() const
{
    return places_.holderFolder.empty() ? applicationHolderFolder() : places_.holderFolder;
}

fs::path App::contentsFolder() const
{
    return places_.contentsFolder.empty() ? applicationContentsFolder() : places_.contentsFolder;
}

// ---------------------------------------------------------------- start-up

std::string App::developerToolsMissingMessage()
{
    return "Vorn Project requires Apple's Developer tools to be installed in order to build applications. "
           "Go to, https://developer.apple.com/download/ and download Apple's Developer tools.\n"
           "On Linux, run \"bash scripts/run.sh\" in Vorn's source folder: it installs what Vorn needs "
           "and lays out the Developer folder beside the program.";
}

void App::setStatus(const QString& text)
{
    // The splash is on the screen already: the label redraws itself, without the event loop.
    if (SplashScreen* splash = SplashScreen::existing()) splash->setStatusText(text);
    emit statusTextShown(text);
}

void App::Event_Open()
{
    const fs::path root = developerRoot();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        dialogs().inform(nullptr, developerToolsMissingMessage());
        quitRequested_ = true;
        QCoreApplication::exit(0);
        return;
    }

    // The preferences are read now; what the first window does not need (the
    // inspector palette, the first preferences file, the header cache) waits for it.
    startingUp_ = true;
    loadPreferences();
    VornDocCore::sweepFoldersOfTheMakingsLedger();
    projectWidgets_.clear();
    windowlessProjects_.clear();
    BasicLanguage::createLanguageAttributes();
    VornDocCore::buildDelimiterSets();

    SplashScreen* splash = SplashScreen::shared();
    splash->setVisible(true);
    splash->showNow();

    setStatus(QString::fromUtf8("Initializing\u2026"));
    setStatus("Searching for SDKs");
    VornDocCore::resetSDKCatalogue();
    for (const fs::path& folder : sdkFolders()) {
        setStatus(QString::fromStdString("Searching for SDKs in '" + folder.string() + "'"));
        VornDocCore::loadSDKInformation(FileItem(folder));
    }

    // The template browser needs no framework: it is on the screen before the catalogue
    // is read, with the splash above it telling the reading, and the catalogue is whole
    // before any command of the browser's is taken.
    showTemplateBrowser();
    if (TemplateBrowser* browser = TemplateBrowser::existing()) drawOnScreenNow(*browser);
    if (SplashScreen* shown = SplashScreen::existing()) shown->raise();
    loadFrameworkCatalogue();

    setStatus("Complete.");
    SplashScreen::shared()->setVisible(false);
    finishStartup();

    startupDone_ = true;
    // Packages named on the command line or opened while starting come now.
    const std::vector<fs::path> pending = std::exchange(pendingDocuments_, {});
    for (const fs::path& package : pending) Event_OpenDocument(package);
}

void App::loadFrameworkCatalogue()
{
    // The element tree finds the catalogue (the kinds' type structures, which give each
    // new member its parts) only once it is installed.
    VornDocCore::installFrameworkCatalogue();
    VornDocCore::resetFrameworkCatalogue();
    // Headers unchanged since they were last read are taken from the cache.
    headerCache_ = std::make_unique<VornDocCore::FrameworkHeaderCache>(frameworkHeaderCacheFile());
    headerCache_->load();
    VornDocCore::setFrameworkHeaderCache(headerCache_.get());
    if (!splashStatus_) splashStatus_ = std::make_unique<SplashStatus>(*this);
    VornDocCore::loadFrameworks(FileItem(holderFolder() / "Frameworks"), splashStatus_.get());
    VornDocCore::loadFrameworks(FileItem(contentsFolder() / "Frameworks"), splashStatus_.get());
}

std::vector<AppServices::OpenPackage> App::openPackages() const
{
    std::vector<OpenPackage> open;
    if (hooks_.packageOf)
        for (QWidget* window : projectWidgets())
            if (fs::path package = hooks_.packageOf(window); !package.empty()) open.push_back({std::move(package), window});
    for (const auto& document : windowlessProjects_)
        if (document && !document->file.empty()) open.push_back({document->file, nullptr});
    return open;
}

void App::openDocument(const fs::path& package)
{
    if (!startupDone_) {
        pendingDocuments_.push_back(package);
        return;
    }
    Event_OpenDocument(package);
}

void App::Event_OpenDocument(const fs::path& package)
{
    std::error_code ec;
    const fs::path wanted = fs::weakly_canonical(fs::absolute(package, ec), ec);
    // Linux folders differ by letter case, so packages are compared by their exact
    // canonical paths.
    if (hooks_.packageOf)
        for (QWidget* window : projectWidgets()) {
            const fs::path shown = fs::weakly_canonical(hooks_.packageOf(window), ec);
            if (!shown.empty() && shown == wanted) {
                bringForward(window);
                return;
            }
        }

    // A framework project loaded at start-up gets its window now, on the document the
    // catalogue holds.
    for (auto loaded = windowlessProjects_.begin(); loaded != windowlessProjects_.end(); ++loaded) {
        if (fs::weakly_canonical((*loaded)->file, ec) != wanted) continue;
        auto document = std::static_pointer_cast<VornProjectWindow::MainDocument>(*loaded);
        windowlessProjects_.erase(loaded);
        if (QWidget* window = openProjectWindowFor(std::move(document))) projectWidgets_.emplace_back(window);
        return;
    }

    if (!hooks_.open) {
        dialogs().inform(nullptr, "The project \"" + package.filename().string() + "\" cannot be opened yet.",
                         "This Vorn has no project window.");
        return;
    }
    closeTemplateBrowser();
    if (QWidget* window = hooks_.open(wanted, false)) {
        lastProjectFolder_ = wanted.parent_path();
        if (std::find(projectWidgets_.begin(), projectWidgets_.end(), window) == projectWidgets_.end())
            projectWidgets_.emplace_back(window);
    }
}

void App::openFromAnotherVorn(const std::vector<fs::path>& packages)
{
    for (const fs::path& package : packages) openDocument(package);
    if (!packages.empty() || !startupDone_) return;
    QWidget* front = lastActiveWidget_;
    if (!front || !front->isVisible()) front = TemplateBrowser::existing();
    if (!front) {
        showTemplateBrowser();
        return;
    }
    bringForward(front);
}

std::shared_ptr<VornDocCore::Document> App::openFrameworkProject(const fs::path& package)
{
    std::shared_ptr<VornDocCore::Document> document = loadProjectDocument(package);
    if (document) windowlessProjects_.push_back(document);
    return document;
}

void App::closeProjects()
{
    // Vorn's end closes every project still open, as its window's close would: each
    // store is closed (an SQLite store folds its log back into the file) and each
    // package's lock is removed.
    for (const QPointer<QWidget>& window : std::vector<QPointer<QWidget>>(projectWidgets_))
        if (window && (!hooks_.isProjectWindow || hooks_.isProjectWindow(window))) delete window.data();
    for (VornProjectWindow* window : projectWindows()) delete window;
    projectWidgets_.clear();
    windowlessProjects_.clear();
}

void App::Event_Close()
{
    recordPalettePlacements();
    savePreferences();
    saveFrameworkHeaderCache();
}

void App::finishStartup()
{
    startingUp_ = false;
    placeInspector();
    // The library comes back where it was when Vorn last quit with it shown.
    if (preferences_ && libraryPlacement_.visible && preferences_->hasKey(Variant("LibraryWindowVisible")))
        showLibrary();
    // The user works in the browser; the palette only floats beside it. The palettes that
    // came back just now were not on the screen when the browser opened: where one stands
    // over it, it moves clear of them.
    if (TemplateBrowser* browser = TemplateBrowser::existing(); browser && browser->isVisible()) {
        const QRect frame = browser->frameGeometry();
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        if (std::any_of(windows.begin(), windows.end(), [&](const QWidget* palette) {
                return palette->isVisible() && palette->windowType() == Qt::Tool &&
                       palette->frameGeometry().intersects(frame);
            }))
            placeWindow(browser);
        browser->activateWindow();
    }
    if (std::exchange(firstStart_, false)) savePreferences();
    saveFrameworkHeaderCache();
}

void App::saveFrameworkHeaderCache()
{
    if (headerCache_) headerCache_->save();
}

// ---------------------------------------------------------------- preferences

fs::path App::preferencesFile() const
{
    return places_.preferencesFile.empty() ? preferencesFolder() / preferencesFileName : places_.preferencesFile;
}

fs::path App::frameworkHeaderCacheFile() const
{
    return preferencesFile().parent_path() / "FrameworkHeaderCache.vbf";
}

void App::loadPreferences()
{
    const fs::path file = preferencesFile();
    PreferencesRead read = readPreferencesFile(file);
    preferences_ = read.dictionary;
    if (!read.problem.empty()) {
        // The damaged file is kept beside the new one for the user to look at.
        std::error_code ec;
        fs::path kept = file;
        kept += ".damaged";
        fs::copy_file(file, kept, fs::copy_options::overwrite_existing, ec);
        dialogs().inform(nullptr, read.problem,
                         ec ? "Vorn starts with its default settings."
                            : "Vorn starts with its default settings; the file was kept as \"" + kept.string() + "\".");
    }
    // At start-up the first file is written once the first window is up.
    if (read.missing) {
        if (startingUp_) firstStart_ = true;
        else savePreferences();
    }

    int screenWidth = 1024;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) screenWidth = screen->availableGeometry().width();
    inspectorPlacement_ = placementFromPreferences(*preferences_, "InspectorWindow",
                                                   PalettePlacement{true, screenWidth - inspectorWidth, 100, 510});
    // The library keys place the library palette, which is made when first shown.
    libraryPlacement_ = placementFromPreferences(*preferences_, "LibraryWindow", PalettePlacement{true, 0, 100, 546});
    // A position the user wrote into the preferences holds; without one the library opens
    // beside the project window.
    const PalettePlacement probe =
        placementFromPreferences(*preferences_, "LibraryWindow", PalettePlacement{true, 1, 101, 546});
    libraryPositionStored_ = probe.left == libraryPlacement_.left || probe.top == libraryPlacement_.top;
    if (!startingUp_) placeInspector();
}

namespace {

// The frame Vorn gave a window before the window system framed it. A window manager may
// put the window's inside where the frame was meant to go (and its title bar above or
// its bottom edge below the screen); once the frame is known the window is placed again.
constexpr const char* intendedFrame = "vornIntendedFrame";

}  // namespace

void App::placeInspector()
{
    if (palettes_.inspector)
        if (QWidget* inspector = palettes_.inspector()) {
            keepInspectorOnScreen(inspector);
            inspector->setVisible(inspectorPlacement_.visible);
            if (inspector->isVisible()) keepInspectorOnScreen(inspector);
        }
}

void App::keepInspectorOnScreen(QWidget* inspector)
{
    // A stored place off every screen (a screen since removed, a hand-edited file) is
    // brought back onto one, as the library's is; by the frame, placed again once shown,
    // when the window system has given it one.
    const QPoint stored(inspectorPlacement_.left, inspectorPlacement_.top);
    const int height = inspectorPlacement_.height > 0 ? inspectorPlacement_.height : inspector->height();
    const QSize decoration = inspector->frameGeometry().size() - inspector->size();
    const QSize frame = QSize(inspector->width(), height) + decoration;
    const QScreen* screen = QGuiApplication::screenAt(stored);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect placed = screen ? keptOnScreen(QRect(stored, frame), screen->availableGeometry()) : QRect(stored, frame);
    inspector->move(placed.topLeft());
    inspector->resize(placed.size() - decoration);
    inspector->setProperty(intendedFrame, placed);
}

void App::recordPalettePlacements()
{
    if (!preferences_) return;
    auto record = [this](const std::string& prefix, const QWidget* palette) {
        if (!palette) return;
        auto set = [&](const char* suffix, const std::string& value) {
            preferences_->setValue(Variant(prefix + suffix), Variant(value));
        };
        set("Visible", palette->isVisible() ? "true" : "false");
        set("Left", std::to_string(palette->frameGeometry().left()));
        set("Top", std::to_string(palette->frameGeometry().top()));
        set("Height", std::to_string(palette->height()));
    };
    // The program's own inspector is not made (and shown) again only to be recorded.
    if (startupDone_ && palettes_.inspector && (!ownPalettes_ || InspectorWindow::existing()))
        record("InspectorWindow", palettes_.inspector());
    if (libraryPlaced_ && palettes_.library) record("LibraryWindow", palettes_.library());
}

void App::savePreferences()
{
    if (!preferences_) return;
    std::string error;
    if (!writePreferencesFile(preferencesFile(), *preferences_, &error))
        dialogs().inform(nullptr, "Vorn could not save its preferences.", error);
}

// ---------------------------------------------------------------- menus

QMenuBar* App::makeMenuBar(QWidget* window, const std::vector<std::string_view>& menus)
{
    return MenuBar1::shared().makeMenuBar(window, menus);
}

QAction* App::menuItem(std::string_view name) const { return MenuBar1::shared().item(name); }

bool App::advancedEditingEnabled() const
{
    QAction* item = menuItem("ViewEnableAdvancedEditing");
    return item && item->isChecked();
}

std::vector<QWidget*> App::projectWidgets() const
{
    std::vector<QWidget*> windows;
    for (VornProjectWindow* window : projectWindows()) windows.push_back(window);
    for (const QPointer<QWidget>& window : projectWidgets_)
        if (window && std::find(windows.begin(), windows.end(), window.data()) == windows.end())
            windows.push_back(window);
    return windows;
}

void App::updateEditCommands()
{
    QWidget* focus = QApplication::focusWidget();
    auto* window = qobject_cast<VornProjectWindow*>(lastActiveWidget_.data());
    auto textHas = [&](const QString& name) {
        bool selected = true;
        bool editable = true;
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            selected = line->hasSelectedText();
            editable = !line->isReadOnly();
        } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
            selected = text->textCursor().hasSelection();
            editable = !text->isReadOnly();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            selected = plain->textCursor().hasSelection();
            editable = !plain->isReadOnly();
        }
        if (name == "EditCopy") return selected;
        if (name == "EditCut") return selected && editable;
        return editable;
    };
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear"}) {
        QAction* action = menuItem(name);
        if (!action) continue;
        bool enabled = false;
        if (VornProjectWindow::isTextControl(focus)) enabled = textHas(QString::fromLatin1(name));
        else if (window && window->isVisible()) enabled = window->editCommandEnabled(name);
        action->setEnabled(enabled);
    }
}

void App::dispatchMenuCommand(const QString& itemName)
{
    // The state a command leaves is shown at once: a paste may have nothing more to add.
    struct Refresh {
        App& app;
        ~Refresh() { app.updateEditCommands(); }
    } refresh{*this};

    if (QWidget* window = lastActiveWidget_; window && window->isVisible() && hooks_.handleCommand &&
                                             hooks_.handleCommand(window, itemName))
        return;

    using Handler = bool (App::*)();
    static const std::vector<std::pair<QString, Handler>> handlers = {
        {"FileNew", &App::_FileNew_Action},
        {"FileOpen", &App::_FileOpen_Action},
        {"FileNewProjectFromBridgeSupport", &App::_FileNewProjectFromBridgeSupport_Action},
        {"FileNewProjectSQLite", &App::_FileNewProjectSQLite_Action},
        {"ViewEnableAdvancedEditing", &App::_ViewEnableAdvancedEditing_Action},
        {"NewFromTemplate", &App::_NewFromTemplate_Action},
        {"HelpDeveloperReference", &App::_HelpDeveloperReference_Action},
        {"WindowInspector", &App::_WindowInspector_Action},
        {"AboutVornProject", &App::_AboutVornProject_Action},
        {"WindowLibrary", &App::_WindowLibrary_Action},
    };
    for (const auto& [name, handler] : handlers)
        if (name.compare(itemName, Qt::CaseInsensitive) == 0) {
            (this->*handler)();
            return;
        }
    if (itemName == "FileQuit") {
        quit();
        return;
    }
    if (runWindowCommand(itemName, lastActiveWidget_)) return;
    runTextEditing(itemName);
}

bool App::newProject(const std::string& saveType)
{
    const std::optional<std::string> chosen =
        dialogs().chooseSavePath(nullptr, "New Project", FileTypes1::suggestedName, FileTypes1::filter());
    if (!chosen) return true;
    const fs::path package(FileTypes1::packagePath(*chosen));
    // A folder that already holds a project is never written over.
    if (holdsProjectStore(package)) {
        dialogs().inform(nullptr, "\"" + package.filename().string() + "\" already holds a project.",
                         "Choose a new name for the project.");
        return true;
    }
    if (!hooks_.create) {
        dialogs().inform(nullptr, "This Vorn has no project window yet.");
        return true;
    }
    QWidget* window = hooks_.create(package, saveType);
    if (!window) return true;
    lastProjectFolder_ = package.parent_path();
    if (std::find(projectWidgets_.begin(), projectWidgets_.end(), window) == projectWidgets_.end())
        projectWidgets_.emplace_back(window);
    window->setVisible(true);
    if (saveType == "VornBinaryFormat" && hooks_.importBridgeSupport) {
        // A file of that kind is shown first, yet any file may be chosen; cancelling leaves
        // the new, empty project open.
        const std::optional<std::string> file =
            dialogs().chooseOpenPath(window, "Choose a Bridge Support File to Import",
                                     {"Bridge Support Files (*.bridgesupport)", "All Files (*)"}, false);
        if (file) hooks_.importBridgeSupport(window, fs::path(*file));
    }
    return true;
}

bool App::_FileNew_Action() { return newProject("XML"); }
bool App::_FileNewProjectSQLite_Action() { return newProject("database"); }
bool App::_FileNewProjectFromBridgeSupport_Action() { return newProject("VornBinaryFormat"); }

fs::path App::openDialogFolder() const
{
    std::error_code ec;
    if (!lastProjectFolder_.empty() && fs::is_directory(lastProjectFolder_, ec)) return lastProjectFolder_;
    return documentsFolder();
}

bool App::_FileOpen_Action()
{
    // Only a folder holding a project store opens; another choice is told and asked again.
    for (;;) {
        dialogs().startOpenDialogIn(openDialogFolder().string());
        const std::optional<std::string> chosen = dialogs().chooseProjectPackage(nullptr, "Open", FileTypes1::filter());
        if (!chosen) return true;
        const fs::path package(*chosen);
        if (holdsProjectStore(package)) {
            openDocument(package);
            return true;
        }
        lastProjectFolder_ = package;
        dialogs().inform(nullptr, "\"" + package.filename().string() + "\" is not a Vorn project.",
                         "Choose a project package: a folder named \"<name>.vornproject\" that holds "
                         "database.db, database.xml, database.vbf or database.vdf.");
    }
}

bool App::_ViewEnableAdvancedEditing_Action()
{
    if (QAction* item = menuItem("ViewEnableAdvancedEditing")) item->setChecked(!item->isChecked());
    return true;
}

bool App::_NewFromTemplate_Action()
{
    showTemplateBrowser();
    return true;
}

bool App::_HelpDeveloperReference_Action()
{
    showDeveloperReference();
    return true;
}

bool App::_WindowInspector_Action()
{
    showInspector();
    return true;
}

bool App::_WindowLibrary_Action()
{
    // Shown the first time, the palette takes the keyboard as the toggle gives it.
    const bool first = !libraryPlaced_;
    showLibrary();
    if (QWidget* library = first && palettes_.library ? palettes_.library() : nullptr; library && library->isVisible())
        giveKeyboard(library);
    return true;
}

bool App::_AboutVornProject_Action()
{
    showAboutBox();
    return true;
}

// ---------------------------------------------------------------- windows

void App::showTemplateBrowser()
{
    const bool fresh = !TemplateBrowser::existing();
    TemplateBrowser* browser = TemplateBrowser::shared();
    if (fresh)
        connect(browser, &QObject::destroyed, this, [this] {
            // Closing the browser with no project open quits, as desktop programs do.
            const bool closedByApp = std::exchange(browserClosedByApp_, false);
            QTimer::singleShot(0, this, [this, closedByApp] {
                if (quitting_ || !startupDone_ || TemplateBrowser::existing()) return;
                for (QWidget* window : projectWidgets())
                    if (window->isVisible()) return;
                // A project that failed to open leaves the user at the browser again.
                if (closedByApp)
                    showTemplateBrowser();
                else
                    quit();
            });
        });
    browser->show();
    browser->raise();
    browser->activateWindow();
}

void App::closeTemplateBrowser()
{
    if (TemplateBrowser* browser = TemplateBrowser::existing()) {
        browserClosedByApp_ = true;
        browser->close();
    }
}

void App::showAboutBox()
{
    AboutWindow* about = AboutWindow::shared();
    about->show();
    about->raise();
    about->activateWindow();
}

void App::toggle(QWidget* palette, bool madeNow)
{
    if (!palette) return;
    // As the menu item says: a palette on the screen is put away, wherever the keyboard
    // is, and the keyboard goes back to the project window; a palette hidden or minimised
    // comes in front with the keyboard in it, so that a palette is reached without the
    // mouse.
    if (!madeNow && palette->isVisible() && !palette->isMinimized()) {
        const bool hadKeyboard = palette->isActiveWindow();
        palette->hide();
        if (QWidget* window = lastActiveWidget_; hadKeyboard && window && window->isVisible()) {
            window->raise();
            window->activateWindow();
        }
        return;
    }
    palette->setWindowState(palette->windowState() & ~Qt::WindowMinimized);
    palette->show();
    palette->raise();
    giveKeyboard(palette);
}

void App::showInspector()
{
    if (!palettes_.inspector) return;
    // The program's own inspector, made by the command, comes up shown: it was not on the
    // screen, so it stays.
    const bool made = ownPalettes_ && !InspectorWindow::existing();
    toggle(palettes_.inspector(), made);
}

void App::showLibrary()
{
    if (!palettes_.library) return;
    QWidget* library = palettes_.library();
    if (library && !libraryPlaced_) {
        libraryPlaced_ = true;
        placeLibrary(library);
        library->show();
        library->raise();
        // Once shown the window system has given it its frame: placed again with it.
        placeLibrary(library);
        return;
    }
    toggle(library);
}

void App::placeLibrary(QWidget* library)
{
    // Placed by its frame, which a window manager makes larger than the palette's content.
    // A palette never shown has no frame yet: the inspector's, or else the window's, tells
    // how large the window manager makes it.
    QWidget* window = lastActiveWidget_;
    const QWidget* inspector = palettes_.inspector ? palettes_.inspector() : nullptr;
    QSize decoration = library->frameGeometry().size() - library->size();
    for (const QWidget* framed : {inspector, static_cast<const QWidget*>(window)})
        if (decoration.isEmpty() && framed && framed->isVisible())
            decoration = framed->frameGeometry().size() - framed->size();
    const QSize frame =
        QSize(library->width(), libraryPlacement_.height > 0 ? libraryPlacement_.height : library->height()) +
        decoration;
    QRect placed;
    if (!libraryPositionStored_ && window && window->isVisible() && window->screen()) {
        // Kept clear of the inspector, hidden too: the user may bring it back.
        const QRect windowFrame = window->frameGeometry();
        const QRect screenArea = window->screen()->availableGeometry();
        const QRect inspectorFrame = inspector ? inspector->frameGeometry() : QRect();
        placed = paletteBesideWindow(frame, windowFrame, screenArea, inspectorFrame);
        // Where it would cover the window at its own width, it stands beside the window
        // narrower (its title then shortened by the frame), as long as its rows still show.
        const int room = std::max(screenArea.right() - windowFrame.right(), windowFrame.left() - screenArea.left());
        if (placed.intersects(windowFrame) && room < frame.width() && room >= narrowestLibrary + decoration.width()) {
            const QRect narrower = paletteBesideWindow(QSize(room, frame.height()), windowFrame, screenArea, inspectorFrame);
            if (!narrower.intersects(windowFrame)) placed = narrower;
        }
    } else {
        const QPoint stored(libraryPlacement_.left, libraryPlacement_.top);
        const QScreen* screen = QGuiApplication::screenAt(stored);
        if (!screen) screen = QGuiApplication::primaryScreen();
        placed = screen ? keptOnScreen(QRect(stored, frame), screen->availableGeometry()) : QRect(stored, frame);
    }
    library->move(placed.topLeft());
    library->resize(placed.size() - decoration);
    library->setProperty(intendedFrame, placed);
}

namespace {

constexpr const char* placedOnce = "vornPlacedOnFirstShow";
constexpr const char* framedOnce = "vornKeptOnScreenWhenFramed";

QRect availableAreaOf(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moves (and where it is too large, shrinks) a window so that its frame, drawn with the
// given decoration, takes the place.
void putFrameAt(QWidget& window, const QRect& place, const QMargins& decoration)
{
    // Placed by its inside: a window manager that has not framed the window yet may take
    // a frame's position for the inside's (and every window opened so would stand where
    // the first one does).
    // Told first: the move is answered at once, before setGeometry returns.
    window.setProperty(intendedFrame, place);
    const QSize inside = place.size().shrunkBy(decoration);
    window.setGeometry(QRect(place.topLeft() + QPoint(decoration.left(), decoration.top()), inside));
}

}  // namespace

void App::placeOnFirstShow(QWidget* window)
{
    if (window->windowType() != Qt::Window || window->property(placedOnce).toBool()) return;
    window->setProperty(placedOnce, true);
    placeWindow(window);
}

void App::placeWindow(QWidget* window)
{
    const QRect screen = availableAreaOf(*window);
    if (screen.isEmpty()) return;
    std::vector<QRect> palettes;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->windowType() == Qt::Tool)
            palettes.push_back(other->frameGeometry());
    const QMargins decoration = decorationAround(*window);
    // The library not shown yet opens at the screen's right edge (below the inspector
    // there), beside the project window: windows leave it room there at its full width,
    // so that its frame shows its whole title and it covers none of them.
    if (const int library = libraryWidthToMakeRoomFor(); library > 0) {
        const int column = library + decoration.left() + decoration.right();
        palettes.push_back(QRect(screen.right() + 1 - column, screen.top(), column, screen.height()));
    }
    // A window that placed itself (the template browser) keeps its place where that is
    // free; the others are centred, as near as the palettes leave room.
    QSize frame = window->size().grownBy(decoration);
    QRect centred(QPoint(), frame);
    centred.moveCenter(screen.center());
    // Placed again, it asks for the place it was given.
    const QRect given = window->property(intendedFrame).toRect();
    const QPoint preferred = given.isValid()                        ? given.topLeft()
                             : window->testAttribute(Qt::WA_Moved) ? window->pos()
                                                                    : centred.topLeft();
    // A project window too wide to stand beside the palettes (the inspector at the
    // screen's right edge) is made narrower where that leaves it two thirds of its width:
    // its forms scroll, and the palette covers none of it. Other windows keep their width.
    const bool project = hooks_.isProjectWindow && hooks_.isProjectWindow(window);
    const int least =
        project ? std::max(window->minimumWidth() + decoration.left() + decoration.right(), frame.width() * 2 / 3)
                : frame.width();
    QRect place = clearOfPalettesNarrowing(frame, least, screen, palettes, preferred);
    if (project) frame = place.size();
    // A window that would open where another of ours stands opens a title bar's height
    // right of and below the last one placed, as desktops cascade their windows: each
    // title bar stays in sight, and the cascade starts again at the top left once it
    // would leave the screen.
    const int step = std::max(decoration.top(), 20);
    // Told by the insides' corners, which the window system always knows (a frame only
    // once the window manager has put it around the window).
    auto taken = [&](const QPoint& corner) {
        const QPoint inside = corner + QPoint(decoration.left(), decoration.top());
        for (const QWidget* other : QApplication::topLevelWidgets())
            if (other != window && other->isVisible() && other->windowType() == Qt::Window &&
                (other->geometry().topLeft() - inside).manhattanLength() < step)
                return true;
        return false;
    };
    const bool lastShown = lastPlaced_ && lastPlaced_ != window && lastPlaced_->isVisible();
    const QPoint last = lastShown ? lastPlaced_->geometry().topLeft() - QPoint(decoration.left(), decoration.top())
                                  : place.topLeft();
    if (taken(place.topLeft())) place = cascadedFrom(last, frame, least, step, screen, palettes);
    // Back at the top left, where an earlier round stands: on down its diagonal; where
    // that round fills its diagonal, the next starts a step further right.
    int shift = 0;
    for (int k = 0; k < 64 && taken(place.topLeft()); ++k) {
        QRect next = cascadedFrom(place.topLeft(), frame, least, step, screen, palettes);
        if (next.top() <= place.top()) {
            shift += step;
            next = clearOfPalettesNarrowing(frame, least, screen, palettes, screen.topLeft() + QPoint(shift, 0));
        }
        place = next;
    }
    // A window as large as the screen has no room to step: it steps from the last one and
    // gives up that much of its size.
    if (taken(place.topLeft())) {
        const QRect smaller = QRect(last + QPoint(step, step), frame) & screen;
        if (smaller.width() >= frame.width() / 2 && smaller.height() >= frame.height() / 2) place = smaller;
    }
    lastPlaced_ = window;
    putFrameAt(*window, place, decoration);
}

int App::libraryWidthToMakeRoomFor() const
{
    if (!palettes_.library || libraryPlaced_ || libraryPositionStored_ || !libraryPlacement_.visible) return 0;
    // The program's own palette is made only when first shown; its width is known before.
    if (ownPalettes_) return Library::existing() ? Library::existing()->width() : Library::defaultWidth;
    const QWidget* library = palettes_.library();
    return library ? library->width() : 0;
}

void App::keepFramedWindowOnScreen(QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    if ((type != Qt::Window && type != Qt::Tool) || !window->isVisible() || window->property(framedOnce).toBool())
        return;
    const QRect frame = window->frameGeometry();
    if (frame == window->geometry()) return;  // not framed yet
    window->setProperty(framedOnce, true);
    // A maximised or full-screen window is the window manager's to place: a request of ours
    // now would become the place and size it restores the window to.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect screen = availableAreaOf(*window);
    if (screen.isEmpty()) return;
    const QMargins decoration(window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
                              frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
    // Where the window manager put the inside of the window at the frame's intended place,
    // the frame goes there now (a window placed since by its inside keeps its place); so
    // too where the inside was told at 0,0, the place within the new frame a busy machine
    // sees for a moment while the window is framed.
    const QRect intended = window->property(intendedFrame).toRect();
    QRect wanted = frame;
    const QPoint inside = window->geometry().topLeft();
    if (intended.isValid() && frame.topLeft() != intended.topLeft() &&
        (inside == intended.topLeft() || inside == QPoint(0, 0)))
        wanted = intended;
    wanted = keptOnScreen(wanted, screen);
    if (wanted != frame) putFrameAt(*window, wanted, decoration);
}

void App::keepMaximisedWindowsBesidePalettes()
{
    std::vector<QRect> palettes;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other->isVisible() && !other->isMinimized() && other->windowType() == Qt::Tool)
            palettes.push_back(other->frameGeometry());
    for (const QPointer<QWidget>& window : projectWidgets_) {
        if (!window) continue;
        const bool filling = window->isVisible() && (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
        const QMargins margins = filling ? besidePalettesAtSides(window->geometry(), palettes) : QMargins();
        if (window->contentsMargins() != margins) window->setContentsMargins(margins);
    }
}

void App::showDeveloperReference()
{
    if (!palettes_.developerReference) return;
    if (QWidget* reference = palettes_.developerReference()) {
        // Our top-level windows carry the shared menu bar.
        if (auto* main = qobject_cast<QMainWindow*>(reference); main && !main->menuWidget())
            main->setMenuBar(makeMenuBar(main));
        reference->show();
        reference->raise();
        reference->activateWindow();
    }
}

void App::unregisterProjectWindow(VornProjectWindow* window)
{
    AppServices::unregisterProjectWindow(window);
    forgetProjectWidget(window);
    afterWindowClosed();
}

void App::noteWindowActivated(QWidget* window)
{
    if (!hooks_.isProjectWindow || !hooks_.isProjectWindow(window)) return;
    lastActiveWidget_ = window;
    if (VornProjectWindow* project = projectWindowOf(window)) lastActive_ = project;
    if (std::find(projectWidgets_.begin(), projectWidgets_.end(), window) == projectWidgets_.end())
        projectWidgets_.emplace_back(window);
}

void App::forgetProjectWidget(QWidget* window)
{
    std::erase_if(projectWidgets_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
    if (lastActiveWidget_ == window) lastActiveWidget_ = nullptr;
}

void App::afterWindowClosed()
{
    // Closing the last project window brings back the template browser.
    QTimer::singleShot(0, this, [this] {
        if (quitting_ || !startupDone_) return;
        for (QWidget* window : projectWidgets())
            if (window->isVisible()) return;
        if (!TemplateBrowser::existing()) showTemplateBrowser();
    });
}

bool App::mayCloseProjectWindow(QWidget* window)
{
    if (!hooks_.hasUnsavedChanges || !hooks_.hasUnsavedChanges(window)) return true;
    const std::string name = hooks_.packageOf ? hooks_.packageOf(window).stem().string() : window->windowTitle().toStdString();
    switch (dialogs().askToSaveChanges(window, name)) {
        case Dialogs::Choice::Save: return hooks_.save && hooks_.save(window);
        case Dialogs::Choice::DontSave: return true;
        case Dialogs::Choice::Cancel: return false;
    }
    return false;
}

bool App::quit()
{
    if (quitting_) return true;
    for (QWidget* window : projectWidgets())
        if (window->isVisible() && !mayCloseProjectWindow(window)) return false;
    quitting_ = true;
    FloatingPalette::setApplicationQuitting(true);
    Event_Close();
    quitRequested_ = true;
    QCoreApplication::exit(0);
    return true;
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow()) return false;
    switch (event->type()) {
        case QEvent::WindowActivate:
            noteWindowActivated(widget);
            break;
        case QEvent::Show:
            placeOnFirstShow(widget);
            keepMaximisedWindowsBesidePalettes();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            keepFramedWindowOnScreen(widget);
            keepMaximisedWindowsBesidePalettes();
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            keepMaximisedWindowsBesidePalettes();
            break;
        case QEvent::Close:
            // The project window asks about its unsaved changes itself, in its own close.
            if (hooks_.isProjectWindow && hooks_.isProjectWindow(widget) && !projectWindowOf(widget) && !quitting_) {
                if (!mayCloseProjectWindow(widget)) {
                    event->ignore();
                    return true;
                }
                forgetProjectWidget(widget);
                afterWindowClosed();
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace vorn
