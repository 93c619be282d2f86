/*
 * Reads framework descriptions into documents, collects them in one shared list and answers
 * lookups on that list. loadAFrameworkOrSDK chooses a loader by extension; a folder or an SDK
 * passes its children back to it, so SDKs can nest. A loader fills its document first, then
 * appends it and calls noteTreeChanged, so a load given up halfway leaves the list as it was. The
 * header cache and the project opener are consulted at the moment of a load, so they have to be
 * set before it.
 */
#include "document/framework_catalogue.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "document/bridge_support_importer.h"
#include "document/objc_header_importer.h"
#include "document/project_package.h"
#include "document/sdk_catalogue.h"
#include "foundation/ci_text.h"
#include "foundation/folder_item_extends.h"
#include "model/document.h"
#include "model/element.h"
#include "model/name_lookup.h"
#include "model/super_class_association.h"

namespace VornDocCore {

using vorn::equalsIgnoreCase;
using vorn::FileItem;
using vorn::Variant;

VornAppCore::VornArrayPtr frameworks = std::make_shared<VornAppCore::VornArray>();
std::shared_ptr<Document> primitiveFramework;

namespace {

FrameworkHeaderCache* headerCache = nullptr;

// Held inside a function so that it is built at first use, whichever static initialiser asks
// first. The reference lets setFrameworkProjectOpener assign through it.
FrameworkProjectOpener& projectOpener()
{
    static FrameworkProjectOpener opener;
    return opener;
}

std::shared_ptr<Document> openFrameworkProject(const std::filesystem::path& package)
{
    // An opener that is set replaces the default entirely: its nullptr is passed on, with no
    // second try through loadProject.
    if (projectOpener()) return projectOpener()(package);
    auto document = std::make_shared<Document>();
    if (!loadProject(*document, package)) return nullptr;
    return document;
}

void report(VornAppCore::StatusResponder* sink, const std::string& message)
{
    if (sink) sink->statusUpdated("", message, -1, -1);
}

// The absolute path with "." and ".." and a trailing separator taken out, so that
// "Foo.framework/" and "./Foo.framework" name the same bundle.
std::string comparablePath(const std::filesystem::path& p)
{
    // lexically_normal works on the text alone and keeps a trailing separator:
    // "/a/./Foo.framework/" becomes "/a/Foo.framework/", and the loop below takes off the last
    // "/". The size test there leaves the root "/" whole.
    std::filesystem::path normal = std::filesystem::path(FileItem(p).absolutePath()).lexically_normal();
    std::string text = normal.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The bundle's resources folder: "Resources", else "Versions/Current/Resources".
FileItem resourcesOf(const FileItem& bundle)
{
    // The answer may name a folder that does not exist, so the caller has to test it. Without a
    // usable "Versions/Current", the missing top-level "Resources" is returned.
    FileItem resources = bundle.child("Resources");
    if (resources.exists()) return resources;
    FileItem versions = bundle.child("Versions");
    if (!versions.exists()) return resources;
    FileItem current = versions.child("Current");
    if (!current.exists()) return resources;
    return current.child("Resources");
}

void loadFrameworkProject(const FileItem& item, VornAppCore::StatusResponder* sink)
{
    report(sink, "Loading Framework: " + item.name());
    auto document = openFrameworkProject(item.path());
    if (!document) return;
    frameworks->append(Variant(document));
        noteTreeChanged();
    primitiveFramework = document;
}

void loadBridgeSupportFile(const FileItem& item, VornAppCore::StatusResponder* sink)
{
    report(sink, "Loading Framework: " + item.name());
    auto document = std::make_shared<Document>();
    document->projectSaveType = "BridgeSupport";
    // Has to be set before the import, which drops its change marks at the end only for a document
    // that is not saveable.
    document->saveable = false;
    // Must come before the import, which refuses a document that has no root.
    setupNewFrameworkDocument(*document);
    if (!isFrameworkLoaded(item)) {
        BridgeSupport::ignoreClasses = false;
        if (!BridgeSupport::importBridgeSupport(item, *document, sink, false)) return;
    }
    document->root()->setAttributeValue("frameworkType", Variant("ObjC"));
    frameworks->append(Variant(document));
        noteTreeChanged();
}

void loadFrameworkBundle(const FileItem& item, VornAppCore::StatusResponder* sink)
{
    report(sink, "Loading Framework: " + item.name());
    if (!isFrameworkLoaded(item)) {
        auto document = ObjectiveCFileImporter::importFrameworkHeaders(item, sink, headerCache);
        // isFrameworkLoaded compares this path; without it the same bundle would be read and
        // listed again.
        document->file = item.path();
        document->projectSaveType = "xml";
        const std::string name = FolderItemExtends::nameWithOutExtension(item);
        ElementPtr root = document->root();
        root->setAttributeValuePrimitive("name", Variant(name));
        root->architecturesForEditing()->append(Variant("all"));
        root->platformsForEditing()->append(Variant("all"));
        root->setAttributeValue("scope", Variant("g"));
        root->setAttributeValue("frameworkPath", Variant(shellPath(item.path())));
        root->setAttributeValue("frameworkType", Variant("ObjC"));

        const FileItem resources = resourcesOf(item);
        if (resources.exists()) {
            const FileItem bridgeSupport = resources.child("BridgeSupport");
            if (bridgeSupport.exists()) {
                const FileItem full = bridgeSupport.child(name + "Full.bridgesupport");
                if (full.exists()) {
                    BridgeSupport::ignoreClasses = false;
                    // skipInfo is true because the root is already described. For "Foo.framework"
                    // the file is "FooFull.bridgesupport", and a full import would rename the root
                    // "FooFull" and empty its frameworkPath. The result is not looked at: if the
                    // description cannot be read, the bundle is still listed with what its headers
                    // gave.
                    BridgeSupport::importBridgeSupport(full, *document, sink, true);
                }
            }
        }
        frameworks->append(Variant(document));
        noteTreeChanged();
    }
    report(sink, "Done.");
}

// The SDK folders being loaded, by real path: an SDK whose frameworks folder leads
// back into itself (a link) is entered once, not once per level of the path.
std::vector<std::filesystem::path>& sdksBeingLoaded()
{
    static std::vector<std::filesystem::path> folders;
    return folders;
}

void loadSDKFolder(const FileItem& item, VornAppCore::StatusResponder* sink)
{
    report(sink, "Loading Framework: " + item.name());
    FileItem folder = item;
    // If any step of System/Library/Frameworks is missing, nothing is loaded.
    for (const char* step : {"System", "Library", "Frameworks"}) {
        folder = folder.child(step);
        if (!folder.exists()) return;
    }
    std::error_code ec;
    // canonical follows links, so one SDK reached by two different paths compares equal. A path it
    // cannot resolve is not entered, as it could not be recognised again.
    const std::filesystem::path real = std::filesystem::canonical(item.path(), ec);
    auto& active = sdksBeingLoaded();
    if (ec || std::find(active.begin(), active.end(), real) != active.end()) return;
    active.push_back(real);
    // Takes the folder off on every way out, exceptions included. Nested SDKs push and pop in
    // strict order, so the last entry is this call's own.
    struct Leave {
        std::vector<std::filesystem::path>& active;
        ~Leave() { active.pop_back(); }
    } leave{active};
    for (const FileItem& entry : folder.resolved().children())
        if (!isFrameworkLoaded(entry)) loadAFrameworkOrSDK(entry, sink);
}

}  // namespace

void resetFrameworkCatalogue()
{
    // A new list rather than an emptied one: whoever still holds the old pointer keeps the old
    // entries.
    frameworks = std::make_shared<VornAppCore::VornArray>();
    primitiveFramework.reset();
    noteTreeChanged();
}

void setFrameworkHeaderCache(FrameworkHeaderCache* cache) { headerCache = cache; }

FrameworkHeaderCache* frameworkHeaderCache() { return headerCache; }

// An empty function brings back the default, since openFrameworkProject tests the opener before
// calling it.
void setFrameworkProjectOpener(FrameworkProjectOpener opener) { projectOpener() = std::move(opener); }

void loadFrameworks(const FileItem& folder, VornAppCore::StatusResponder* sink)
{
    for (const FileItem& item : folder.resolved().children()) loadAFrameworkOrSDK(item, sink);
}

void loadAFrameworkOrSDK(const FileItem& item, VornAppCore::StatusResponder* sink)
{
    const std::string extension = FolderItemExtends::Extension(item);
    if (equalsIgnoreCase(extension, "vornproject"))
        loadFrameworkProject(item, sink);
    else if (equalsIgnoreCase(extension, "BridgeSupport"))
        loadBridgeSupportFile(item, sink);
    else if (equalsIgnoreCase(extension, "framework"))
        loadFrameworkBundle(item, sink);
    else if (equalsIgnoreCase(extension, "sdk"))
        loadSDKFolder(item, sink);
}

bool isFrameworkLoaded(const FileItem& item)
{
    // Worked out once, while the path of each listed document is normalised anew on every call.
    const std::string wanted = comparablePath(item.path());
    for (const Variant& entry : *frameworks) {
        auto document = entry.as<Document>();
        if (!document || document->file.empty()) continue;
        if (equalsIgnoreCase(comparablePath(document->file), wanted)) return true;
    }
    return false;
}

void importFramework(Document& document, const std::string& name)
{
    for (const Variant& entry : *frameworks) {
        auto framework = entry.as<Document>();
        // A document can itself be in the catalogue; it is skipped so that its registry is not
        // merged into itself. The loop does not stop at the first match, as several frameworks may
        // share a name.
        if (!framework || framework.get() == &document) continue;
        ElementPtr root = framework->root();
        if (root && equalsIgnoreCase(root->name(), name))
            document.elementsByID->addValuesFrom(*framework->elementsByID);
    }
}

void setupNewFrameworkDocument(Document& document) { setupNewAsDocument(document); }

void installFrameworkCatalogue()
{
    // The functions read the globals at each call, so the model sees the list that a reset puts in
    // place and a primitive framework loaded later. Handing over the pointers themselves would tie
    // it to the present ones.
    setFrameworkCatalogueAccess({[] { return frameworks; }, [] { return primitiveFramework; }});
    Document::setFrameworkLoader([](const std::filesystem::path& bundle, VornAppCore::StatusResponder& sink) {
        loadAFrameworkOrSDK(FileItem(bundle), &sink);
    });
}

}  // namespace VornDocCore
