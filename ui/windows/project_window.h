#pragma once

// VornProjectWindow: the window of one open project. The element tree on the left, the
// editor tabs on the right, the "Active Target:" popup above the tree, the toolbar with
// its element recipes, Run and Remove, and the progress bar and status line along the
// bottom. The window owns its project document (mainDocument) and learns everything
// about the project from the document's events.
//
// Window bounds ("windowFrame", Left/Top/Width/Height) are those of the content area: its
// position on the screen and the size of the area below the menu bar and the toolbar.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "model/document.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QTreeWidget;
class Control;
class ElementBrowser;
class NodeValueEditor;
class ResultsView;
class Toolbar1;
class View;
class ViewTabViewCC;

class VornProjectWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window's project document: its events reach the window while the window lives.
    class MainDocument : public VornDocCore::Document {
    public:
        QPointer<VornProjectWindow> window;

    protected:
        void statusUpdatedEvent(const std::string& title, const std::string& message, std::int32_t value,
                                std::int32_t maximum) override;
        void documentLoaded() override;
        void elementAddedChild(const VornDocCore::ElementPtr& parentElement,
                               const VornDocCore::ElementPtr& child) override;
        void errorPosted(const std::string& category, const std::string& kind, std::int32_t line,
                         const std::string& message, const VornDocCore::ElementPtr& element) override;
        void elementSelected(const VornDocCore::ElementPtr& element, bool open, std::int32_t line) override;
        void documentCanDisplay() override;
        void elementChanged(const VornDocCore::NodePtr& node, const std::string& what, const vorn::Variant& first,
                            const vorn::Variant& second, const vorn::Variant& third) override;
        void unsavedChangesMayHaveChanged() override;
    };

    // Builds the whole form hidden, titled "Loading…", and enters the window in the
    // application's list. The creator then loads or creates the project in mainDocument.
    VornProjectWindow();
    // A new project document as a window's starts, before any window has it.
    static std::shared_ptr<MainDocument> newMainDocument();
    ~VornProjectWindow() override;

    // ---- controls
    std::shared_ptr<MainDocument> mainDocument;
    Toolbar1* Toolbar11 = nullptr;
    ElementBrowser* ElementBrowser1 = nullptr;
    ViewTabViewCC* ViewTabView1 = nullptr;
    QComboBox* targetPopupMenu = nullptr;
    QLabel* StaticText1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* StatusText = nullptr;
    // The area below the toolbar that holds the controls above.
    Control* content = nullptr;

    // ---- properties
    QPointer<ResultsView> currentResultsView;
    VornDocCore::ElementPtr selectedElement;

    // ---- bounds of the content area
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    // Places the window, kept on the available screen.
    void setBounds(int left, int top, int width, int height);

    // ---- document events
    void mainDocument_documentCanDisplay();
    void mainDocument_statusUpdated(const std::string& title, const std::string& message, std::int32_t value,
                                    std::int32_t maximum);
    void mainDocument_documentLoaded();
    void mainDocument_elementAddedChild(const VornDocCore::ElementPtr& parent, const VornDocCore::ElementPtr& child);
    void mainDocument_elementChanged(const VornDocCore::NodePtr& node, const std::string& what,
                                     const vorn::Variant& detail1);
    void mainDocument_errorPosted(const std::string& category, const std::string& kind, std::int32_t line,
                                  const std::string& message, const VornDocCore::ElementPtr& element);
    // The one way the window's pick changes, whoever picks (the element tree, a member
    // list, the designer, a tab brought to the front, Paste, a drop, Results, Undo and
    // Redo): selectedElement, the title, the toolbar, the inspector, the tree's highlight
    // (on the nearest element the tree lists) and the page in front with its list row all
    // name the element. When open is true its tab is opened or brought forward first;
    // otherwise an open tab that shows it comes forward.
    void mainDocument_elementSelected(const VornDocCore::ElementPtr& element, bool open, std::int32_t line);

    // ---- toolbar
    void Toolbar11_Open();
    // Runs the recipe of the item named name (letter case ignored).
    void Toolbar11_Action(std::string_view name);
    void updateToolbar();

    // ---- editor tabs, target popup, title
    void elementSelected(const VornDocCore::ElementPtr& element, std::int32_t line);
    void updateTargetPopup();
    void targetPopupMenu_Change();
    void updateTitleBar();

    // ---- commands
    // The menu command of the item named name, for this window's project; false when the
    // window has no handler for it (the application then answers it). The application
    // sends the commands of its shared menu bar here while this window is the last
    // active project window.
    bool menuCommand(std::string_view name);
    // Adds the item dragged from the library into the class of the tab in front, as a
    // drop onto its designer does, and brings this window in front with the keyboard in
    // the designer. Answers whether the class took it.
    bool addDraggedItemToFrontClass();
    // Whether Cut, Copy, Paste or Delete (by item name) would act on the element picked now.
    bool editCommandEnabled(std::string_view name) const;
    // Whether the widget is one the text commands act on.
    static bool isTextControl(const QWidget* widget);
    // The text of a list's picked rows, as Copy puts it on the clipboard.
    static QString rowsText(const QTreeWidget& rows);
    // The handlers of the four items the window answers itself; each answers true (the
    // command is handled), except a save that did not write the project: it answers false,
    // the unsaved changes stay and whoever was about to close the window keeps it open
    // (the store has told the user which file and why). Invokable, so the application can
    // find them by item name.
    Q_INVOKABLE bool _EditUndo_Action();
    // Cut, Copy or Paste of the element picked; false for other items.
    bool elementEditCommand(std::string_view name);
    Q_INVOKABLE bool _EditRedo_Action();
    Q_INVOKABLE bool _FileSave_Action();
    Q_INVOKABLE bool _ProjectRun_Action();

    // ---- build and run
    // Generates the sources of the active target and compiles them in a new results tab
    // (and launches the product when run is true). When the build has ended the status
    // line tells how: "Build succeeded." or "Build failed.", with the number of errors and
    // warnings listed in the results; a build that only warnings stopped says so.
    void buildProject(bool run);
    ResultsView* newResultsView();

    // ---- layout and status line
    void setupAreas();
    bool StatusText_MouseDown(int x, int y);

    // Whether the user changed the project since it was opened or last saved: the
    // document's changed state (Undo has something to take back since then, or an edit
    // without an undo step was made). Looking around, the view state kept in the project
    // (rows left expanded, the window's frame), generating and building do not count.
    // Closing the window with unsaved changes asks Save / Don't Save / Cancel first.
    Q_INVOKABLE bool hasUnsavedChanges() const;
    // Forgets the unsaved changes, so that closing asks nothing (the user has been asked).
    void discardUnsavedChanges()
    {
        if (mainDocument) mainDocument->markSaved();
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // The new element of the toolbar recipe named name (addClass, addNSWindow, newFolder
    // or addTarget), built whole and named among the members of selected's module; not
    // yet in the tree.
    VornDocCore::ElementPtr buildRecipe(std::string_view name, const VornDocCore::ElementPtr& selected);
    // Gives a target made by the toolbar the settings a build needs.
    void setUpNewTarget(const VornDocCore::ElementPtr& target);
    void Event_Close();
    void setContentSize(int width, int height);
    void refreshEditMenu();
    // A save refused where the project is (why says why): offers to save it elsewhere;
    // true when the project was saved in a new package, which the window then shows.
    bool saveElsewhere(const std::string& why);
    bool compileRunning() const;
    void showBuildResult(bool failed, const VornDocCore::ElementPtr& target);
    // When the selected element has left the tree under parent: selects the nearest
    // element still in the project, once the change is over.
    void selectInPlaceOfRemoved(const VornDocCore::ElementPtr& parent);

    // When an element has left the tree: closes the tabs of every element no longer in
    // the project, once the change is over.
    void closeTabsOfRemoved();
    // Brings forward the open tab that shows element (the tab in front when it does) and
    // has its page name it; nothing when no open tab shows it.
    void showPickOnItsPage(const VornDocCore::ElementPtr& element);
    // A tab came to the front: what its page names becomes the pick.
    void frontPageShown();
    // After Undo or Redo, once the change is over: the pick, where it stands now, is
    // shown again on every view (a member on its class's page).
    void showPickAgain();

    // After an edit, its Undo or its Redo: the open class tabs list the members their
    // classes inherit as they are now, once the change is over.
    void followInheritedMembers();

    bool selectionFollowUpPending_ = false;
    bool tabsFollowUpPending_ = false;
    bool inheritedFollowUpPending_ = false;
    bool pickFollowUpPending_ = false;
    // Set while the pick is being shown: the tabs it brings forward pick nothing.
    bool showingPick_ = false;
    // Run was chosen while a build ran: once that build has ended, the project is built and
    // run again.
    bool runAfterBuild_ = false;
    QElapsedTimer lastStatusPaint_;
    bool closed_ = false;
    // Set while a hidden window loads: the document's can-display event leaves it off the
    // screen instead of showing it.
    bool loadingHidden_ = false;

    friend VornProjectWindow* openProjectWindow(const std::filesystem::path& package, bool hidden);
    friend VornProjectWindow* openProjectWindowFor(std::shared_ptr<MainDocument> loaded);
};

// Opens the project package in a new project window and shows it (or, when hidden, leaves
// it off the screen: it is never put on the screen while it loads); nullptr (after the
// user has been told why) when the package cannot be opened.
VornProjectWindow* openProjectWindow(const std::filesystem::path& package, bool hidden = false);

// Loads the project package into a project document that no window shows yet (its
// events reach nothing until a window takes it); nullptr (after the user has been told
// why) when the package cannot be opened. Framework projects load so at start-up: most
// are never looked at, and a window costs more to make than the project to read.
std::shared_ptr<VornProjectWindow::MainDocument> loadProjectDocument(const std::filesystem::path& package);
// Shows a project document that loadProjectDocument loaded, in a new project window, as
// if the window had opened the package itself; the document is the window's from now on.
VornProjectWindow* openProjectWindowFor(std::shared_ptr<VornProjectWindow::MainDocument> loaded);
