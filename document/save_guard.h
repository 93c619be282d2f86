#pragma once

// What a save makes sure of before it writes a file store: the package still stands
// where the project was opened, and the store file is still the one the document read
// or last wrote. Otherwise the user is asked, by name, and nothing is written unless
// the user says so.

#include <filesystem>
#include <functional>
#include <string>

#include "model/model_fwd.h"

namespace VornDocCore {

// Why path cannot be reached, as the end of a sentence ("the folder "/a" cannot be
// searched (Permission denied)"); empty when it is there or plainly is not.
std::string whyUnreachable(const std::filesystem::path& path);

// The document's package folder has gone (deleted or moved while the project was
// open): says so and offers to save the project elsewhere (chooseLocation, the save
// dialog; an empty answer cancels) or to make the package again at its place. A
// package that cannot be reached (a folder on its way may not be searched) is said to
// be so, and only saving elsewhere is offered. True
// when the document's `file` is a package folder again, ready for the save; false
// when the user cancelled or no folder could be made (the user has been told).
bool findPackageForSave(Document& document, const std::function<std::filesystem::path()>& chooseLocation);

// Why a save of the project where it is would be refused, as the end of a sentence
// ("its folder is read-only"): it was opened read-only (another Vorn holds it, or what
// it was read from must not be written over), or its folder or store file is
// read-only. Empty when nothing stops a save there, and for a project whose package
// has gone (a save asks about that itself).
std::string whySaveIsRefused(const Document& document);

// Binds a project that cannot be saved where it is to a new package at place (missing,
// or an empty folder), made there for the save: from then on the project is no longer
// read-only and its package is the new one, locked for this Vorn. A project kept in an
// SQLite store keeps one: its store is copied whole into the new package first (a
// damaged one is not copied: what of it reads goes into a new store at the save).
// False when place is taken or cannot be made, or the store cannot be copied (the
// user has been told): the project is then where it was.
bool moveToNewPackage(Document& document, const std::filesystem::path& place);
// The same; for a project that leaves its damaged SQLite store (whose unread parts are
// left out and named, the project marked as partial), putBack is given what puts the
// project back on that store as it was, should the save in the new package fail.
bool moveToNewPackage(Document& document, const std::filesystem::path& place, std::function<void()>* putBack);

// Save Elsewhere: moves the project to a new package at place (as moveToNewPackage)
// and saves it there. When that save fails, a project of a file store, or of a damaged
// SQLite store, goes back where it was (its package, its lock, its unsaved changes, its
// store) and the new package is taken away; another SQLite project stays in the new
// package, which holds its whole store.
bool saveToNewPackage(Document& document, const std::filesystem::path& place);

// The project attribute that marks a project saved with only part of what it held
// (the rest could no longer be read): says what is not in it. Told at opening.
inline constexpr const char* partialProjectAttribute = "partialProject";

// Whether the store file target may be written over: it is what the document read or
// last wrote, or the user, told that the changes written there by someone else would
// be lost, chose to save anyway. A store file that cannot be looked at is never
// taken for a missing one: the user is told why, and nothing is written.
bool mayWriteStoreFile(const Document& document, const std::filesystem::path& target);

// The same for the SQLite store of the document, whose connection reads the parts of
// the project not opened yet from its file. Its file gone or replaced by another (the
// connection still has the one it had): asks whether to save it there again, over
// the other file, or elsewhere (chooseLocation), and copies the whole store there
// first. Its file written in place by another program: nothing this connection knows
// of it holds any more and nothing is written over it; the project is let go of the
// store and can no longer be saved there, and the user is offered to keep what is in
// memory in a new package (chooseLocation): the whole project when all of it is in
// memory, otherwise what is open, marked partial, naming what is lost. False when
// nothing may be written (the user has been told or cancelled).
bool maySaveSQLiteStore(Document& document, const std::function<std::filesystem::path()>& chooseLocation);
// Puts the document's open SQLite store whole into the package folder the document
// now names (made again, or chosen, after its package went). False, told, when not.
bool moveSQLiteStoreToPackage(Document& document);

}  // namespace VornDocCore
