#include "document/save_guard.h"

#include "document/package_lock.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"
#include "model/document.h"

namespace VornDocCore {

bool findPackageForSave(Document& document, const std::function<std::filesystem::path()>& chooseLocation)
{
    enum { Cancel, MakeAgain, SaveElsewhere };
    vorn::UserNotifier::Question question;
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
    moveLockToDocumentPackage(document);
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

}  // namespace VornDocCore
