#include "document/project_package.h"
#include "document/binary_project_reader.h"
#include "document/framework_catalogue.h"
#include "document/package_lock.h"
#include "document/save_guard.h"
#include "document/store_file_bytes.h"
#include "document/xml_project_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>

#include "foundation/atomic_file.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/large_memory.h"
#include "foundation/interfaces.h"
#include "foundation/string_operations.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/binary_store.h"
#include "model/file_store.h"
#include "model/element_tables.h"
#include "model/sqlite_store.h"
#include "model/store_file.h"
#include "model/value_text_evaluator.h"
#include "model/value_text_writer.h"
#include "model/xml_store.h"

namespace VornDocCore {

namespace {

// Whether the file at path is a plain file (not a link) holding exactly bytes.
bool holdsExactly(const std::filesystem::path& path, std::string_view bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return false;
    if (std::filesystem::file_size(path, ec) != bytes.size() || ec) return false;
    std::ifstream in(path, std::ios::binary);
    std::string held(bytes.size(), '\0');
    return in.read(held.data(), static_cast<std::streamsize>(held.size())) && held == bytes;
}

using vorn::equalsIgnoreCase;
using vorn::FileItem;

std::function<std::filesystem::path()>& saveLocationChooser()
{
    static std::function<std::filesystem::path()> chooser;
    return chooser;
}

bool isReadOnlyFile(const std::filesystem::path& p)
{
    std::error_code ec;
    const auto status = std::filesystem::status(p, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return false;
    using std::filesystem::perms;
    return (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none;
}

bool isLocked(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::exists(p, ec) && ::access(p.c_str(), W_OK) != 0;
}

// A save cut short leaves its temporary file beside the store (".database.xml.x1y2.tmp"),
// and a copy of an SQLite store made by an older Vorn its journal too
// (".database.db.x1y2.tmp-journal"); nothing else will remove them.
void removeLeftoverTemporaryFiles(const std::filesystem::path& package)
{
    std::error_code ec;
    for (const auto& folder : {package, package / "Contents"}) {
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            const bool ours = name.size() > 5 && (name.ends_with(".tmp") || name.ends_with(".tmp-journal")) &&
                              (name.starts_with(".database.") || name.starts_with(".PkgInfo."));
            std::error_code kind;
            if (ours && it->is_regular_file(kind)) std::filesystem::remove(it->path(), kind);
        }
        ec.clear();
    }
    removeLeftoverLockFiles(package);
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

// The value-text store is one element structure: the project root with everything
// below it. Text that gives no element is not a project.
StoreImportResult importValueTextStore(Document& document, const std::filesystem::path& file, std::string_view text)
{
    // A text editor may have put a byte-order mark before the text: it is no part of it.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    ValueTextReading reading = readValueText(text, std::static_pointer_cast<Document>(document.selfAsWeakRef().lock()));
    const std::string problem =
        reading.ok ? std::string() : std::string(StringOperations::withoutFinalFullStops(reading.message));
    auto root = reading.value.as<Element>();
    if (!root || root->tag.empty()) {
        StoreImportResult refused;
        refused.problem = "The project store \"" + file.string() + "\" holds no project tree" +
                          (problem.empty() ? std::string() : " (" + problem + ")") + ". Nothing was opened.";
        return refused;
    }
    document.addChildElementPrimitive(root);
    return storeOpened(document, file.string(), problem, problem.empty() ? 0 : 1);
}

// How many names a kept copy of a damaged store may try before giving up.
constexpr int maxDamagedCopies = 100;

std::filesystem::path damagedCopyName(const std::filesystem::path& store, int n)
{
    std::string name = store.filename().string() + ".damaged";
    if (n > 1) name += "-" + std::to_string(n);
    return store.parent_path() / name;
}

enum class NewFile { Written, Taken, Failed };

// Writes bytes into a file that must not exist yet; whatever is at that name stays.
NewFile writeNewFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        if (errno == EEXIST) return NewFile::Taken;
        error = std::strerror(errno);
        return NewFile::Failed;
    }
    int failure = 0;
    for (std::size_t done = 0; done < bytes.size() && !failure;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n >= 0)
            done += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            failure = errno;
    }
    if (!failure && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure) return NewFile::Written;
    error = std::strerror(failure);
    ::unlink(path.c_str());
    return NewFile::Failed;
}

// A plain file, not the store under another name, holding exactly bytes.
bool isSameCopy(const std::filesystem::path& candidate, const std::filesystem::path& store, const std::string& bytes)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(candidate, ec))) return false;
    if (std::filesystem::equivalent(candidate, store, ec) || ec) return false;
    if (std::filesystem::file_size(candidate, ec) != bytes.size() || ec) return false;
    auto held = FileItem(candidate).readAll();
    return held && *held == bytes;
}

