/*
 * Keeps the list of project windows and three lists of observers, and hands out the one object
 * through which the panels reach them. Windows enter and leave the list by registering and
 * unregistering, and openPackages derives its answer from that list at each call. Selection,
 * closing and front events each go to their own observer list, in the order the observers were
 * added. The menu, preference and window calls are virtual and do nothing here, so a caller must
 * expect nullptr or false from them.
 */
#include "ui/app_services.h"

#include <algorithm>

#include "ui/windows/project_window.h"

namespace vorn {

AppServices::~AppServices() = default;

void AppServices::registerProjectWindow(VornProjectWindow* window)
{
    // A null or repeated registration changes nothing, so a window keeps its first place in the
    // order.
    if (window && std::find(projectWindows_.begin(), projectWindows_.end(), window) == projectWindows_.end())
        projectWindows_.push_back(window);
}

void AppServices::unregisterProjectWindow(VornProjectWindow* window)
{
    std::erase(projectWindows_, window);
    // The list holds plain pointers, so lastActive_ must be dropped too or it would outlive the
    // window.
    if (lastActive_ == window)
        lastActive_ = nullptr;
}

std::vector<VornProjectWindow*> AppServices::projectWindows() const { return projectWindows_; }

VornProjectWindow* AppServices::lastActiveProjectWindow() const { return lastActive_; }

std::vector<AppServices::OpenPackage> AppServices::openPackages() const
{
    std::vector<OpenPackage> open;
    // A window without a document, or whose document has no file path, is left out.
    for (VornProjectWindow* window : projectWindows_)
        if (window && window->mainDocument && !window->mainDocument->file.empty())
            open.push_back({window->mainDocument->file, window});
    return open;
}

QMenuBar* AppServices::makeMenuBar(QWidget*, const std::vector<std::string_view>&) { return nullptr; }

QAction* AppServices::menuItem(std::string_view) const { return nullptr; }

bool AppServices::advancedEditingEnabled() const { return false; }

DictionaryPtr AppServices::preferences() const { return nullptr; }

void AppServices::openDocument(const std::filesystem::path&) {}

void AppServices::showTemplateBrowser() {}
void AppServices::closeTemplateBrowser() {}
void AppServices::showDeveloperReference() {}
void AppServices::showInspector() {}
void AppServices::showLibrary() {}
void AppServices::showAboutBox() {}

int AppServices::addSelectionObserver(SelectionObserver observer)
{
    // One counter numbers all three lists: if a selection observer gets 1 and a closing observer
    // then gets 2, removeObserver(2) touches only the latter.
    selectionObservers_.emplace_back(nextObserverId_, std::move(observer));
    return nextObserverId_++;
}

int AppServices::addDocumentClosingObserver(DocumentObserver observer)
{
    closingObservers_.emplace_back(nextObserverId_, std::move(observer));
    return nextObserverId_++;
}

int AppServices::addProjectInFrontObserver(FrontObserver observer)
{
    frontObservers_.emplace_back(nextObserverId_, std::move(observer));
    return nextObserverId_++;
}

void AppServices::removeObserver(int id)
{
    std::erase_if(selectionObservers_, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(closingObservers_, [id](const auto& entry) { return entry.first == id; });
    std::erase_if(frontObservers_, [id](const auto& entry) { return entry.first == id; });
}

void AppServices::elementSelected(const VornDocCore::NodePtr& node, std::int32_t line)
{
    // Copied first: an observer may remove itself (a closing inspector).
    const auto observers = selectionObservers_;
    for (const auto& [id, observer] : observers)
        if (observer)
            observer(node, line);
}

void AppServices::documentClosing(const VornDocCore::Document& document)
{
    // The loop runs over a copy, so an observer added during the round is first called in the next
    // one, and one removed during it is still called.
    const auto observers = closingObservers_;
    for (const auto& [id, observer] : observers)
        if (observer)
            observer(document);
}

void AppServices::projectInFront(const VornDocCore::Document& document, const VornDocCore::NodePtr& picked)
{
    const auto observers = frontObservers_;
    for (const auto& [id, observer] : observers)
        if (observer)
            observer(document, picked);
}

namespace { namespace VORN_UNITY_ID {
AppServices* installed = nullptr;
} }

AppServices& appServices()
{
    // What was registered with the plain object stays there when another is installed; nothing is
    // carried over.
    static AppServices plain;
    return VORN_UNITY_ID::installed ? *VORN_UNITY_ID::installed : plain;
}

void setAppServices(AppServices* services) { VORN_UNITY_ID::installed = services; }

}  // namespace vorn
