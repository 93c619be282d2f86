#pragma once

// The framework catalogue: every framework description Vorn has loaded, each held as
// a document whose project root stands for the framework. Filled at start-up from the
// "Frameworks" folders and later when a project imports a framework bundle. Four kinds
// of description are read, by extension: framework projects (".vornproject"),
// BridgeSupport files, framework bundles (their headers, and their full BridgeSupport
// description when they have one) and SDK folders (the bundles inside them).
//
// The framework project loaded last is the primitive framework, whose root's
// "eleTypeStruct" members give every element kind its standard children
// (getElementTypeStructure, model/inheritance.h).

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "foundation/vorn_array.h"
#include "model/model_fwd.h"

namespace VornDocCore {

class FrameworkHeaderCache;

// The name of the primitive framework's root, and of its package.
inline constexpr const char* primitiveFrameworkName = "VornPrimitiveFramework";
inline constexpr const char* primitiveFrameworkPackageName = "Vorn Primitive Framework.vornproject";

// Every framework document, in load order; only appended to.
extern VornAppCore::VornArrayPtr frameworks;
// The framework project loaded last, or nullptr.
extern std::shared_ptr<Document> primitiveFramework;
// Empties the catalogue (and forgets the primitive framework): tests and quit.
void resetFrameworkCatalogue();

// Loads every item of folder, in name order.
void loadFrameworks(const vorn::FileItem& folder, VornAppCore::StatusResponder* sink);
// Loads one framework project, BridgeSupport file, framework bundle or SDK folder;
// any other item is passed over. A bundle already loaded is not read again.
void loadAFrameworkOrSDK(const vorn::FileItem& item, VornAppCore::StatusResponder* sink);
// Whether a document of the catalogue stands for item (same absolute path, ignoring
// letter case). Documents read from BridgeSupport files have no file and never match.
bool isFrameworkLoaded(const vorn::FileItem& item);
// Merges into document's registry the registry of every loaded framework whose root
// is named name (ignoring case), later ones winning for equal ids.
void importFramework(Document& document, const std::string& name);

// The cache through which framework bundles' headers are read (not owned), or nullptr:
// then every header is read. The application keeps one beside its preferences.
void setFrameworkHeaderCache(FrameworkHeaderCache* cache);
FrameworkHeaderCache* frameworkHeaderCache();

// How a framework project is opened: the application opens it in a hidden project
// window and answers that window's document. The default loads it into a document of
// its own. nullptr means the project could not be opened (the user has been told).
using FrameworkProjectOpener = std::function<std::shared_ptr<Document>(const std::filesystem::path&)>;
void setFrameworkProjectOpener(FrameworkProjectOpener opener);

// Sets up a new document the way every framework and project document starts: it
// takes over the primitive framework's registry (unless the document is that
// package itself), then gets its id and its project root "Project".
void setupNewFrameworkDocument(Document& document);

// Makes the catalogue the one the model sees (name lookup, the element kinds' type
// structures) and lets documents load the framework bundles their projects import
// through it. Called once at start-up.
void installFrameworkCatalogue();

}  // namespace VornDocCore
