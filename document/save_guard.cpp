#include "document/save_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "document/package_lock.h"
#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/sqlite_store.h"

namespace VornDocCore {

namespace {

// Makes the package folder at place, which must be missing or an empty folder unless it
// is the document's own place. False, told, when it cannot.
bool makePackageFolder(const Document& document, const std::filesystem::path& place)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(place, ec);
    const bool emptyFolder = std::filesystem::is_directory(status) && std::filesystem::is_empty(place, ec);
    if (place != document.file && std::filesystem::exists(status) && !emptyFolder) {
        vorn::userNotifier().showMessage("Could not save the project as \"" + place.string() +
                                         "\": something of that name is there already. Nothing was written.");
        return false;
    }
    std::string error;
    if (!vorn::FileItem(place).createAsFolder(&error)) {
        vorn::userNotifier().showMessage(error + ". Nothing was written.");
        return false;
    }
    return true;
}

void bindToPackage(Document& document, const std::filesystem::path& place)
{
    document.file = place;
    // Whatever the document knew of a store file there is gone with the package.
    document.storeFile = {};
}

// Makes the package folder at place and binds the document to it.
bool makePackageAt(Document& document, const std::filesystem::path& place)
{
    if (!makePackageFolder(document, place)) return false;
    bindToPackage(document, place);
    return true;
}

// Takes away what a Save Elsewhere that failed put into the package folder it made
// (or found empty).
void removeMadeFolder(const std::filesystem::path& place, bool existed)
{
    std::error_code ec;
    if (!existed) {
        std::filesystem::remove_all(place, ec);
        return;
    }
    for (std::filesystem::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code each;
        std::filesystem::remove_all(it->path(), each);
    }
}

// Makes the package folder at place and takes the document's lock along to it.
bool movePackageTo(Document& document, const std::filesystem::path& place)
{
    if (!makePackageAt(document, place)) return false;
    moveLockToDocumentPackage(document);
    return true;
}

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

bool findPackageForSave(Document& document, const std::function<std::filesystem::path()>& chooseLocation)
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
        if (vorn::userNotifier().ask(question) != SaveThere) return false;
        const std::filesystem::path place = chooseLocation ? chooseLocation() : std::filesystem::path();
        return !place.empty() && movePackageTo(document, place);
    }
    question.message = "The project package \"" + document.file.string() + "\" is no longer there.";
    question.detail = "It was deleted or moved while the project was open. Save the project elsewhere, or make "
                      "the package again at its place with this project in it.";
    question.buttons = {"Cancel", "Make Package Again", "Save Elsewhere\u2026"};
    question.defaultButton = SaveElsewhere;
    question.cancelButton = Cancel;
    std::filesystem::path place;
    switch (vorn::userNotifier().ask(question)) {
    case MakeAgain: place = document.file; break;
    case SaveElsewhere:
        place = chooseLocation ? chooseLocation() : std::filesystem::path();
        if (place.empty()) return false;
        break;
    default: return false;
    }
    return movePackageTo(document, place);
}

std::string whySaveIsRefused(const Document& document)
{
    if (!document.readOnlyReason.empty()) return document.readOnlyReason;
    if (document.file.empty()) return {};
    if (!document.saveable) return "it was opened read-only, as Vorn told when it opened it";
    const vorn::FileItem folder(document.file);
    if (!folder.isFolder()) return {};
    if (::access(document.file.c_str(), W_OK) != 0) return "its folder is read-only";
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

bool moveToNewPackage(Document& document, const std::filesystem::path& place)
{
    return moveToNewPackage(document, place, nullptr);
}

bool moveToNewPackage(Document& document, const std::filesystem::path& place, std::function<void()>* putBack)
{
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(place, ec));
    if (!makePackageFolder(document, place)) return false;
    // An SQLite project stays one: its store goes whole into the new package before the
    // project does, so that a copy that fails leaves the project where it was.
    if (SqliteStore* store = SqliteStore::of(document)) {
        ProjectDatabase& database = store->database();
        if (!store->damage().empty() || !database.damageFoundOnOpening().empty()) {
            // What is damaged is not copied: the project as it reads goes into a new
            // store. What could not be read is not in it, and the project says so.
            const std::vector<std::string> lost = store->partsStillInStore(document, true);
            std::function<void()> storeBack = SqliteStore::letGo(document, true);
            std::function<void()> markBack;
            if (!lost.empty()) {
                const std::string names = namesOf(lost);
                markBack = markPartial(document, "It was saved from \"" + document.file.filename().string() +
                                                     "\", whose store is damaged; what could not be read of " +
                                                     names + " is not in it.");
                vorn::userNotifier().showMessage("The project is saved as \"" + place.string() +
                                                 "\" without what could not be read from its damaged store: " +
                                                 names + ". The new project is marked as partial.");
            }
            if (putBack)
                *putBack = [storeBack, markBack] {
                    if (markBack) markBack();
                    storeBack();
                };
        } else {
            const std::filesystem::path target = place / "database.db";
            std::string problem;
            if (!database.continueAsCopyAt(target, problem)) {
                removeMadeFolder(place, existed);
                vorn::userNotifier().showMessage("Could not save the project as \"" + place.string() +
                                                 "\": its store could not be copied there (" + problem +
                                                 "). The project is still where it was; nothing was written.");
                return false;
            }
        }
    }
    const bool heldHere = document.packageLock != nullptr;
    bindToPackage(document, place);
    document.readOnlyReason.clear();
    document.saveable = true;
    if (heldHere)
        moveLockToDocumentPackage(document);
    else
        lockPackageForEditing(document, place);
    return true;
}

