#include "document/project_package.h"
#include "document/binary_project_reader.h"
#include "document/framework_catalogue.h"
#include "document/xml_project_reader.h"

#include <unistd.h>

#include "foundation/atomic_file.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/binary_store.h"
#include "model/file_store.h"
#include "model/sqlite_store.h"
#include "model/value_text_evaluator.h"
#include "model/value_text_writer.h"
#include "model/xml_store.h"

namespace VornDocCore {

namespace {

using vorn::equalsIgnoreCase;
using vorn::FileItem;

std::function<std::filesystem::path()>& saveLocationChooser()
{
    static std::function<std::filesystem::path()> chooser;
    return chooser;
}

bool isLocked(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::exists(p, ec) && ::access(p.c_str(), W_OK) != 0;
}

// Flags that every load sets on its way out, whichever store it read.
struct LoadingFlags {
    Document& d;
    ~LoadingFlags()
    {
        d.disableSigChange = false;
        d.disableDocumentChanged = false;
    }
};

bool readValueTextStore(Document& document, const FileItem& item)
{
    std::string error;
    auto text = item.readAll(&error);
    if (!text) {
        vorn::userNotifier().showMessage("Could not read \"" + item.path().string() + "\": " + error);
        return false;
    }
    ValueTextReading reading = readValueText(*text, std::static_pointer_cast<Document>(document.selfAsWeakRef().lock()));
    if (!reading.ok)
        vorn::userNotifier().showMessage("The project store \"" + item.path().string() + "\" is damaged: " +
                                         reading.message);
    if (auto root = reading.value.as<Element>()) document.addChildElementPrimitive(root);
    return true;
}

bool writeValueTextStore(Document& document, const std::filesystem::path& target)
{
    FileBuilderUnit writer;
    if (auto root = document.root()) writer.writeElementStructure(root);
    std::string error;
    if (!vorn::writeFileAtomically(target, writer.stringStream, &error)) {
        vorn::userNotifier().showMessage(error);
        return false;
    }
    return true;
}

}  // namespace

PackageStoreFormats& packageStoreFormats()
{
    static PackageStoreFormats formats{readXMLStore, writeXMLStore, readBinaryStore, writeBinaryStore};
    return formats;
}

void setSaveLocationChooser(std::function<std::filesystem::path()> chooser)
{
    saveLocationChooser() = std::move(chooser);
}

bool loadProject(Document& document, const std::filesystem::path& package)
{
    document.file = package;
    document.disableDocumentChanged = true;
    document.recordUndoRedo = false;
    if (!equalsIgnoreCase(document.tag, "vornProjectRoot_")) {
        document.setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
        document.tag = "vornProjectRoot_";
    }
    const FileItem folder(package);
    if (folder.isFolder()) {
        LoadingFlags flags{document};
        const FileItem db = folder.child("database.db");
        const FileItem xml = folder.child("database.xml");
        const FileItem vbf = folder.child("database.vbf");
        const FileItem vdf = folder.child("database.vdf");
        if (db.exists()) {
            document.projectSaveType = "database";
            std::string error;
            auto store = SqliteStore::open(db.path(), false, error);
            if (!store) {
                vorn::userNotifier().showMessage(
                    "Error. Could not connect to the database file. This Project Can Not Be Oprened.\n" + error);
                // Nothing may be written over what could not be read.
                document.saveable = false;
                return false;
            }
            document.masterDatabase = store;
            document.isInDatabase = true;
            document.value()->isInDatabase = true;
        } else if (xml.exists() || vbf.exists()) {
            const bool isXML = xml.exists();
            document.disableSigChange = true;
            document.projectSaveType = isXML ? "xml" : "XML";
            auto& reader = isXML ? packageStoreFormats().readXML : packageStoreFormats().readBinary;
            if (!reader) {
                vorn::userNotifier().showMessage("The project store \"" + (isXML ? xml : vbf).path().string() +
                                                 "\" cannot be read by this build.");
                document.saveable = false;
                return false;
            }
            if (!reader(document, (isXML ? xml : vbf).path())) {
                document.saveable = false;
                return false;
            }
            if (isXML) document.recordUndoRedo = true;
        } else if (vdf.exists()) {
            document.disableSigChange = true;
            document.projectSaveType = "vornDocumentFormat";
            if (!readValueTextStore(document, vdf)) {
                document.saveable = false;
                return false;
            }
        }
    }
    document.hasFileStoreFolder = packageHasFileStoreFolder(package);
    document.loadElements();
    document.loadAttributes();
    document.attributesLoaded = true;
    document.invoke_documentLoaded();
    document.disableDocumentChanged = false;
    document.recordUndoRedo = true;
    return true;
}

bool saveProject(Document& document)
{
    if (document.file.empty()) {
        std::filesystem::path chosen;
        if (saveLocationChooser()) chosen = saveLocationChooser()();
        if (chosen.empty()) return false;
        document.file = chosen;
    }
    if (isLocked(document.file) || !document.saveable) {
        vorn::userNotifier().showMessage("Could not save this document because it is locked.");
        return false;
    }
    const FileItem folder(document.file);
    const bool isPackage = folder.isFolder();
    if (isPackage) {
        const FileItem contents = folder.child("Contents");
        std::string error;
        if (!contents.createAsFolder(&error) ||
            !vorn::writeFileAtomically(contents.child("PkgInfo").path(), "????????", &error) ||
            !folder.child("fileStores").createAsFolder(&error)) {
            vorn::userNotifier().showMessage("Could not save the project \"" + folder.path().string() + "\": " + error);
            return false;
        }
    }
    const std::string& type = document.projectSaveType;
    const bool toSQLite = type.empty() || equalsIgnoreCase(type, "database");
    // A project read lazily from SQLite and now written to another store comes
    // into memory whole first: the other writers write only what is in memory.
    if (!toSQLite && document.masterDatabase) {
        const std::string saveType = type;
        document.projectSaveType = "database";
        document.loadAllDescendants();
        document.projectSaveType = saveType;
    }
    struct Saving {
        Document& d;
        explicit Saving(Document& doc) : d(doc) { d.saving = true; }
        ~Saving() { d.saving = false; }
    } saving(document);

    auto target = [&](const char* name) { return isPackage ? folder.child(name).path() : document.file; };
    bool ok = true;
    if (toSQLite) {
        if (!SqliteStore::of(document)) {
            std::string error;
            auto store = SqliteStore::open(target("database.db"), true, error);
            if (!store) {
                vorn::userNotifier().showMessage(
                    "Error. Could not save this project becasue the database could not be created.\n" + error);
                return false;
            }
            document.masterDatabase = store;
        }
        ok = SqliteStore::of(document)->saveDocument(document);
    } else if (equalsIgnoreCase(type, "xml")) {
        auto& writer = packageStoreFormats().writeXML;
        ok = writer && writer(document, target("database.xml"));
    } else if (equalsIgnoreCase(type, "vornDocumentFormat")) {
        ok = writeValueTextStore(document, target("database.vdf"));
    } else if (equalsIgnoreCase(type, "VornBinaryFormat")) {
        auto& writer = packageStoreFormats().writeBinary;
        ok = writer && writer(document, target("database.vbf"));
    }
    if (ok) document.hasFileStoreFolder = packageHasFileStoreFolder(document.file);
    return ok;
}

void setupNewAsDocument(Document& document)
{
    // Every project knows the primitive framework's elements by id, except the
    // package of that framework itself.
    if (document.file.empty() ||
        !equalsIgnoreCase(document.file.filename().string(), primitiveFrameworkPackageName))
        importFramework(document, primitiveFrameworkName);
    document.setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
    document.tag = "vornProjectRoot_";
    document.attributesLoaded = true;
    auto root = document.newElement();
    document.addChildElement(root, true);
    root->setAttributeValuePrimitive("name", Variant("Project"));
    root->setAttributeValuePrimitive("type", Variant("Project"));
}

bool createNewDocumentAt(Document& document, const std::filesystem::path& package)
{
    std::string error;
    if (!FileItem(package).createAsFolder(&error)) {
        vorn::userNotifier().showMessage("Could not make the project \"" + package.string() + "\": " + error);
        return false;
    }
    document.file = package;
    document.attributesLoaded = true;
    setupNewAsDocument(document);
    const bool ok = saveProject(document);
    document.elementsLoaded = true;
    document.attributesLoaded = true;
    document.invoke_documentLoaded();
    return ok;
}

}  // namespace VornDocCore
