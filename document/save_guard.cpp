#include "document/save_guard.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "document/package_lock.h"
#include "document/project_package.h"
#include "foundation/atomic_file.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/held_files.h"
#include "foundation/interfaces.h"
#include "foundation/uuid_v4.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/file_store.h"
#include "model/sqlite_store.h"

namespace VornDocCore {

namespace {

// Whether a new package may be made at place: nothing is there, or an empty folder, or
// it is the document's own place, gone. Told when not.
bool placeIsFree(const Document& document, const std::filesystem::path& place)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(place, ec);
    const bool emptyFolder = std::filesystem::is_directory(status) && std::filesystem::is_empty(place, ec);
    if (std::filesystem::exists(status) && !emptyFolder) {
        vorn::userNotifier().showMessage("Could not save the project as \"" + place.string() + "\": " +
                                         (place == document.file ? std::string("something else is there now")
                                                                 : std::string("something of that name is there already")) +
                                         ". Nothing was written.");
        return false;
    }
    return true;
}

constexpr const char* makingMarkerName = ".vornmaking";

// What the folders being made beside place are named: ".<name>.making-<random>", with
// as much of the name as leaves room in a name the system allows for the rest (cut
// between letters).
constexpr std::size_t kMakingRandomLength = 12;
constexpr std::string_view kMaking = ".making-";
std::string makingPrefix(const std::filesystem::path& place)
{
    std::string name = place.filename().string();
    const std::size_t room = NAME_MAX - 1 - kMaking.size() - kMakingRandomLength;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return "." + name + std::string(kMaking);
}

std::filesystem::path folderOf(const std::filesystem::path& place)
{
    return place.has_parent_path() ? place.parent_path() : std::filesystem::path(".");
}

void syncFolder(const std::filesystem::path& folder)
{
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Puts everything made in folder on the disk: each file (a store written, an item of a
// file store copied along) and each folder, its names, the folder itself last. Links are
// not followed, and a file a connection holds is left to it: another handle of it closed
// here would drop the connection's locks. False with the problem, naming the item, when
// the disk did not take something.
bool syncTree(const std::filesystem::path& folder, std::string& problem)
{
    namespace fs = std::filesystem;
    auto sync = [&problem](const fs::path& item, int flags) {
        const int fd = ::open(item.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags);
        if (fd < 0) {
            problem = "\"" + item.string() + "\" could not be put on the disk (" + std::strerror(errno) + ")";
            return false;
        }
        const bool synced = ::fsync(fd) == 0;
        if (!synced) problem = "\"" + item.string() + "\" could not be put on the disk (" + std::strerror(errno) + ")";
        ::close(fd);
        return synced;
    };
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(status)) {
            if (!sync(it->path(), O_DIRECTORY)) return false;
        } else if (fs::is_regular_file(status) && !vorn::heldFileCopier(it->path())) {
            if (!sync(it->path(), 0)) return false;
        }
    }
    if (ec) {
        problem = "\"" + folder.string() + "\" could not be read (" + ec.message() + ")";
        return false;
    }
    return sync(folder, O_DIRECTORY);
}

// Whether the marker of a making is there and no process holds it: the making that
// put it there ended before its package was put in place.
bool makingEnded(const std::filesystem::path& marker)
{
    const int fd = ::open(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ended = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return ended;
}

}  // namespace

namespace {

// Whether name is one a making gives its folder (of any package): ".<name>.making-"
// and the random part (of a UUID's letters).
bool isMakingFolderName(std::string_view name)
{
    if (!name.starts_with('.') || name.size() < kMaking.size() + kMakingRandomLength + 1) return false;
    const std::string_view random = name.substr(name.size() - kMakingRandomLength);
    return name.substr(name.size() - kMakingRandomLength - kMaking.size(), kMaking.size()) == kMaking &&
           std::all_of(random.begin(), random.end(),
                       [](char c) { return c == '_' || std::isxdigit(static_cast<unsigned char>(c)); });
}

// Whether the folder was last changed longer ago than a making takes to lock its marker,
// by far: a few minutes.
bool olderThanAMakingsStart(const std::filesystem::path& folder)
{
    constexpr std::time_t kAMakingsStart = 5 * 60;
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && info.st_mtime + kAMakingsStart < std::time(nullptr);
}

}  // namespace

namespace {

// Sweeps the makings cut short in folder; whether a making's folder is still there (one
// going on, or one too young to take).
bool removeLeftoversIn(const std::filesystem::path& folder)
{
    // Every making cut short in the folder goes, whatever package it was making: the
    // place it was for may never be saved to again.
    bool someLeft = false;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (!isMakingFolderName(name) || !it->is_directory(kind) || it->is_symlink(kind)) continue;
        someLeft = true;
        if (makingEnded(it->path() / makingMarkerName)) {
            std::filesystem::remove_all(it->path(), kind);
            continue;
        }
        // A making ended before its marker had its name leaves a folder holding nothing
        // else. A making that just began there looks the same until its marker is
        // locked: such a folder is taken only once it is older than any making's start.
        if (!olderThanAMakingsStart(it->path())) continue;
        const std::filesystem::path candidate = it->path() / (std::string(makingMarkerName) + ".tmp");
        if (!std::filesystem::exists(std::filesystem::symlink_status(it->path() / makingMarkerName, kind)) &&
            makingEnded(candidate))
            ::unlink(candidate.c_str());
        ::rmdir(it->path().c_str());
    }
    return someLeft;
}

std::filesystem::path& makingsLedger()
{
    static std::filesystem::path file;
    return file;
}

// The folders the ledger names, one after another, each ended by a NUL byte (a path
// may hold any other byte).
std::vector<std::filesystem::path> foldersInLedger()
{
    std::vector<std::filesystem::path> folders;
    if (makingsLedger().empty()) return folders;
    std::ifstream in(makingsLedger(), std::ios::binary);
    for (std::string folder; std::getline(in, folder, '\0');)
        if (!folder.empty()) folders.emplace_back(folder);
    return folders;
}

void writeLedger(const std::vector<std::filesystem::path>& folders)
{
    if (makingsLedger().empty()) return;
    if (folders.empty()) {
        ::unlink(makingsLedger().c_str());
        return;
    }
    vorn::AtomicFile file(makingsLedger(), vorn::LinkedTarget::Follow);
    for (const std::filesystem::path& folder : folders) {
        file.write(folder.string());
        file.write(std::string_view("\0", 1));
    }
    file.commit();
}

void noteInLedger(const std::filesystem::path& folder)
{
    if (makingsLedger().empty()) return;
    std::vector<std::filesystem::path> folders = foldersInLedger();
    const std::filesystem::path absolute = std::filesystem::absolute(folder).lexically_normal();
    if (std::find(folders.begin(), folders.end(), absolute) != folders.end()) return;
    // The folders of the latest makings are kept, a few dozen at most.
    constexpr std::size_t kKept = 32;
    folders.insert(folders.begin(), absolute);
    if (folders.size() > kKept) folders.resize(kKept);
    writeLedger(folders);
}

}  // namespace