struct KeptCopy {
    std::filesystem::path path;  // empty when no copy could be kept
    std::string error;
};

// Keeps the bytes of a damaged store (as read, by FileItem or through the store's own
// connection) beside it under a name no earlier copy has, so that the next save, which
// writes only what could be read, loses nothing. Opening the same damaged store again
// finds its earlier copy and makes no second one.
KeptCopy keepDamagedStore(const std::filesystem::path& store, const std::optional<std::string>& bytes,
                          const std::string& readError)
{
    KeptCopy kept;
    if (!bytes) {
        kept.error = readError;
        return kept;
    }
    std::string error;
    struct stat info {};
    const mode_t mode = ::stat(store.c_str(), &info) == 0 ? (info.st_mode & 0666) : 0666;
    for (int n = 1; n <= maxDamagedCopies; ++n) {
        const std::filesystem::path candidate = damagedCopyName(store, n);
        switch (writeNewFile(candidate, *bytes, mode, error)) {
        case NewFile::Written: kept.path = candidate; return kept;
        case NewFile::Failed:
            kept.error = "\"" + candidate.string() + "\" could not be written: " + error;
            return kept;
        case NewFile::Taken:
            if (isSameCopy(candidate, store, *bytes)) {
                kept.path = candidate;
                return kept;
            }
            break;
        }
    }
    kept.error = "the names \"" + damagedCopyName(store, 1).filename().string() + "\" to \"" +
                 damagedCopyName(store, maxDamagedCopies).filename().string() + "\" are all taken";
    return kept;
}

// Where the damaged file was kept, or why it could not be, as a sentence.
std::string keptCopyNote(const KeptCopy& kept)
{
    if (!kept.path.empty()) return " The damaged file is kept unchanged as \"" + kept.path.string() + "\".";
    return " The damaged file could not be kept beside it (" + kept.error + ").";
}

// A store file or package the system does not let Vorn read is said to be just that,
// not taken for a store that is missing or damaged. True when it was refused so.
bool refusedForPermission(Document& document, const std::filesystem::path& path, const char* what, int access)
{
    if (::access(path.c_str(), access) == 0 || errno != EACCES) return false;
    const std::string unreachable = whyUnreachable(path);
    vorn::userNotifier().showMessage(std::string("The project ") + what + " \"" + path.string() + "\" " +
                                     (unreachable.empty() ? std::string("cannot be read (permission denied)")
                                                          : "cannot be reached: " + unreachable) +
                                     ". Nothing was opened.");
    document.saveable = false;
    return true;
}

// The memory opening a store file takes at most, per byte of the file: its bytes, read
// whole, and the model built from them, which stays resident after the open at 1.9 times
// the bytes of an XML store, 2.5 times those of a binary one and 2.9 times those of a
// value text (the rows of resident memory after a fresh open in docs/performance.md).
std::uintmax_t memoryPerStoreByte(const std::filesystem::path& file)
{
    const std::string name = file.filename().string();
    if (equalsIgnoreCase(name, "database.vbf") || equalsIgnoreCase(name, "database.vdf")) return 4;
    return 3;
}

