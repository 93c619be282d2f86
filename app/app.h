#pragma once

// Vorn's application object: it runs the start-up (developer tools check, preferences,
// language tables, SDK and framework catalogue behind the splash window), opens project
// packages in project windows, owns the shared menu bar and sends each menu command to
// the last active project window first and then to its own handlers, and writes the
// preferences when Vorn quits. Windows of ui/ reach it through vorn::AppServices.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/preferences.h"
#include "ui/app_services.h"

class SplashScreen;

namespace VornDocCore {
class Document;
class FrameworkHeaderCache;
}

namespace vorn {

class MenuBar1;

// What the application needs of project windows. The desktop program uses the real
// project window; tests install windows of their own.
struct ProjectWindowHooks {
    // A new project window on the package (hidden when hidden is true), already in the
    // window list; nullptr when the package could not be opened (the user was told).
    std::function<QWidget*(const std::filesystem::path& package, bool hidden)> open;
    // A new, visible project window on a new project made at the package in the store
    // saveType ("XML", "database", "VornBinaryFormat"); nullptr when it failed (told).
    std::function<QWidget*(const std::filesystem::path& package, const std::string& saveType)> create;
    // Imports a BridgeSupport file into the window's project.
    std::function<void(QWidget* window, const std::filesystem::path& file)> importBridgeSupport;
    // Whether a top-level widget is a project window.
    std::function<bool(QWidget* window)> isProjectWindow;
    // The package folder the window's document was loaded from or created at.
    std::function<std::filesystem::path(QWidget* window)> packageOf;
    // Whether the window's document has changes that are not saved.
    std::function<bool(QWidget* window)> hasUnsavedChanges;
    // Saves the window's document; false when it was not saved (the user was told).
    std::function<bool(QWidget* window)> save;
    // Runs a project-window menu command ("FileSave", "ProjectRun", ...); false when the
    // window does not handle it.
    std::function<bool(QWidget* window, const QString& itemName)> handleCommand;
};

// The single-instance windows other parts of Vorn make: each answers the window, made on
// first use, or nullptr while this Vorn has none.
struct PaletteHooks {
    std::function<QWidget*()> inspector;
    std::function<QWidget*()> library;
    std::function<QWidget*()> developerReference;
};

class App : public QObject, public AppServices {
    Q_OBJECT
public:
    // Where the application finds its things; every path may be left empty for the
    // program's own choice.
    struct Places {
        std::filesystem::path preferencesFile;  // default: the user's config folder
        std::filesystem::path holderFolder;     // the folder holding Vorn.app
        std::filesystem::path contentsFolder;   // Vorn.app/Contents
    };

    // Makes the application object, its menu bar and the command bindings, and installs
    // it as the application's services. One App at a time.
    explicit App(Places places = {});
    ~App() override;

    // The running application object (nullptr when there is none).
    static App* instance();

    // Hooks left empty keep what was set before; the program's own project window is the
    // default.
    void setProjectWindowHooks(ProjectWindowHooks hooks);
    void setPaletteHooks(PaletteHooks hooks)
    {
        palettes_ = std::move(hooks);
        ownPalettes_ = false;
    }

    // ---- application events
    // The start-up. Without the developer tools it tells the user and asks to quit.
    void Event_Open();
    // Shows the package in its project window, or opens a new one.
    void Event_OpenDocument(const std::filesystem::path& package);
    // Vorn quits: writes the preferences, with where the palettes are and whether they
    // show, for the next start.
    void Event_Close();
    // Packages another Vorn was asked to open, handed over to this one: each opens (or
    // its window comes forward); with none, this Vorn's front window comes forward.
    void openFromAnotherVorn(const std::vector<std::filesystem::path>& packages);
    // Loads a framework project for the catalogue: into a project document that no
    // window shows until the user opens the package (Event_OpenDocument), when a project
    // window takes that same document. nullptr when it could not be loaded (told).
    // The App is the framework catalogue's project opener while it lives.
    std::shared_ptr<VornDocCore::Document> openFrameworkProject(const std::filesystem::path& package);

    bool startupDone() const { return startupDone_; }
    bool quitRequested() const { return quitRequested_; }

    // Asks about every project with unsaved changes (Save / Don't Save / Cancel), then
    // writes the preferences and leaves the event loop. False when the user cancelled.
    bool quit();
    // Closes every open project, windows and all: what the end of Vorn does.
    void closeProjects();
    // The close request of a project window: true when it may close (its changes were
    // saved, or the user chose not to save them).
    bool mayCloseProjectWindow(QWidget* window);

    // ---- preferences
    void loadPreferences();
    void savePreferences();
    // Enters the inspector's and the library's frame corner, height and visibility into
    // the preferences (a palette never shown keeps what was read).
    void recordPalettePlacements();
    DictionaryPtr preferences() const override { return preferences_; }
    const PalettePlacement& inspectorPlacement() const { return inspectorPlacement_; }
    const PalettePlacement& libraryPlacement() const { return libraryPlacement_; }
    std::filesystem::path preferencesFile() const;
    // Where the declarations of the framework headers are kept between runs: beside the
    // preferences file.
    std::filesystem::path frameworkHeaderCacheFile() const;

