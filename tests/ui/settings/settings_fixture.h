#pragma once

// A project held in memory for the settings and inspector tests: a document that
// records undo steps, its root "Project", a target and two classes (one inside a
// folder), dialogs that answer from a script and record what they were told, and
// helpers for the framework catalogue.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "foundation/vorn_array.h"
#include "model/document.h"
#include "model/element.h"
#include "ui/platform/dialogs.h"

namespace settings_test {

using VornAppCore::VornArray;
using VornAppCore::VornArrayPtr;
using VornDocCore::Document;
using VornDocCore::ElementPtr;
using vorn::Variant;

inline VornArrayPtr listOf(std::initializer_list<std::string> items)
{
    auto l = std::make_shared<VornArray>();
    for (const auto& i : items) l->append(Variant(i));
    return l;
}

inline std::vector<std::string> texts(const Variant& value)
{
    std::vector<std::string> out;
    if (auto list = value.as<VornArray>())
        for (const auto& item : *list) out.push_back(item.toString());
    return out;
}

// Dialogs that answer folder choices from a queue (empty: cancelled) and keep every
// message they were asked to show.
class ScriptedDialogs : public vorn::Dialogs {
public:
    std::deque<std::optional<std::string>> chosenPaths;
    std::vector<std::string> messages;

    ScriptedDialogs() { vorn::setDialogs(this); }
    ~ScriptedDialogs() override { vorn::setDialogs(nullptr); }

    void inform(QWidget*, const std::string& message, const std::string&) override { messages.push_back(message); }
    int ask(QWidget*, const Question& q) override { return q.cancelButton; }
    Choice askToSaveChanges(QWidget*, const std::string&) override { return Choice::Cancel; }
    std::optional<std::string> chooseOpenPath(QWidget*, const std::string&, const std::vector<std::string>&,
                                              bool) override
    {
        if (chosenPaths.empty()) return std::nullopt;
        auto next = chosenPaths.front();
        chosenPaths.pop_front();
        return next;
    }
    std::optional<std::string> chooseSavePath(QWidget*, const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

struct Project {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    ElementPtr root, target, folder, shapes, circle, square;

    Project()
    {
        doc->projectSaveType = "xml";
        root = element("Project", "Project");
        doc->addChildElementPrimitive(root);
        target = element("Demo", "target");
        root->addChildElementPrimitive(target);
        shapes = element("Shapes", "class");
        root->addChildElementPrimitive(shapes);
        circle = element("Circle", "class");
        shapes->addChildElementPrimitive(circle);
        folder = element("Art", "folder");
        root->addChildElementPrimitive(folder);
        square = element("Square", "class");
        folder->addChildElementPrimitive(square);
        doc->recordUndoRedo = true;
    }
    ~Project() { VornDocCore::resetFrameworkCatalogue(); }

    ElementPtr element(const std::string& name, const std::string& type)
    {
        auto e = doc->newElement();
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        return e;
    }

    std::int32_t undoSteps() const { return doc->undoStack().count(); }

    // A framework document in the catalogue, as a loaded bundle would give it.
    void addCatalogueFramework(const std::string& name, const std::string& path)
    {
        auto framework = std::make_shared<Document>();
        auto frameworkRoot = framework->newElement();
        frameworkRoot->setAttributeValuePrimitive("name", Variant(name));
        frameworkRoot->setAttributeValuePrimitive("frameworkPath", Variant(path));
        framework->addChildElementPrimitive(frameworkRoot);
        VornDocCore::frameworks->append(Variant(framework));
    }
};

}  // namespace settings_test