// Reads one store file and tells the user what was wrong with it. False when the
// project could not be opened; then, or when a damaged store could not be kept, the
// document is not saveable, so the file is never written over.
bool openStoreFile(Document& document, const std::filesystem::path& file, const StoreReader& reader)
{
    if (!reader) {
        vorn::userNotifier().showMessage("The project store \"" + file.string() + "\" cannot be read by this build.");
        document.saveable = false;
        return false;
    }
    if (refusedForPermission(document, file, "store", R_OK)) return false;
    // A pipe would block the read, a device never end it, and a file too large to
    // hold fill the memory: none of them is opened.
    if (const auto why = FileItem(file).unreadableReason()) {
        vorn::userNotifier().showMessage("The project store \"" + file.string() + "\" cannot be opened: " + *why +
                                         ". Nothing was opened.");
        document.saveable = false;
        return false;
    }
    // Under a memory group the system ends a process that takes more than the group
    // allows, with no word: the room is asked for first, and a store it cannot hold is
    // not opened.
    if (const auto room = vorn::memoryRoomLeft()) {
        const std::uintmax_t needed = FileItem(file).length() * memoryPerStoreByte(file);
        if (needed > *room) {
            constexpr double MB = 1 << 20;
            auto inMB = [](double bytes) {
                char text[32];
                std::snprintf(text, sizeof text, "%.1f", bytes / MB);
                return std::string(text);
            };
            vorn::userNotifier().showMessage(
                "The project store \"" + file.string() + "\" was not opened: Vorn judged the memory left too small "
                "for it. Opening it takes about " + inMB(static_cast<double>(needed)) + " MB, and about " +
                inMB(static_cast<double>(*room)) + " MB are left (memory and swap, as the system and this process's "
                "memory groups allow): " + inMB(static_cast<double>(needed - *room)) + " MB too few. Close other "
                "projects or programs and open it again.");
            document.saveable = false;
            return false;
        }
    }
    // What the reader is given is what the document records having read.
    document.storeFile = StoreFileIdentity::beforeReading(file);
    std::string error;
    const auto read = StoreFileBytes::read(file, error);
    if (!read) {
        vorn::userNotifier().showMessage("Could not read the project store \"" + file.string() + "\": " + error);
        document.saveable = false;
        return false;
    }
    const std::string_view bytes = read->bytes();
    const StoreImportResult result = reader(document, file, bytes);
    // Another program that wrote the file meanwhile may have left the reader half of
    // one version and half of another; a later save asks before it writes over it.
    // (Read into memory, never mapped, the bytes stay whole while the file shrinks.)
    // (A linked store is opened read-only; what its link's status says is no matter.)
    const std::string changedNote =
        document.storeFile.afterReading(bytes.size(), read->hash()) || FileItem(file).isAlias()
            ? std::string()
            : " The file was changed by another program while Vorn opened it, so what is shown may not be what "
              "it holds now; open the project again to read it as it is. A save asks before it writes over it.";
    if (!result.loaded) {
        vorn::userNotifier().showMessage((result.problem.empty()
                                              ? "The project store \"" + file.string() + "\" could not be read."
                                              : result.problem) +
                                         changedNote);
        document.saveable = false;
        return false;
    }
    if (result.problem.empty()) {
        if (!changedNote.empty())
            vorn::userNotifier().showMessage("The project store \"" + file.string() + "\" was opened." + changedNote);
        return true;
    }
    const KeptCopy kept = keepDamagedStore(file, std::string(bytes), {});
    std::string message = result.problem + keptCopyNote(kept) + changedNote;
    if (kept.path.empty()) {
        message += " This project cannot be saved: a save would write over it.";
        document.saveable = false;
    }
    vorn::userNotifier().showMessage(message);
    return true;
}

// The file among a store and the files SQLite keeps beside it that is a link, or
// empty. A link may lead anywhere, so nothing is ever written through it.
std::filesystem::path linkedStoreFile(const std::filesystem::path& store, bool sqlite)
{
    if (FileItem(store).isAlias()) return store;
    if (sqlite)
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            std::filesystem::path beside = store;
            beside += suffix;
            if (FileItem(beside).isAlias()) return beside;
        }
    return {};
}

std::string linkTarget(const std::filesystem::path& link)
{
    std::error_code ec;
    const auto target = std::filesystem::read_symlink(link, ec);
    return ec ? std::string("an unknown place") : "\"" + target.string() + "\"";
}

