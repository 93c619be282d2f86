#pragma once

// What a save makes sure of before it writes a file store: the package still stands
// where the project was opened, and the store file is still the one the document read
// or last wrote. Otherwise the user is asked, by name, and nothing is written unless
// the user says so.

#include <filesystem>
#include <functional>

#include "model/model_fwd.h"

namespace VornDocCore {

// The document's package folder has gone (deleted or moved while the project was
// open): says so and offers to save the project elsewhere (chooseLocation, the save
// dialog; an empty answer cancels) or to make the package again at its place. True
// when the document's `file` is a package folder again, ready for the save; false
// when the user cancelled or no folder could be made (the user has been told).
bool findPackageForSave(Document& document, const std::function<std::filesystem::path()>& chooseLocation);

// Whether the store file target may be written over: it is what the document read or
// last wrote, or the user, told that the changes written there by someone else would
// be lost, chose to save anyway. A store file that cannot be looked at is never
// taken for a missing one: the user is told why, and nothing is written.
bool mayWriteStoreFile(const Document& document, const std::filesystem::path& target);

}  // namespace VornDocCore