void removeLeftoverPackagesBeingMade(const std::filesystem::path& place)
{
    removeLeftoversIn(folderOf(place));
    // A making ended between putting its package in place and taking its marker away.
    if (makingEnded(place / makingMarkerName)) ::unlink((place / makingMarkerName).c_str());
}

void setMakingsLedger(const std::filesystem::path& file) { makingsLedger() = file; }

void sweepFoldersOfTheMakingsLedger()
{
    std::vector<std::filesystem::path> kept;
    for (const std::filesystem::path& folder : foldersInLedger())
        if (removeLeftoversIn(folder)) kept.push_back(folder);
    if (!makingsLedger().empty() && kept != foldersInLedger()) writeLedger(kept);
}

namespace {

// A package folder made for a save beside its place, in the same folder under a hidden
// name, and renamed into place once the save made it whole: at the place chosen there is
// then nothing or a whole package, whenever the making is cut short. While it is made
// it holds a marker that its making keeps locked; a folder whose marker no process holds
// any more is what a making cut short left, and the next making or opening at that place
// takes it away. A making that ends without putting its folder in place takes it away.
class PackageBeingMade {
public:
    ~PackageBeingMade()
    {
        if (!folder_.empty() && !placed_ && !kept_) {
            std::error_code ec;
            std::filesystem::remove_all(folder_, ec);
        }
        if (marker_ >= 0) ::close(marker_);
    }

    bool start(const std::filesystem::path& place, std::string& error)
    {
        place_ = place;
        removeLeftoverPackagesBeingMade(place);
        const std::filesystem::path folder = folderOf(place);
        for (int tries = 0; folder_.empty(); ++tries) {
            std::string name = UUID_V4::getNewUUIDString_V4();
            name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
            const std::filesystem::path candidate = folder / (makingPrefix(place) + name.substr(0, kMakingRandomLength));
            if (::mkdir(candidate.c_str(), 0777) == 0) {
                folder_ = candidate;
                noteInLedger(folder);
            } else if (errno != EEXIST || tries > 10) {
                error = "no folder could be made in \"" + folder.string() + "\" (" + std::strerror(errno) + ")";
                return false;
            }
        }
        // The marker is locked before it has its name, so that no sweep ever finds it free
        // while this making goes on.
        const std::filesystem::path candidate = folder_ / (std::string(makingMarkerName) + ".tmp");
        marker_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (marker_ < 0 || ::flock(marker_, LOCK_EX) != 0 ||
            ::rename(candidate.c_str(), (folder_ / makingMarkerName).c_str()) != 0) {
            error = "no folder could be made in \"" + folder.string() + "\" (" + std::strerror(errno) + ")";
            return false;
        }
        return true;
    }