// A store read through a link is read only: the document is never saved over it.
void tellOpenedReadOnly(Document& document, const std::filesystem::path& link)
{
    document.saveable = false;
    vorn::userNotifier().showMessage("The project store file \"" + link.string() + "\" is a link to " +
                                     linkTarget(link) +
                                     ". Vorn never writes through a link in a project package, so this project "
                                     "is open read-only; put the file itself in the package to save it there.");
}

// A store beside which an item stands where SQLite keeps a file of its own is read
// alone, and never written: a save there could not be made whole.
void tellItemInTheWay(Document& document, const std::filesystem::path& store, const std::filesystem::path& item)
{
    document.saveable = false;
    document.readOnlyReason = "its item \"" + item.filename().string() +
                              "\" is in the way of a file SQLite keeps beside its store";
    vorn::userNotifier().showMessage(
        "The item \"" + item.string() + "\" is in the way: SQLite keeps a file of its own at that place beside the "
        "project store \"" + store.string() + "\", and that item is not one. The project is open read-only; use Save "
        "Elsewhere to keep your changes, or move that item away and open the project again.");
}

bool writeValueTextStore(Document& document, const std::filesystem::path& target, StoreFileIdentity* written)
{
    return writeStoreFile(target, [&](std::string& bytes, std::string* problem) {
        FileBuilderUnit writer;
        if (auto root = document.root()) writer.writeElementStructure(root);
        // A value the text cannot hold whole is not saved in part.
        if (!writer.problem().empty()) {
            *problem = writer.problem();
            return false;
        }
        bytes = std::move(writer.stringStream);
        return true;
    }, written);
}

}  // namespace

PackageStoreFormats& packageStoreFormats()
{
    static PackageStoreFormats formats{
        [](Document& document, const std::filesystem::path& file, std::string_view bytes) {
            return VornXMLProjectImporter::importXMLProjectText(bytes, file.string(), document);
        },
        writeXMLStore,
        [](Document& document, const std::filesystem::path& file, std::string_view bytes) {
            return importBinaryProjectBytes(bytes, file.string(), document);
        },
        writeBinaryStore};
    return formats;
}

void setSaveLocationChooser(std::function<std::filesystem::path()> chooser)
{
    saveLocationChooser() = std::move(chooser);
}

std::filesystem::path chooseSaveLocation()
{
    return saveLocationChooser() ? saveLocationChooser()() : std::filesystem::path();
}

