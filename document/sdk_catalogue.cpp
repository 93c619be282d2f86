/*
 * Keeps the list of SDK dictionaries in one shared array and answers lookups by walking it from
 * the front, so the first match in scan order wins. A scan must come before the lookups and before
 * a new project is given its frameworks, since both read only what is already listed. Paths are
 * stored and compared in shell form, and turned back before they are used on disk.
 */
#include "document/sdk_catalogue.h"

#include <cstring>

#include "document/property_list.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"

namespace VornDocCore {

using vorn::FileItem;
using vorn::Variant;

// Starts as an empty array, not null, because the loops below dereference it without a test.
VornAppCore::VornArrayPtr SDKes = std::make_shared<VornAppCore::VornArray>();

// Puts a new array in place instead of emptying the old one, so a holder of the old pointer keeps
// its entries.
void resetSDKCatalogue() { SDKes = std::make_shared<VornAppCore::VornArray>(); }

std::string shellPath(const std::filesystem::path& path)
{
    static constexpr const char* special = " \t\\'\"()&;|<>*?[]$`!#{}~";
    const std::string text = path.string();
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (std::strchr(special, c) && c != '\0') out += '\\';
        out += c;
    }
    return out;
}

void loadSDKInformation(const std::optional<FileItem>& folder)
{
    if (!folder || !folder->exists()) {
        std::string message = "File Missing. You may need to reinstall Vorn Project or Apple's Developer Tools";
        if (folder) message += "\n" + folder->path().string();
        vorn::userNotifier().showMessage(message);
        return;
    }
    for (const FileItem& item : folder->resolved().children()) {
        // The children come from the resolved folder, but the path is built on the folder as
        // given, so an SDK reached through a link is listed under the link's path.
        const std::string path = shellPath(folder->path() / item.name());
        // Tested before the plist is read, so scanning a folder again neither parses nor appends a
        // listed SDK twice.
        if (isSDKLoaded(path)) continue;
        const FileItem plist = item.child("SDKSettings.plist");
        if (!plist.exists()) {
            // Only a folder that calls itself an SDK is expected to describe itself;
            // plain files and other folders beside the SDKs are none of the scan's business.
            if (item.resolved().isFolder() && vorn::equalsIgnoreCase(FolderItemExtends::Extension(item), "sdk"))
                vorn::userNotifier().showMessage("The SDK settings file \"" + plist.path().string() +
                                                 "\" is missing; that SDK was not loaded.");
            continue;
        }
        std::string error;
        vorn::DictionaryPtr sdk = readPropertyListFile(plist.path(), &error);
        if (!sdk) {
            if (!error.empty()) vorn::userNotifier().showMessage(error);
            continue;
        }
        // Set before the append, since isSDKLoaded and standardFrameworksFolder find the entry by
        // this value.
        sdk->setValue(Variant("path"), Variant(path));
        SDKes->append(Variant(sdk));
    }
}

bool isSDKLoaded(const std::string& path)
{
    for (const Variant& entry : *SDKes)
        if (auto sdk = entry.as<vorn::Dictionary>())
            if (vorn::equalsIgnoreCase(sdk->value(Variant("path")).toString(), path)) return true;
    return false;
}

// With an empty value, the first SDK that lacks the key matches.
vorn::DictionaryPtr getSDKWithAttValue(const std::string& key, const std::string& value)
{
    for (const Variant& entry : *SDKes)
        if (auto sdk = entry.as<vorn::Dictionary>())
            if (vorn::equalsIgnoreCase(sdk->value(Variant(key)).toString(), value)) return sdk;
    return nullptr;
}

std::filesystem::path standardFrameworksFolder()
{
    for (const Variant& entry : *SDKes)
        if (auto sdk = entry.as<vorn::Dictionary>()) {
            const std::filesystem::path folder =
                fromShellForm(sdk->value(Variant("path")).toString()) / "System" / "Library" / "Frameworks";
            // With an error code the tests do not throw: a folder that cannot be examined counts
            // as absent and the search goes on.
            std::error_code ec;
            if (std::filesystem::is_directory(folder / "Foundation.framework", ec) &&
                std::filesystem::is_directory(folder / "AppKit.framework", ec))
                return folder;
        }
    return {};
}

void importStandardFrameworks(Document& document)
{
    const ElementPtr root = document.root();
    const std::filesystem::path folder = standardFrameworksFolder();
    // Leaves before any attribute is set, so without a suitable SDK the platform and architecture
    // stay untouched too.
    if (!root || folder.empty()) return;
    // Makes a new array at each call, so "frameworks" and "includedFrameworks" are not handed the
    // same one.
    auto list = [](std::initializer_list<std::string> items) {
        auto made = std::make_shared<VornAppCore::VornArray>();
        for (const std::string& item : items) made->append(Variant(item));
        return Variant(made);
    };
    const std::string foundation = shellPath(folder / "Foundation.framework");
    const std::string appKit = shellPath(folder / "AppKit.framework");
    root->setAttributeValuePrimitive("platforms", list({"Mac OS X"}));
    root->setAttributeValuePrimitive("architectures", list({"all"}));
    root->setAttributeValuePrimitive("frameworks", list({foundation, appKit}));
    root->setAttributeValuePrimitive("includedFrameworks", list({foundation, appKit}));
}

}  // namespace VornDocCore