    // ---- menus
    QMenuBar* makeMenuBar(QWidget* window, const std::vector<std::string_view>& menus = {}) override;
    QAction* menuItem(std::string_view name) const override;
    bool advancedEditingEnabled() const override;
    // Runs the command of the item: the last active project window first, then App.
    void dispatchMenuCommand(const QString& itemName);
    // Enables Cut, Copy and Paste where they would act: on the focused text control, or
    // on the element the last active project window has picked.
    void updateEditCommands();
    // The project window that was active last (a palette or browser in front keeps it).
    QWidget* lastActiveProjectWidget() const { return lastActiveWidget_; }
    // The open project windows (framework projects get theirs when first opened).
    std::vector<QWidget*> projectWidgets() const;

    // The ten handlers of the application's commands; each answers true when handled.
    bool _FileNew_Action();
    bool _FileOpen_Action();
    bool _FileNewProjectFromBridgeSupport_Action();
    bool _FileNewProjectSQLite_Action();
    bool _ViewEnableAdvancedEditing_Action();
    bool _NewFromTemplate_Action();
    bool _HelpDeveloperReference_Action();
    bool _WindowInspector_Action();
    bool _AboutVornProject_Action();
    bool _WindowLibrary_Action();

    // ---- AppServices
    std::vector<OpenPackage> openPackages() const override;
    void openDocument(const std::filesystem::path& package) override;
    void unregisterProjectWindow(VornProjectWindow* window) override;
    void showTemplateBrowser() override;
    void closeTemplateBrowser() override;
    void showAboutBox() override;
    void showDeveloperReference() override;
    void showInspector() override;
    void showLibrary() override;

    // The message shown when no developer tools are found.
    static std::string developerToolsMissingMessage();

signals:
    // A start-up text, as the splash window shows it: the start-up's own steps and the
    // framework catalogue's reports.
    void statusTextShown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void useProjectWindows();
    // Moves the inspector to its stored place, kept on a screen by its frame.
    void keepInspectorOnScreen(QWidget* inspector);
    void setStatus(const QString& text);
    // Gives the inspector palette its stored place and visibility.
    void placeInspector();
    // Reads the frameworks the projects build against, through the header cache.
    void loadFrameworkCatalogue();
    // What start-up leaves until the template browser is up: the inspector palette, the
    // first preferences file and the header cache.
    void finishStartup();
    // Writes the framework header cache when it changed; a cache that cannot be written
    // is only rebuilt at the next start, so nobody is told.
    void saveFrameworkHeaderCache();
    void noteWindowActivated(QWidget* window);
    void forgetProjectWidget(QWidget* window);
    // Gives the library palette its first place: the stored one, or beside the last active
    // project window; on the screen either way.
    void placeLibrary(QWidget* library);
    // A window of ours shown for the first time opens wholly on its screen and clear of
    // the palettes where the screen has room (the palettes place themselves).
    void placeOnFirstShow(QWidget* window);
    // Places a window as on its first show: near where it asks to be (or centred), on the
    // screen, clear of the palettes shown, a step from the windows standing there.
    void placeWindow(QWidget* window);
    // The width of the library palette when it is still to open beside a project window
    // (never shown yet, no place of the user's, not put away at the last quit); else 0.
    int libraryWidthToMakeRoomFor() const;
    // The command of a palette's Window menu item (see the definition); a palette the
    // command made just now counts as not on the screen before.
    void toggle(QWidget* palette, bool madeNow = false);
    // A maximised project window's content stands beside the palettes at its sides, where
    // they float over it; restored, it fills the window again.
    void keepMaximisedWindowsBesidePalettes();
    // Once the window manager has framed a window, its frame is kept on the screen: the
    // frame it drew may be larger than the one the window was placed by.
    void keepFramedWindowOnScreen(QWidget* window);
    void afterWindowClosed();
    bool newProject(const std::string& saveType);
    std::filesystem::path holderFolder() const;
    // Where File > Open starts: the folder of the project opened or made last, else Documents.
    std::filesystem::path openDialogFolder() const;
    std::filesystem::path contentsFolder() const;

    Places places_;
    ProjectWindowHooks hooks_;
    PaletteHooks palettes_;
    bool libraryPlaced_ = false;
    bool libraryPositionStored_ = false;
    bool ownPalettes_ = true;  // the palettes are the program's own, not a test's
    bool browserClosedByApp_ = false;
    DictionaryPtr preferences_;
    PalettePlacement inspectorPlacement_;
    PalettePlacement libraryPlacement_;
    std::vector<QPointer<QWidget>> projectWidgets_;
    // Framework projects loaded at start-up that no window shows yet.
    std::vector<std::shared_ptr<VornDocCore::Document>> windowlessProjects_;
    QPointer<QWidget> lastActiveWidget_;
    // The window placed last: the next one that would hide it opens a step from it.
    QPointer<QWidget> lastPlaced_;
    std::vector<std::filesystem::path> pendingDocuments_;
    std::filesystem::path lastProjectFolder_;
    bool startupDone_ = false;
    bool startingUp_ = false;
    bool firstStart_ = false;
    bool quitRequested_ = false;
    bool quitting_ = false;
    struct EditItems;
    std::unique_ptr<EditItems> editItems_;
    std::unique_ptr<VornDocCore::FrameworkHeaderCache> headerCache_;
    class SplashStatus;
    std::unique_ptr<SplashStatus> splashStatus_;
};

// The running application object, for code that reaches it without a reference; nullptr before it is made.
inline App* theApp() { return App::instance(); }

}  // namespace vorn
