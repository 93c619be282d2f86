#pragma once

// What the windows and panels of ui/ need of the running application, without knowing
// the application itself: the list of project windows, the shared menu bar, the
// preferences, opening a project package, showing the single-instance windows, the
// element being dragged between palettes and designers, and the selection that the
// inspector follows.
//
// The desktop program installs its application object with setAppServices(). Until then
// (and in tests of single panels) appServices() answers a plain object that keeps the
// window list, the dragged element and the selection observers and does nothing else.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/dictionary.h"
#include "model/model_fwd.h"

class QAction;
class QMenuBar;
class QWidget;

class VornProjectWindow;

namespace vorn {

class AppServices {
public:
    virtual ~AppServices();

    // ---- project windows: every project window in existence, hidden framework windows
    // included, in the order they were made. A window registers itself right after it is
    // constructed and unregisters when it closes (or is destroyed).
    virtual void registerProjectWindow(VornProjectWindow* window);
    virtual void unregisterProjectWindow(VornProjectWindow* window);
    virtual std::vector<VornProjectWindow*> projectWindows() const;
    // The project window that was active last (menu commands go to it first), or nullptr.
    virtual VornProjectWindow* lastActiveProjectWindow() const;
    // The package of every project open in this Vorn, with the window that shows it
    // (nullptr for a framework project loaded without one).
    struct OpenPackage {
        std::filesystem::path package;
        QWidget* window = nullptr;
    };
    virtual std::vector<OpenPackage> openPackages() const;

    // ---- menus: one set of named actions shared by every top-level window of ours.
    // A new menu bar made of the shared actions, parented to window; set it with
    // QMainWindow::setMenuBar or put it in the window's layout. nullptr without an
    // application (a panel tested on its own has no menus). With menus named (the menu
    // table's names), only those: a window shows the menus that apply to it.
    virtual QMenuBar* makeMenuBar(QWidget* window, const std::vector<std::string_view>& menus = {});
    // The shared action named as the menu item ("FileSave", "EditUndo",
    // "ViewEnableAdvancedEditing", ...), or nullptr.
    virtual QAction* menuItem(std::string_view name) const;
    // Whether View > Enable Advanced Editing is checked.
    virtual bool advancedEditingEnabled() const;

    // ---- preferences: the dictionary read at start-up (keys ignore case); nullptr
    // before it is loaded.
    virtual DictionaryPtr preferences() const;

    // ---- opening: shows the package in a project window, or brings forward the window
    // that already shows it. Requests made before start-up has ended are queued.
    virtual void openDocument(const std::filesystem::path& package);

    // ---- single-instance windows; each does nothing until its window exists.
    virtual void showTemplateBrowser();
    virtual void closeTemplateBrowser();
    virtual void showDeveloperReference();
    virtual void showInspector();
    virtual void showLibrary();
    virtual void showAboutBox();

    // ---- the element the user drags from the library palette or a layout designer;
    // nothing clears it.
    VornDocCore::ElementPtr draggedItem() const { return draggedItem_; }
    void setDraggedItem(const VornDocCore::ElementPtr& element) { draggedItem_ = element; }

    // ---- the selection the inspector follows. A project window calls
    // elementSelected when its selection changes (element may be nullptr) and
    // documentClosing before its document goes away; every observer hears both.
    using SelectionObserver = std::function<void(const VornDocCore::NodePtr& node, std::int32_t line)>;
    using DocumentObserver = std::function<void(const VornDocCore::Document& document)>;
    // A project window that comes to the front calls projectInFront with its document and
    // the element picked in it (nullptr when none is), so the inspector shows what the
    // front window picked and nothing of another project.
    using FrontObserver =
        std::function<void(const VornDocCore::Document& document, const VornDocCore::NodePtr& picked)>;
    // The answer removes the observer again.
    int addSelectionObserver(SelectionObserver observer);
    int addDocumentClosingObserver(DocumentObserver observer);
    int addProjectInFrontObserver(FrontObserver observer);
    void removeObserver(int id);
    void elementSelected(const VornDocCore::NodePtr& node, std::int32_t line = -1);
    void documentClosing(const VornDocCore::Document& document);
    void projectInFront(const VornDocCore::Document& document, const VornDocCore::NodePtr& picked);

protected:
    std::vector<VornProjectWindow*> projectWindows_;
    VornProjectWindow* lastActive_ = nullptr;

private:
    VornDocCore::ElementPtr draggedItem_;
    int nextObserverId_ = 1;
    std::vector<std::pair<int, SelectionObserver>> selectionObservers_;
    std::vector<std::pair<int, DocumentObserver>> closingObservers_;
    std::vector<std::pair<int, FrontObserver>> frontObservers_;
};

// The application's services: the installed object, else a plain one.
AppServices& appServices();
// Installs services (nullptr restores the plain one); the caller keeps them alive.
void setAppServices(AppServices* services);

}  // namespace vorn
