#pragma once

// What the project window tests share: stand-ins for the dialogs and the application that
// record what they were asked, and project packages made through the model in a scratch
// folder, in the SQLite store or the XML store.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QTreeWidget>
#include <QEvent>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/project_package.h"
#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"
#include "tests/ui/qt_app.h"
#include "tests/ui/recording_dialogs.h"
#include "ui/app_services.h"
#include "ui/platform/dialogs.h"
#include "ui/windows/project_window.h"
#include "ui/browser/element_browser.h"
#include "ui/editors/list_box.h"

namespace projwin_test {

namespace fs = std::filesystem;
using VornDocCore::Document;
using VornDocCore::ElementPtr;

class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "vorn-projwin-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
        path = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    fs::path path;
};

using FakeDialogs = vorn_test::RecordingDialogs;

struct RecordingNotifier : vorn::UserNotifier {
    std::vector<std::string> messages;
    void showMessage(const std::string& m) override { messages.push_back(m); }
};

// The plain application services, with the inspector's two observers recording.
struct Environment {
    FakeDialogs dialogs;
    RecordingNotifier notifier;
    vorn::AppServices app;
    std::vector<std::pair<VornDocCore::NodePtr, std::int32_t>> inspected;
    std::vector<const Document*> closedDocuments;

    Environment()
    {
        vorn::setDialogs(&dialogs);
        vorn::setUserNotifier(&notifier);
        vorn::setAppServices(&app);
        app.addSelectionObserver([this](const VornDocCore::NodePtr& node, std::int32_t line) {
            inspected.emplace_back(node, line);
        });
        app.addDocumentClosingObserver([this](const Document& doc) { closedDocuments.push_back(&doc); });
    }
    ~Environment()
    {
        for (VornProjectWindow* window : app.projectWindows()) delete window;
        flushDeletes();
        vorn::setAppServices(nullptr);
        vorn::setUserNotifier(nullptr);
        vorn::setDialogs(nullptr);
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

inline ElementPtr addElement(Document& doc, const ElementPtr& parent, const std::string& type,
                             const std::string& name)
{
    ElementPtr e = doc.newElement();
    e->setAttributeValuePrimitive("type", vorn::Variant(type));
    e->setAttributeValuePrimitive("name", vorn::Variant(name));
    parent->addChildElementPrimitive(e);
    return e;
}

// A package "<name>.vornproject" in folder, in the store of saveType ("database" or "xml"),
// with the project root "Project" (its row expanded) and whatever build adds under it.
inline fs::path makePackage(const fs::path& folder, const std::string& name, const std::string& saveType,
                            const std::function<void(Document&, const ElementPtr& root)>& build = {})
{
    auto doc = std::make_shared<Document>();
    doc->projectSaveType = saveType;
    const fs::path package = folder / (name + ".vornproject");
    EXPECT_TRUE(VornDocCore::createNewDocumentAt(*doc, package));
    // The project's row was left expanded.
    doc->root()->setAttributeValuePrimitive("un.d_eB", vorn::Variant(true));
    if (build) build(*doc, doc->root());
    EXPECT_TRUE(VornDocCore::saveProject(*doc));
    return package;
}

// The demo project: classes AppDelegate (with a method) and Views, a folder and two
// targets.
inline fs::path makeDemo(const fs::path& folder, const std::string& saveType, const std::string& name = "Demo")
{
    return makePackage(folder, name, saveType, [](Document& doc, const ElementPtr& root) {
        ElementPtr app = addElement(doc, root, "class", "AppDelegate");
        addElement(doc, app, "method", "applicationDidFinishLaunching");
        addElement(doc, root, "class", "Views");
        addElement(doc, root, "folder", "Resources");
        addElement(doc, root, "target", "Mac");
        addElement(doc, root, "target", "iPhone");
    });
}

}  // namespace projwin_test
