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
// is the document's own place, and binds the document to it.
bool makePackageAt(Document& document, const std::filesystem::path& place)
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
    document.file = place;
    // Whatever the document knew of a store file there is gone with the package.
    document.storeFile = {};
    return true;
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
    // A store file nobody may write is one the user protected, whoever Vorn runs as.
    using std::filesystem::perms;
    std::error_code ec;
    const auto status = std::filesystem::status(document.file / store, ec);
    if (!ec && std::filesystem::is_regular_file(status) &&
        (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) == perms::none)
        return "its store file \"" + std::string(store) + "\" is read-only";
    return {};
}

bool moveToNewPackage(Document& document, const std::filesystem::path& place)
{
    const bool heldHere = document.packageLock != nullptr;
    if (!makePackageAt(document, place)) return false;
    document.readOnlyReason.clear();
    document.saveable = true;
    if (heldHere)
        moveLockToDocumentPackage(document);
    else
        lockPackageForEditing(document, place);
    // The SQLite store stays where it was read; the project goes to the new place whole,
    // in a file store of its own.
    if (document.projectSaveType.empty() || vorn::equalsIgnoreCase(document.projectSaveType, "database"))
        document.projectSaveType = "xml";
    return true;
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

bool maySaveSQLiteStore(Document& document, const std::function<std::filesystem::path()>& chooseLocation)
{
    SqliteStore* store = SqliteStore::of(document);
    if (!store) return true;
    ProjectDatabase& database = store->database();
    const std::filesystem::path file = database.file();
    using FileOnDisk = ProjectDatabase::FileOnDisk;
    const FileOnDisk onDisk = database.fileOnDisk();
    if (onDisk == FileOnDisk::AsLeft) return true;
    if (onDisk == FileOnDisk::ChangedInPlace) {
        vorn::userNotifier().showMessage(
            "Could not save the project store \"" + file.string() +
            "\": another program wrote into it since this project was opened or last saved. Vorn reads the parts "
            "of a project not opened yet from that file, so this project can no longer be saved whole, there or "
            "elsewhere. Nothing was written.");
        return false;
    }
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