    const std::filesystem::path& folder() const { return folder_; }
    bool placed() const { return placed_; }

    // Renames the folder, made whole, to its place; an empty folder there is taken over,
    // anything else there is left as it is.
    bool putInPlace(std::string& problem)
    {
        // Whole on the disk before it has its name: a crash never leaves a package there
        // whose files or items are empty.
        if (!syncTree(folder_, problem)) return false;
        std::error_code ec;
        const auto status = std::filesystem::symlink_status(place_, ec);
        int renamed = -1;
        if (std::filesystem::is_directory(status))
            renamed = ::rename(folder_.c_str(), place_.c_str());
        else
            renamed = ::renameat2(AT_FDCWD, folder_.c_str(), AT_FDCWD, place_.c_str(), RENAME_NOREPLACE);
        // A file system that cannot rename without replacing is asked whether the place
        // is still free first.
        if (renamed != 0 && errno == EINVAL && !std::filesystem::exists(std::filesystem::symlink_status(place_, ec)))
            renamed = ::rename(folder_.c_str(), place_.c_str());
        if (renamed != 0) {
            problem = errno == EEXIST || errno == ENOTEMPTY ? std::string("something else was put there meanwhile")
                                                            : std::string(std::strerror(errno));
            return false;
        }
        placed_ = true;
        syncFolder(folderOf(place_));
        ::unlink((place_ / makingMarkerName).c_str());
        return true;
    }

    // The folder stays as it was made, no longer taken for a leftover.
    void keep()
    {
        kept_ = true;
        ::unlink((folder_ / makingMarkerName).c_str());
    }

private:
    std::filesystem::path place_;
    std::filesystem::path folder_;
    int marker_ = -1;
    bool placed_ = false;
    bool kept_ = false;
};

}  // namespace

std::string whyUnreachable(const std::filesystem::path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 || errno == ENOENT || errno == ENOTDIR) return {};
    const int error = errno;
    // The folder on the way that Vorn may not look into, nearest the root first.
    if (error == EACCES) {
        std::filesystem::path folder;
        for (const auto& part : path.parent_path()) {
            folder /= part;
            if (::access(folder.c_str(), X_OK) != 0 && errno == EACCES)
                return "the folder \"" + folder.string() + "\" cannot be searched (" + std::strerror(EACCES) + ")";
        }
    }
    return std::strerror(error);
}

std::filesystem::path placeForGonePackage(const Document& document,
                                          const std::function<std::filesystem::path()>& chooseLocation)
{
    enum { Cancel, MakeAgain, SaveElsewhere };
    vorn::UserNotifier::Question question;
    if (const std::string why = whyUnreachable(document.file); !why.empty()) {
        // It may well be there still: nothing is made in its place.
        enum { CancelSave, SaveThere };
        question.message = "The project package \"" + document.file.string() + "\" cannot be reached: " + why + ".";
        question.detail = "Save the project elsewhere, or let Vorn into that folder again and save once more.";
        question.buttons = {"Cancel", "Save Elsewhere\u2026"};
        question.defaultButton = SaveThere;
        question.cancelButton = CancelSave;
        if (vorn::userNotifier().ask(question) != SaveThere) return {};
        return chooseLocation ? chooseLocation() : std::filesystem::path();
    }
    question.message = "The project package \"" + document.file.string() + "\" is no longer there.";
    question.detail = "It was deleted or moved while the project was open. Save the project elsewhere, or make "
                      "the package again at its place with this project in it.";
    question.buttons = {"Cancel", "Make Package Again", "Save Elsewhere\u2026"};
    question.defaultButton = SaveElsewhere;
    question.cancelButton = Cancel;
    switch (vorn::userNotifier().ask(question)) {
    case MakeAgain: return document.file;
    case SaveElsewhere: return chooseLocation ? chooseLocation() : std::filesystem::path();
    default: return {};
    }
}

