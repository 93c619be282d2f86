#pragma once

// The shipped "Cocoa Application" template opened as Vorn opens a new project: the
// catalogue holds the primitive framework and the Developer folder's SDK, and a copy of
// the template made by the build is loaded. Its MainWindow is framed by "setFrame" alone
// and its content view, "mainView", has no value setters of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/developer_root.h"
#include "tests/foundation/temp_folder.h"

namespace designer_test {

struct CocoaApplicationTemplate {
    vorn_test::TempFolder scratch;
    std::shared_ptr<VornDocCore::Document> project = std::make_shared<VornDocCore::Document>();
    VornDocCore::ElementPtr mainWindow, mainView, target;

    CocoaApplicationTemplate()
    {
        namespace fs = std::filesystem;
        vorn::setDeveloperRoot(VORN_BUILT_DEVELOPER_FOLDER);
        VornDocCore::installFrameworkCatalogue();
        VornDocCore::loadAFrameworkOrSDK(
            vorn::FileItem(fs::path(VORN_SOURCE_DIR) / "resources/frameworks/Vorn Primitive Framework.vornproject"), nullptr);
        VornDocCore::loadSDKInformation(vorn::FileItem(fs::path(VORN_BUILT_DEVELOPER_FOLDER) / "SDKs"));
        const std::string name = "Cocoa Application.vornproject";
        EXPECT_TRUE(FolderItemExtends::CopyFileorFolderWithName(vorn::FileItem(fs::path(VORN_TEMPLATES_DIR) / name),
                                                                vorn::FileItem(scratch.path), name));
        EXPECT_TRUE(VornDocCore::loadProject(*project, scratch.path / name));
        const auto root = project->root();
        for (std::int32_t i = 0; root && i < root->childElementCount(); ++i) {
            const auto child = root->childElement(i);
            if (vorn::equalsIgnoreCase(child->type(), "target") && !target) target = child;
            if (child->name() == "MainWindow") mainWindow = child;
        }
        if (target) project->setActiveTarget(target);
        for (std::int32_t i = 0; mainWindow && i < mainWindow->childElementCount(); ++i)
            if (mainWindow->childElement(i)->name() == "mainView") mainView = mainWindow->childElement(i);
        project->recordUndoRedo = true;
    }
    ~CocoaApplicationTemplate()
    {
        VornDocCore::resetFrameworkCatalogue();
        VornDocCore::resetSDKCatalogue();
        vorn::setDeveloperRoot({});
    }
};

}  // namespace designer_test