namespace {

bool loadProjectFrom(Document& document, const std::filesystem::path& package)
{
    document.file = package;
    document.disableDocumentChanged = true;
    document.recordUndoRedo = false;
    if (!equalsIgnoreCase(document.tag, "vornProjectRoot_")) {
        document.setAttributeValuePrimitive("id", Variant("vornProjectRoot_"));
        document.tag = "vornProjectRoot_";
    }
    const FileItem folder(package);
    document.inPackageFolder = folder.isFolder();
    document.storeFile = {};
    if (const std::string unreachable = document.inPackageFolder ? std::string() : whyUnreachable(package);
        !unreachable.empty()) {
        LoadingFlags flags{document};
        vorn::userNotifier().showMessage("The project package \"" + package.string() + "\" cannot be reached: " +
                                         unreachable + ". Nothing was opened.");
        document.saveable = false;
        return false;
    }
    if (folder.isFolder()) {
        LoadingFlags flags{document};
        if (refusedForPermission(document, package, "package", R_OK | X_OK)) return false;
        const FileItem db = folder.child("database.db");
        const FileItem xml = folder.child("database.xml");
        const FileItem vbf = folder.child("database.vbf");
        const FileItem vdf = folder.child("database.vdf");
        // A package another Vorn holds may be in the middle of a save: the files it is
        // writing are no leftovers. (Makings beside it say themselves whether they go on.)
        if (document.readOnlyReason.empty()) removeLeftoverTemporaryFiles(package);
        // Makings cut short beside it are swept by an open for editing only: one that
        // merely reads the project takes nothing away.
        if (document.packageLock && document.readOnlyReason.empty()) removeLeftoverPackagesBeingMade(package);
        const bool otherStore = xml.exists() || vbf.exists() || vdf.exists();
        bool useDatabase = db.exists();
        if (useDatabase && refusedForPermission(document, db.path(), "store", R_OK)) return false;
        if (useDatabase) {
            const std::filesystem::path linked = linkedStoreFile(db.path(), true);
            const std::filesystem::path inTheWay = ProjectDatabase::itemInTheWayOf(db.path());
            std::string error;
            std::shared_ptr<SqliteStore> store =
                SqliteStore::open(db.path(), false, error, !linked.empty() || !inTheWay.empty());
            // A file that is no store may be what a first save cut short leaves: no store
            // at all yet.
            const bool empty = !store && ProjectDatabase::isUnfinishedFirstSave(db.path());
            if (!store && otherStore) {
                // A whole store of another kind stands beside it: that one is the project.
                vorn::userNotifier().showMessage("The file \"" + db.path().string() + "\" " +
                                                 (empty ? std::string("is empty") : "is not a project store") +
                                                 "; it was passed over and left as it is.");
                useDatabase = false;
            } else if (!store && empty) {
                store = SqliteStore::open(db.path(), true, error, !linked.empty());
                if (store)
                    vorn::userNotifier().showMessage("The project store \"" + db.path().string() +
                                                     "\" is empty (its first save was cut short); the project "
                                                     "opens as a new project.");
            }
            if (useDatabase && !store) {
                vorn::userNotifier().showMessage(
                    "Error. Could not connect to the database file. This Project Can Not Be Opened.\n" + error);
                // Nothing may be written over what could not be read.
                document.saveable = false;
                return false;
            }
            if (useDatabase) {
                document.projectSaveType = "database";
                document.masterDatabase = store;
                // The copy is read through the store's own connection: no other handle of
                // the file is opened while it is open. It is kept beside the file the
                // connection has then, wherever the project went since it opened.
                store->keepDamagedFile = [of = store.get()] {
                    std::string bytes;
                    std::string error;
                    const bool read = of->database().readWholeFile(bytes, error);
                    return keptCopyNote(keepDamagedStore(of->database().file(),
                                                         read ? std::optional<std::string>(std::move(bytes)) : std::nullopt,
                                                         error));
                };
                store->tellDamageFoundOnOpening();
                document.isInDatabase = !empty;
                document.value()->isInDatabase = !empty;
                if (empty) {
                    document.elementsLoaded = true;
                    setupNewAsDocument(document);
                }
                if (!linked.empty()) tellOpenedReadOnly(document, linked);
                else if (!inTheWay.empty()) tellItemInTheWay(document, db.path(), inTheWay);
            }
        }
        if (useDatabase) {
        } else if (xml.exists() || vbf.exists()) {
            const bool isXML = xml.exists();
            document.disableSigChange = true;
            document.projectSaveType = isXML ? "xml" : "XML";
            const auto& reader = isXML ? packageStoreFormats().readXML : packageStoreFormats().readBinary;
            if (!openStoreFile(document, (isXML ? xml : vbf).path(), reader)) return false;
            if (isXML) document.recordUndoRedo = true;
            // A binary store is saved as "database.xml" beside it, never through it.
            if (isXML && xml.isAlias()) tellOpenedReadOnly(document, xml.path());
        } else if (vdf.exists()) {
            document.disableSigChange = true;
            document.projectSaveType = "vornDocumentFormat";
            if (!openStoreFile(document, vdf.path(), importValueTextStore)) return false;
            if (vdf.isAlias()) tellOpenedReadOnly(document, vdf.path());
        }
    }
    document.hasFileStoreFolder = packageHasFileStoreFolder(package);
    document.loadElements();
    document.loadAttributes();
    document.attributesLoaded = true;
    document.forEachAttribute([&](const std::string& name, const Variant& value) {
        if (equalsIgnoreCase(name, partialProjectAttribute) && value.isText() && !value.text().empty())
            vorn::userNotifier().showMessage("The project \"" + package.filename().string() +
                                             "\" holds only part of a project. " + std::string(value.text()));
    });
    document.invoke_documentLoaded();
    document.disableDocumentChanged = false;
    document.recordUndoRedo = true;
    // What was opened is what the store holds.
    document.markSaved();
    return true;
}

}  // namespace