std::string whySaveIsRefused(const Document& document)
{
    if (!document.readOnlyReason.empty()) return document.readOnlyReason;
    if (document.file.empty()) return {};
    if (!document.saveable) return "it was opened read-only, as Vorn told when it opened it";
    const vorn::FileItem folder(document.file);
    if (!folder.isFolder()) return {};
    if (::access(document.file.c_str(), W_OK) != 0) return "its folder is read-only";
    // A save makes these folders where they are missing and writes into them: an item
    // of another kind there (a link above all, never written through) stops every save.
    for (const char* name : {"Contents", "fileStores"}) {
        const vorn::FileItem item = folder.child(name);
        if (!item.exists() || item.isFolder()) continue;
        return "its item \"" + std::string(name) + "\" is " +
               (item.isAlias() ? "a link, and Vorn never writes through a link in a project package"
                               : "not a folder");
    }
    const char* store = storeFileName(document.projectSaveType);
    if (!store) return {};
    if (const SqliteStore* sqlite = SqliteStore::of(document);
        sqlite && !sqlite->damage().empty() && vorn::equalsIgnoreCase(store, "database.db"))
        return "its store \"database.db\" is damaged (" + sqlite->damage() + ")";
    // A store file nobody may write is one the user protected, whoever Vorn runs as.
    using std::filesystem::perms;
    std::error_code ec;
    const auto status = std::filesystem::status(document.file / store, ec);
    if (!ec && std::filesystem::is_regular_file(status) &&
        (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
        return "its store file \"" + std::string(store) + "\" is read-only";
    return {};
}

namespace {

// The names of what is lost, the first five of them quoted.
std::string namesOf(const std::vector<std::string>& lost)
{
    std::string names;
    for (std::size_t i = 0; i < lost.size() && i < 5; ++i) names += (i ? ", \"" : "\"") + lost[i] + "\"";
    if (lost.size() > 5) names += " and " + std::to_string(lost.size() - 5) + " more";
    return names;
}

// What the mark of a project saved after another program wrote into its SQLite store
// says: names, what was not opened yet, is not in it.
std::string partialAfterWriteByAnother(const Document& document, const std::string& names)
{
    return "It was saved from \"" + document.file.filename().string() +
           "\" after another program wrote into its store; what was not opened yet of " + names + " is not in it.";
}

// Marks the project as saved with only part of what it held, saying what is not in
// it; answers what takes the mark away again.
std::function<void()> markPartial(Document& document, const std::string& why)
{
    const vorn::Variant before = document.attributeValue(partialProjectAttribute);
    Document::Quiet quiet(&document);
    document.setAttributeValue(partialProjectAttribute, vorn::Variant(why));
    return [&document, before] {
        Document::Quiet quiet(&document);
        document.setAttributeValue(partialProjectAttribute, before);
    };
}

}  // namespace

namespace {

// The file elements the project has in memory: in its tree, or removed since the last
// save (their items leave the file store at the next one).
void forEachFileElementInMemory(Document& document, const std::function<void(Element&)>& f)
{
    std::vector<ElementPtr> pending;
    auto takeChildren = [&](Element& element) {
        for (const vorn::Variant& item : *element.childElements())
            if (auto child = item.as<Element>()) pending.push_back(std::move(child));
    };
    takeChildren(document);
    if (document.deletedElements)
        for (const vorn::Variant& item : *document.deletedElements)
            if (auto element = item.as<Element>(); element && element->isInFileStore) f(*element);
    while (!pending.empty()) {
        const ElementPtr element = std::move(pending.back());
        pending.pop_back();
        if (element->isInFileStore) f(*element);
        else takeChildren(*element);
    }
}

// Where the file elements in memory, and their values, find their items: kept before a
// save into a package being made, and given back should the making fail.
class FileElementPlaces {
public:
    explicit FileElementPlaces(Document& document)
    {
        forEachFileElementInMemory(document, [&](Element& element) {
            const DataHolderPtr& holder = element.valueIfAny();
            places_.push_back({std::static_pointer_cast<Element>(element.selfAsWeakRef().lock()), element.file,
                               element.fileSavedLocation, element.actionOnSave(),
                               holder ? holder->file.get() : std::filesystem::path(),
                               holder ? holder->fileSavedLocation.get() : std::filesystem::path()});
        });
    }

    void restore() const
    {
        for (const Place& place : places_) {
            if (!place.element) continue;
            place.element->file = place.file;
            place.element->fileSavedLocation = place.saved;
            place.element->setActionOnSave(place.action);
            if (const DataHolderPtr& holder = place.element->valueIfAny()) {
                holder->file = place.valueFile;
                holder->fileSavedLocation = place.valueSaved;
            }
        }
    }

private:
    struct Place {
        ElementPtr element;
        std::filesystem::path file, saved;
        std::string action;
        std::filesystem::path valueFile, valueSaved;
    };
    std::vector<Place> places_;
};

// path, when it lies in from, at the same place in to.
std::optional<std::filesystem::path> movedAlong(const std::filesystem::path& path, const std::filesystem::path& from,
                                                const std::filesystem::path& to)
{
    if (path.empty() || from.empty()) return std::nullopt;
    auto [inFrom, inPath] = std::mismatch(from.begin(), from.end(), path.begin(), path.end());
    if (inFrom != from.end()) return std::nullopt;
    std::filesystem::path moved = to;
    for (; inPath != path.end(); ++inPath) moved /= *inPath;
    return moved;
}

// The file elements in memory whose items lie in the folder from find them in to from
// now on (a package renamed into place, the file stores copied into a new package).
void relocateFileElements(Document& document, const std::filesystem::path& from, const std::filesystem::path& to)
{
    auto relocate = [&](Atom& atom) {
        if (auto moved = movedAlong(atom.file, from, to)) atom.file = std::move(*moved);
        if (auto moved = movedAlong(atom.fileSavedLocation, from, to)) atom.fileSavedLocation = std::move(*moved);
    };
    forEachFileElementInMemory(document, [&](Element& element) {
        relocate(element);
        if (const DataHolderPtr& holder = element.valueIfAny()) relocate(*holder);
    });
}

// Copies the folder from, whole, to into (which must not be there): folders, files and
// links as links, never followed. What is none of these (a pipe, a device) is no item
// of a file store and is passed over, and so is the folder made (a package saved
// inside its own file store).
bool copyFolderWhole(const std::filesystem::path& from, const std::filesystem::path& into,
                     const std::filesystem::path& made, std::string& problem)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    auto failed = [&](const fs::path& item) {
        problem = "\"" + item.string() + "\" could not be copied (" + ec.message() + ")";
        return false;
    };
    if (!fs::create_directory(into, ec) || ec) return failed(from);
    for (fs::recursive_directory_iterator it(from, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path target = into / it->path().lexically_relative(from);
        const fs::file_status status = it->symlink_status(ec);
        if (ec) return failed(it->path());
        std::error_code same;
        if (fs::is_directory(status) && fs::equivalent(it->path(), made, same)) {
            it.disable_recursion_pending();
            continue;
        }
        if (fs::is_symlink(status))
            fs::copy_symlink(it->path(), target, ec);
        else if (fs::is_directory(status))
            fs::create_directory(target, ec);
        else if (fs::is_regular_file(status))
            fs::copy_file(it->path(), target, ec);
        if (ec) return failed(it->path());
    }
    return !ec || failed(from);
}

// Saves the document into a new package at place, made beside it (see PackageBeingMade),
// in one sequence of steps: the folder is made, the project's store is prepared for it,
// the items of its file stores are copied into it, the project is saved there, and the
// folder is put in place. Elsewhere (Save Elsewhere, Export Partial): the project leaves
// a place it could not be saved in, so it is no longer read-only, and the new package is
// locked for this Vorn. Otherwise (a new project, a package made again) the project is
// saved as it is. Either way a damaged SQLite store is left: what of it reads goes into a
// new store, the rest is named and the project marked partial. A step that fails takes
// the one way back, rollBack.
class NewPackageSave {
public:
    NewPackageSave(Document& document, const std::filesystem::path& place, bool elsewhere)
        : document_(document),
          place_(place),
          elsewhere_(elsewhere),
          was_(PackageBinding::of(document)),
          wasChanged_(document.hasUnsavedChanges()),
          wasInPackageFolder_(document.inPackageFolder),
          hadFileStoreFolder_(document.hasFileStoreFolder),
          storeBefore_(document.masterDatabase)
    {
    }

    bool run()
    {
        std::string failure;
        if (!making_.start(place_, failure)) return rollBack(failure);
        folderMade_ = true;
        if (!prepareStore(failure) || !copyFileStores(failure)) return rollBack(failure);
        if (!save()) return rollBack({});
        saved_ = true;
        if (!putInPlace(failure)) return rollBack(failure);
        return true;
    }

private:
    // An SQLite project stays one: its store goes whole into the package being made, on a
    // connection of its own, and the connection it had stays open until the package is in
    // place, so that a failure leaves the project on the store it had. A store damaged, or
    // written into in place by another program, is let go of instead: what of it reads is
    // saved into a new store, and what it alone held is left out and named.
    bool prepareStore(std::string& failure)
    {
        store_ = SqliteStore::of(document_);
        if (!store_) return true;
        ProjectDatabase& database = store_->database();
        // A store another program wrote into in place holds what this project never read:
        // nothing more is read from it, and only what was read before goes along.
        const bool writtenByAnother = database.fileOnDisk() == ProjectDatabase::FileOnDisk::ChangedInPlace;
        // Damage no read has met yet is looked for here, in the store the project leaves,
        // and told as that store's: a copy of it would only refuse the save, this one and
        // every later one.
        if (writtenByAnother || store_->findDamage() || !database.damageFoundOnOpening().empty()) {
            leaveStore(writtenByAnother);
            // A package without the project would open to nothing: none is made.
            if (!document_.root()) {
                failure = writtenByAnother
                              ? "nothing of the project was read before another program wrote into its store"
                              : "nothing of the project could be read from its damaged store";
                return false;
            }
            return true;
        }
        std::string problem;
        auto copy = database.copyAsNewConnection(making_.folder() / "database.db", problem);
        if (!copy) {
            failure = "its store could not be copied there (" + problem + ")";
            return false;
        }
        storeLeft_ = store_->replaceDatabase(std::move(copy));
        return true;
    }

    // The project lets go of a store that cannot be copied: the project as it reads goes
    // into a new store. What could not be read is not in it, and the project says so.
    void leaveStore(bool writtenByAnother)
    {
        const std::vector<std::string> lost = store_->partsStillInStore(document_, !writtenByAnother);
        std::function<void()> storeBack = SqliteStore::letGo(document_, true);
        std::function<void()> markBack;
        if (!lost.empty()) {
            const std::string names = namesOf(lost);
            markBack = markPartial(document_, writtenByAnother
                                                  ? partialAfterWriteByAnother(document_, names)
                                                  : "It was saved from \"" + document_.file.filename().string() +
                                                        "\", whose store is damaged; what could not be read of " +
                                                        names + " is not in it.");
            toldOncePlaced_ = "The project is saved as \"" + place_.string() + "\" without what " +
                              (writtenByAnother ? "was not opened yet of its store, which another program wrote into: "
                                                : "could not be read from its damaged store: ") +
                              names + ". The new project is marked as partial.";
        }
        storeLetGoBack_ = [storeBack, markBack] {
            if (markBack) markBack();
            storeBack();
        };
    }

    // The items of the project's file store go along into the new package, whether or not
    // their elements were opened; the package left keeps its own.
    bool copyFileStores(std::string& failure)
    {
        filesWere_.emplace(document_);
        std::error_code ec;
        if (was_.file.empty() || !std::filesystem::is_directory(std::filesystem::symlink_status(was_.file, ec)) ||
            std::filesystem::equivalent(was_.file, place_, ec))
            return true;
        const std::filesystem::path stores = vorn::FileItem(was_.file).child("fileStores").path();
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(stores, ec))) return true;
        std::string problem;
        if (!copyFolderWhole(stores, making_.folder() / "fileStores", making_.folder(), problem)) {
            failure = "its file store could not be copied there: " + problem;
            return false;
        }
        storesLeft_ = stores;
        relocateFileElements(document_, storesLeft_, making_.folder() / "fileStores");
        return true;
    }

    // The save itself, into the folder being made (which tells why when it fails).
    bool save()
    {
        document_.file = making_.folder();
        document_.storeFile = {};
        if (elsewhere_) {
            document_.readOnlyReason.clear();
            document_.saveable = true;
        }
        return saveProject(document_);
    }

    // The folder, whole, renamed to its place (an SQLite store the project goes on with
    // closed and opened again there), and the project goes on there.
    bool putInPlace(std::string& failure)
    {
        auto rename = [this](std::string& why) { return making_.putInPlace(why); };
        std::string problem;
        SqliteStore* saved = SqliteStore::of(document_);
        const bool reopened =
            saved ? saved->database().moveWithFolder(place_ / "database.db", rename, problem) : rename(problem);
        if (!making_.placed()) {
            failure = "the package made for it could not be put there (" + problem + ")";
            return false;
        }
        document_.file = place_;
        relocateFileElements(document_, making_.folder(), place_);
        if (!document_.storeFile.path.empty()) document_.storeFile.path = place_ / document_.storeFile.path.filename();
        document_.hasFileStoreFolder = packageHasFileStoreFolder(place_);
        if (storeLeft_) storeLeft_->closeAfterCopy();
        if (!reopened)
            vorn::userNotifier().showMessage("The project store \"" + (place_ / "database.db").string() +
                                             "\" could not be opened again after its package was put in place (" +
                                             problem + "). Close the project and open it again.");
        if (!toldOncePlaced_.empty()) vorn::userNotifier().showMessage(toldOncePlaced_);
        lockWhereItIs();
        return true;
    }

    // Saved into an SQLite store made for the package (a copy of the store it had, or its
    // first one), the project no longer marks what that save wrote as unsaved: only the
    // package made holds it, and going back to the store left would lose it. A store let
    // go of goes back with its marks, and nothing is lost.
    bool onlyTheMakingHoldsTheSave() const { return saved_ && SqliteStore::of(document_) && !storeLetGoBack_; }

    // The package the project goes on in is locked for this Vorn, as the one it left was
    // (or, saved elsewhere, as one opened for editing is).
    void lockWhereItIs()
    {
        if (was_.lock)
            moveLockToDocumentPackage(document_);
        else if (elsewhere_)
            lockPackageForEditing(document_, document_.file);
    }

    // The one way back from a step that failed (failure says what went wrong; empty when
    // the save told already). What was made goes with its folder, and the project is where
    // it was: its package, its lock, its store, its file items, its unsaved changes. Only a
    // save that the package made alone holds keeps that package, whole, and the project
    // goes on there, outside its place; the user is told where. Answers whether the
    // project is saved.
    bool rollBack(const std::string& failure)
    {
        const std::string told = "Could not save the project as \"" + place_.string() + "\": " + failure;
        if (onlyTheMakingHoldsTheSave()) {
            making_.keep();
            if (storeLeft_) storeLeft_->closeAfterCopy();
            vorn::userNotifier().showMessage(told + ". The project is saved in \"" + making_.folder().string() +
                                             "\"; move that folder where you want it.");
            lockWhereItIs();
            return true;
        }
        const char* ending = !folderMade_ ? ". Nothing was written."
                             : saved_     ? ". The project is still where it was."
                                          : ". The project is still where it was; nothing was written.";
        if (!failure.empty()) vorn::userNotifier().showMessage(told + ending);
        // What was read from the file stores copied is read from those left again.
        if (!storesLeft_.empty()) relocateFileElements(document_, making_.folder() / "fileStores", storesLeft_);
        if (filesWere_) filesWere_->restore();
        if (storeLeft_) store_->replaceDatabase(std::move(storeLeft_)).reset();
        if (storeLetGoBack_) storeLetGoBack_();
        else document_.masterDatabase = storeBefore_;
        was_.restore(document_);
        document_.inPackageFolder = wasInPackageFolder_;
        document_.hasFileStoreFolder = hadFileStoreFolder_;
        if (wasChanged_ && !document_.hasUnsavedChanges()) document_.noteEditWithoutUndoStep();
        return false;
    }

    Document& document_;
    const std::filesystem::path place_;
    const bool elsewhere_;
    // Declared first, so that whatever the save opened in the folder is closed before the
    // folder, not put in place, goes.
    PackageBeingMade making_;
    // Held until the package is in place, the lock of the package left stays taken.
    const PackageBinding was_;
    const bool wasChanged_;
    const bool wasInPackageFolder_;
    const bool hadFileStoreFolder_;
    const std::shared_ptr<ElementStore> storeBefore_;
    SqliteStore* store_ = nullptr;
    // The connection on the store left, while the project goes on with its copy.
    std::unique_ptr<ProjectDatabase> storeLeft_;
    // Puts back a store let go of (and takes its partial mark away).
    std::function<void()> storeLetGoBack_;
    // Told once the package is in place: what of a damaged store it lacks.
    std::string toldOncePlaced_;
    std::optional<FileElementPlaces> filesWere_;
    // The file stores of the package left, when their items were copied along.
    std::filesystem::path storesLeft_;
    bool folderMade_ = false;
    bool saved_ = false;
};

bool saveIntoNewPackage(Document& document, const std::filesystem::path& chosen, bool elsewhere)
{
    // "…/P.vornproject/" names the package "P.vornproject".
    const std::filesystem::path place = chosen.has_filename() ? chosen : chosen.parent_path();
    if (!placeIsFree(document, place)) return false;
    return NewPackageSave(document, place, elsewhere).run();
}

}  // namespace

