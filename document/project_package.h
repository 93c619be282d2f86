#pragma once

// A project on disk: a package folder (named "….vornproject" by the commands)
// holding "Contents" / "PkgInfo", the folder "fileStores" and one store file:
// "database.db" (SQLite), "database.xml", "database.vbf" or "database.vdf". Loading
// takes the first of these that exists; saving writes the one of the document's
// projectSaveType and leaves the others alone.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "document/store_import.h"
#include "foundation/variant.h"
#include "model/model_fwd.h"
#include "model/store_file_identity.h"

namespace VornDocCore {

// The store files a package may hold, in the order loading looks for them.
inline constexpr std::array<const char*, 4> storeFileNames{"database.db", "database.xml", "database.vbf",
                                                           "database.vdf"};
// The store file a project of saveType is written to; nullptr for a type no writer knows.
const char* storeFileName(const std::string& saveType);

// Readers and writers of the XML and binary stores, installed by their layers.
// A reader is given the store's bytes, which the loader read once, and the file they
// came from, to name in messages. It tells nobody: it answers whether the project
// could be opened and what was wrong with the file, and the loader tells the user. A
// writer answers false when the store could not be written, and otherwise records in
// written the file it put in place, holding the bytes it made.
using StoreReader = std::function<StoreImportResult(Document&, const std::filesystem::path&, std::string_view bytes)>;
using StoreWriter = std::function<bool(Document&, const std::filesystem::path&, StoreFileIdentity* written)>;
struct PackageStoreFormats {
    StoreReader readXML;
    StoreWriter writeXML;
    StoreReader readBinary;
    StoreWriter writeBinary;
};
PackageStoreFormats& packageStoreFormats();

// Binds the document to the package and reads it. False when the store could not
// be opened (the user has been told; the document is then not saveable, so the
// damaged file is never written over). A store file that opens with damage inside
// is first copied, byte for byte, to "<store name>.damaged" (or "….damaged-2", …)
// beside it, since the next save writes only what could be read; when no copy can
// be made the document is not saveable. The user is told either way.
bool loadProject(Document& document, const std::filesystem::path& package);
// Writes the package in the store of projectSaveType. False when nothing or not
// everything was written (the user has been told; the project stays dirty).
bool saveProject(Document& document);
// Where a document stands: its package, the store file it last read or wrote, whether
// it may be saved, and the lock of its package (kept alive while this is held). A save
// into a new or remade package that fails puts the document back where it stood.
struct PackageBinding {
    std::filesystem::path file;
    StoreFileIdentity storeFile;
    std::string readOnlyReason;
    bool saveable = true;
    std::shared_ptr<vorn::Object> lock;

    static PackageBinding of(const Document& document);
    void restore(Document& document) const;
};
// Makes the package folder, a new project in it, saves it and reports it loaded. setUp,
// when given, fills the new project quietly before the first save.
bool createNewDocumentAt(Document& document, const std::filesystem::path& package,
                         const std::function<void(Document&)>& setUp = {});
// Gives an empty document its id and its project root "Project".
void setupNewAsDocument(Document& document);
// Where a document without a package is saved; empty (the default) cancels.
void setSaveLocationChooser(std::function<std::filesystem::path()> chooser);
// Asks the chooser for a place; empty when there is none or the user cancelled.
std::filesystem::path chooseSaveLocation();

}  // namespace VornDocCore