bool loadProject(Document& document, const std::filesystem::path& package)
{
    try {
        return loadProjectFrom(document, package);
    } catch (const std::bad_alloc&) {
        // What the reader made so far is let go with the document; Vorn goes on.
        document.saveable = false;
        vorn::userNotifier().showMessage("The project \"" + package.string() +
                                         "\" is too large for the memory available. Nothing was opened; close "
                                         "other projects or programs and open it again.");
        return false;
    }
}

const char* storeFileName(const std::string& saveType)
{
    if (saveType.empty() || equalsIgnoreCase(saveType, "database")) return "database.db";
    if (equalsIgnoreCase(saveType, "xml")) return "database.xml";
    if (equalsIgnoreCase(saveType, "vornDocumentFormat")) return "database.vdf";
    if (equalsIgnoreCase(saveType, "VornBinaryFormat")) return "database.vbf";
    return nullptr;
}

namespace {

bool saveProjectWhereItIs(Document& document)
{
    const std::string& type = document.projectSaveType;
    const bool toSQLite = type.empty() || equalsIgnoreCase(type, "database");
    if (!document.readOnlyReason.empty()) {
        vorn::userNotifier().showMessage("Could not save the project \"" + document.file.string() + "\": " +
                                         document.readOnlyReason + ".");
        return false;
    }
    // The SQLite store's file is checked before anything is written into the package:
    // saved elsewhere, the project has another package from here on.
    if (toSQLite && document.saveable)
        switch (maySaveSQLiteStore(document, saveLocationChooser())) {
        case StoreCheck::SaveThere: break;
        case StoreCheck::Refused: return false;
        case StoreCheck::SavedElsewhere: return true;
        }
    const FileItem folder(document.file);
    const bool isPackage = folder.isFolder();
    auto target = [&](const char* name) { return isPackage ? folder.child(name).path() : document.file; };
    const char* storeName = storeFileName(type);
    if (!storeName) storeName = "database.vbf";
    if (const auto linked = linkedStoreFile(target(storeName), toSQLite); !linked.empty()) {
        vorn::userNotifier().showMessage("Could not save the project store \"" + target(storeName).string() +
                                         "\": \"" + linked.string() + "\" is a link to " + linkTarget(linked) +
                                         ", and Vorn never writes through a link in a project package.");
        return false;
    }
    if (isPackage && document.saveable && isLocked(document.file)) {
        vorn::userNotifier().showMessage("Could not save the project \"" + document.file.string() +
                                         "\": the folder is read-only.");
        return false;
    }
    if (isLocked(document.file) || !document.saveable) {
        vorn::userNotifier().showMessage("Could not save this document because it is locked.");
        return false;
    }
    if (!toSQLite) switch (mayWriteStoreFile(document, target(storeName), saveLocationChooser())) {
        case StoreCheck::SaveThere: break;
        case StoreCheck::Refused: return false;
        case StoreCheck::SavedElsewhere: return true;
        }
    if (isPackage) {
        removeLeftoverTemporaryFiles(folder.path());
        const FileItem contents = folder.child("Contents");
        std::string error;
        if (!contents.createAsFolder(&error) ||
            // Written only when it is not as it must be: a save waits on the disk for
            // nothing else than the store.
            (!holdsExactly(contents.child("PkgInfo").path(), "????????") &&
             !vorn::writeFileAtomically(contents.child("PkgInfo").path(), "????????", &error)) ||
            !folder.child("fileStores").createAsFolder(&error)) {
            vorn::userNotifier().showMessage("Could not save the project \"" + folder.path().string() + "\": " + error);
            return false;
        }
    }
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

    // A store file the user protected is not written over, whatever the folder allows.
    if (isReadOnlyFile(target(storeName))) {
        vorn::userNotifier().showMessage("Could not save the project store \"" + target(storeName).string() +
                                         "\": the file is read-only.");
        return false;
    }
    if (toSQLite && !SqliteStore::of(document)) {
        std::string error;
        auto store = SqliteStore::open(target("database.db"), true, error);
        if (!store) {
            vorn::userNotifier().showMessage(
                "Error. Could not save this project becasue the database could not be created.\n" + error);
            return false;
        }
        document.masterDatabase = store;
    }

    // The file elements removed since the last save leave the file store first, so
    // that items of the same name can take their places during the save.
    std::vector<ElementPtr> removedFileElements;
    if (document.deletedElements)
        for (const Variant& item : *document.deletedElements)
            if (auto element = item.as<Element>(); element && element->isInFileStore)
                removedFileElements.push_back(element);
    const RemovedFileItems removedItems = moveRemovedFileElementsOut(document, removedFileElements);

    bool ok = true;
    StoreFileIdentity written;
    if (toSQLite) {
        ok = SqliteStore::of(document)->saveDocument(document);
    } else if (equalsIgnoreCase(type, "xml")) {
        auto& writer = packageStoreFormats().writeXML;
        ok = writer && writer(document, target("database.xml"), &written);
    } else if (equalsIgnoreCase(type, "vornDocumentFormat")) {
        ok = writeValueTextStore(document, target("database.vdf"), &written);
    } else if (equalsIgnoreCase(type, "VornBinaryFormat")) {
        auto& writer = packageStoreFormats().writeBinary;
        ok = writer && writer(document, target("database.vbf"), &written);
    }
    if (!ok) putRemovedFileItemsBack(removedItems);
    // An item that could not be moved is tried again at the next save (the SQLite
    // save empties the list).
    for (const ElementPtr& element : removedItems.stuck)
        if (document.deletedElements && !document.deletedElements->hasObject(Variant(element)))
            document.deletedElements->append(Variant(element));
    if (ok) {
        document.inPackageFolder = isPackage;
        // What was written, as the writer made it: never read back, as another program
        // may have written the file since.
        if (!toSQLite) document.storeFile = written;
        document.hasFileStoreFolder = packageHasFileStoreFolder(document.file);
        document.markSaved();
    }
    return ok;
}

}  // namespace