bool saveToNewPackage(Document& document, const std::filesystem::path& place)
{
    return saveIntoNewPackage(document, place, true);
}

bool saveIntoPackageMadeAgain(Document& document, const std::filesystem::path& place)
{
    return saveIntoNewPackage(document, place, false);
}

bool saveAsNewPackage(Document& document, const std::filesystem::path& place)
{
    std::error_code ec;
    // A folder chosen that already holds other files cannot be made beside: the project
    // is saved into it as it is.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(place, ec)) &&
        !std::filesystem::is_empty(place, ec) && !ec) {
        document.file = place;
        return saveProject(document);
    }
    return saveIntoNewPackage(document, place, false);
}

StoreCheck mayWriteStoreFile(Document& document, const std::filesystem::path& target,
                             const std::function<std::filesystem::path()>& chooseLocation)
{
    std::string cannotTell;
    if (document.storeFile.allowsWriting(target, &cannotTell)) return StoreCheck::SaveThere;
    if (!cannotTell.empty()) {
        vorn::userNotifier().showMessage("Could not save the project store \"" + target.string() +
                                         "\": it could not be looked at (" + cannotTell +
                                         "), so Vorn cannot tell whether another program changed it. Nothing "
                                         "was written.");
        return StoreCheck::Refused;
    }
    enum { Cancel, SaveElsewhere, SaveAnyway };
    vorn::UserNotifier::Question question;
    question.message = "The project store \"" + target.string() +
                       "\" was changed by someone else since this project was opened or last saved.";
    question.detail = "Another program, or another Vorn with this project open, wrote it. Saving anyway writes "
                      "this project over it, and the changes made there are lost; or save the project "
                      "elsewhere, and that file stays as it is.";
    question.buttons = {"Cancel", "Save Elsewhere\u2026", "Save Anyway"};
    question.defaultButton = Cancel;
    question.cancelButton = Cancel;
    switch (vorn::userNotifier().ask(question)) {
    case SaveAnyway: return StoreCheck::SaveThere;
    case SaveElsewhere: {
        const std::filesystem::path place = chooseLocation ? chooseLocation() : std::filesystem::path();
        return !place.empty() && saveIntoNewPackage(document, place, true) ? StoreCheck::SavedElsewhere
                                                                           : StoreCheck::Refused;
    }
    default: return StoreCheck::Refused;
    }
}