bool saveToNewPackage(Document& document, const std::filesystem::path& place)
{
    std::error_code ec;
    const bool existed = std::filesystem::exists(std::filesystem::symlink_status(place, ec));
    const std::string& type = document.projectSaveType;
    const bool fileStore = !SqliteStore::of(document) && !type.empty() && !vorn::equalsIgnoreCase(type, "database");
    // Held until the save is done, the lock of the package stays taken.
    const PackageBinding was = PackageBinding::of(document);
    std::function<void()> putBack;
    if (!moveToNewPackage(document, place, &putBack)) return false;
    const bool saved = saveProject(document);
    if (saved || (!fileStore && !putBack)) return saved;
    if (putBack) putBack();
    was.restore(document);
    removeMadeFolder(place, existed);
    return false;
}

bool mayWriteStoreFile(const Document& document, const std::filesystem::path& target)
{
    std::string cannotTell;
    if (document.storeFile.allowsWriting(target, &cannotTell)) return true;
    if (!cannotTell.empty()) {
        vorn::userNotifier().showMessage("Could not save the project store \"" + target.string() +
                                         "\": it could not be looked at (" + cannotTell +
                                         "), so Vorn cannot tell whether another program changed it. Nothing "
                                         "was written.");
        return false;
    }
    enum { Cancel, SaveAnyway };
    vorn::UserNotifier::Question question;
    question.message = "The project store \"" + target.string() +
                       "\" was changed by someone else since this project was opened or last saved.";
    question.detail = "Another program, or another Vorn with this project open, wrote it. Saving anyway writes "
                      "this project over it, and the changes made there are lost.";
    question.buttons = {"Cancel", "Save Anyway"};
    question.defaultButton = Cancel;
    question.cancelButton = Cancel;
    return vorn::userNotifier().ask(question) == SaveAnyway;
}

bool moveSQLiteStoreToPackage(Document& document)
{
    SqliteStore* store = SqliteStore::of(document);
    if (!store) return true;
    const std::filesystem::path target = document.file / "database.db";
    std::string problem;
    if (store->database().continueAsCopyAt(target, problem)) return true;
    vorn::userNotifier().showMessage("Could not save the project store \"" + target.string() + "\": " + problem +
                                     ". Nothing was written.");
    return false;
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
    SqliteStore::letGo(document);
    const std::string names = namesOf(lost);
    const std::string package = document.file.filename().string();
    document.readOnlyReason = "another program wrote into its store \"" + file.filename().string() + "\"";
    if (!lost.empty()) {
        document.readOnlyReason += ", and what was not opened yet of " + names + " can no longer be read from it";
        Document::Quiet quiet(&document);
        document.setAttributeValue(partialProjectAttribute,
                                   vorn::Variant("It was saved from \"" + package + "\" after another program "
                                                 "wrote into its store; what was not opened yet of " + names +
                                                 " is not in it."));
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
    return !place.empty() && moveToNewPackage(document, place);
}

}  // namespace

bool maySaveSQLiteStore(Document& document, const std::function<std::filesystem::path()>& chooseLocation)
{
    SqliteStore* store = SqliteStore::of(document);
    if (!store) return true;
    ProjectDatabase& database = store->database();
    const std::filesystem::path file = database.file();
    using FileOnDisk = ProjectDatabase::FileOnDisk;
    const FileOnDisk onDisk = database.fileOnDisk();
    if (onDisk == FileOnDisk::AsLeft) return true;
    if (onDisk == FileOnDisk::ChangedInPlace) return keepWorkOfStoreWrittenInPlace(document, file, chooseLocation);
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
        if (database.continueAsCopyAt(file, problem)) return true;
        vorn::userNotifier().showMessage("Could not save the project store \"" + file.string() + "\": " + problem +
                                         ". Nothing was written.");
        return false;
    }
    case SaveElsewhere: {
        const std::filesystem::path place = chooseLocation ? chooseLocation() : std::filesystem::path();
        return !place.empty() && movePackageTo(document, place) && moveSQLiteStoreToPackage(document);
    }
    default: return false;
    }
}

}  // namespace VornDocCore