bool saveProject(Document& document)
{
    // A project never saved is made a package at the place the user chooses.
    if (document.file.empty()) {
        const std::filesystem::path chosen = chooseSaveLocation();
        return !chosen.empty() && saveAsNewPackage(document, chosen);
    }
    // A package that went while the project was open is made again, here or elsewhere,
    // by the save itself, never replaced by a store file at its place. (A project that
    // may not be saved is refused as ever.)
    const bool gone = document.inPackageFolder && !FileItem(document.file).isFolder();
    if (!gone || !document.readOnlyReason.empty()) return saveProjectWhereItIs(document);
    const std::filesystem::path place = placeForGonePackage(document, saveLocationChooser());
    return !place.empty() && saveIntoPackageMadeAgain(document, place);
}

PackageBinding PackageBinding::of(const Document& document)
{
    return {document.file, document.storeFile, document.readOnlyReason, document.saveable, document.packageLock};
}

void PackageBinding::restore(Document& document) const
{
    document.packageLock = lock;
    document.file = file;
    document.storeFile = storeFile;
    document.readOnlyReason = readOnlyReason;
    document.saveable = saveable;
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

bool createNewDocumentAt(Document& document, const std::filesystem::path& package,
                         const std::function<void(Document&)>& setUp)
{
    document.file = package;
    document.attributesLoaded = true;
    setupNewAsDocument(document);
    if (setUp) setUp(document);
    const bool ok = saveAsNewPackage(document, package);
    // Nothing was made: the project has never been saved.
    if (!ok && !FileItem(package).isFolder()) document.file.clear();
    document.elementsLoaded = true;
    document.attributesLoaded = true;
    document.invoke_documentLoaded();
    if (ok) document.markSaved();
    return ok;
}

}  // namespace VornDocCore