namespace {

// Another program wrote into the SQLite store in place: nothing the connection knew of
// the file holds any more, so nothing more is read from it and nothing written over
// it. What is in memory can still be kept, in a new package: the whole project when
// every part of it is in memory, otherwise what is open, marked as partial.
bool keepWorkOfStoreWrittenInPlace(Document& document, const std::filesystem::path& file,
                                   const std::function<std::filesystem::path()>& chooseLocation)
{
    SqliteStore* store = SqliteStore::of(document);
    const std::vector<std::string> lost = store->partsStillInStore(document);
    SqliteStore::letGo(document, true);
    const std::string names = namesOf(lost);
    const std::string package = document.file.filename().string();
    document.readOnlyReason = "another program wrote into its store \"" + file.filename().string() + "\"";
    if (!lost.empty()) {
        document.readOnlyReason += ", and what was not opened yet of " + names + " can no longer be read from it";
        markPartial(document, partialAfterWriteByAnother(document, names));
    }
    enum { Cancel, Keep };
    vorn::UserNotifier::Question question;
    question.message = "Could not save the project \"" + package + "\": another program wrote into its store \"" +
                       file.string() + "\" since it was opened or last saved.";
    question.detail = lost.empty()
                          ? "Nothing was written there. Save the whole project elsewhere, as a new package; what "
                            "the other program wrote stays in that file only."
                          : "Nothing was written there, and what was not opened yet of " + names +
                                " can no longer be read from it. Export what is open into a new package, marked "
                                "as partial; what was not opened is lost.";
    question.buttons = {"Cancel", lost.empty() ? "Save Elsewhere\u2026" : "Export Partial\u2026"};
    question.defaultButton = Keep;
    question.cancelButton = Cancel;
    if (vorn::userNotifier().ask(question) != Keep) return false;
    const std::filesystem::path place = chooseLocation ? chooseLocation() : std::filesystem::path();
    return !place.empty() && saveIntoNewPackage(document, place, true);
}

}  // namespace

StoreCheck maySaveSQLiteStore(Document& document, const std::function<std::filesystem::path()>& chooseLocation)
{
    using Check = StoreCheck;
    SqliteStore* store = SqliteStore::of(document);
    if (!store) return Check::SaveThere;
    ProjectDatabase& database = store->database();
    const std::filesystem::path file = database.file();
    using FileOnDisk = ProjectDatabase::FileOnDisk;
    const FileOnDisk onDisk = database.fileOnDisk();
    if (onDisk == FileOnDisk::AsLeft) return Check::SaveThere;
    if (onDisk == FileOnDisk::ChangedInPlace)
        return keepWorkOfStoreWrittenInPlace(document, file, chooseLocation) ? Check::SavedElsewhere : Check::Refused;
    const bool gone = onDisk == FileOnDisk::Gone;
    enum { Cancel, SaveElsewhere, SaveHere };
    vorn::UserNotifier::Question question;
    question.message = gone ? "The project store \"" + file.string() + "\" is no longer there."
                            : "The project store \"" + file.string() +
                                  "\" was replaced by another file since this project was opened or last saved.";
    question.detail = gone ? "It was deleted or moved while the project was open. Save the whole project there "
                             "again, or elsewhere."
                           : "Another program put it there. Saving anyway writes this whole project over it, and "
                             "what that file holds is lost; or save the project elsewhere.";
    question.buttons = {"Cancel", "Save Elsewhere\u2026", gone ? "Save Again" : "Save Anyway"};
    question.defaultButton = Cancel;
    question.cancelButton = Cancel;
    switch (vorn::userNotifier().ask(question)) {
    case SaveHere: {
        std::string problem;
        if (database.continueAsCopyAt(file, problem)) return Check::SaveThere;
        vorn::userNotifier().showMessage("Could not save the project store \"" + file.string() + "\": " + problem +
                                         ". Nothing was written.");
        return Check::Refused;
    }
    case SaveElsewhere: {
        const std::filesystem::path place = chooseLocation ? chooseLocation() : std::filesystem::path();
        return !place.empty() && saveIntoNewPackage(document, place, false) ? Check::SavedElsewhere : Check::Refused;
    }
    default: return Check::Refused;
    }
}

}  // namespace VornDocCore
