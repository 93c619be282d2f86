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
// be so, and only saving elsewhere is offered. Answers the place where the package is
// to be made; empty when the user cancelled.
std::filesystem::path placeForGonePackage(const Document& document,
                                          const std::function<std::filesystem::path()>& chooseLocation);

// Why a save of the project where it is would be refused, as the end of a sentence
// ("its folder is read-only"): it was opened read-only (another Vorn holds it, or what
// it was read from must not be written over), or its folder or store file is
// read-only. Empty when nothing stops a save there, and for a project whose package
// has gone (a save asks about that itself).
std::string whySaveIsRefused(const Document& document);

// Every package a save makes (Save Elsewhere, Export Partial, a new project's first save,
// a package made again after it went) is made beside its place, in a hidden folder of
// the same folder, and renamed into place once whole: at its name there is nothing or a
// whole package, whenever the making is cut short. A making that fails takes away what
// it made and leaves the project where it was: its package, its lock, its store, its
// unsaved changes. A project kept in an SQLite store keeps one: its store is copied
// whole into the package being made and the project goes on with the copy, at the
// package's place once it is there. The items of the file store of the package left go
// along, copied; the package left keeps its own.

// Save Elsewhere (and Export Partial): saves the project, which cannot be saved where it
// is, as a new package at place (missing, or an empty folder); from then on the project
// is no longer read-only and its package is the new one, locked for this Vorn. A damaged
// SQLite store is not copied: what of it reads goes into a new store, what could not be
// read is left out and named, and the project is marked partial. False when place is
// taken or nothing could be made or saved there (the user has been told).
bool saveToNewPackage(Document& document, const std::filesystem::path& place);
// The first save of a new project (or of one never saved) as the package place. A
// folder that already holds other files is saved into as it is.
bool saveAsNewPackage(Document& document, const std::filesystem::path& place);
// Saves a project whose package went (see placeForGonePackage) as a package made again
// at place, as it is (a damaged SQLite store as Save Elsewhere saves one).
bool saveIntoPackageMadeAgain(Document& document, const std::filesystem::path& place);
// Takes away what makings of packages cut short (the program ended) left in the folder
// of place, whatever package they were making; a making still going on is left alone.
void removeLeftoverPackagesBeingMade(const std::filesystem::path& place);
// The file in which Vorn notes each folder where it begins to make a package, so that
// what a making cut short there (the program killed) left is swept at the next start;
// none (empty): nothing is noted.
void setMakingsLedger(const std::filesystem::path& file);
// At start-up: sweeps what makings cut short left in each folder the ledger names (see
// removeLeftoverPackagesBeingMade) and forgets the folders that hold none any more.
void sweepFoldersOfTheMakingsLedger();

// The project attribute that marks a project saved with only part of what it held
// (the rest could no longer be read): says what is not in it. Told at opening.
inline constexpr const char* partialProjectAttribute = "partialProject";

// What a save of the project where it is may do once its store file was looked at.
enum class StoreCheck {
    SaveThere,       // the save goes ahead into the store
    Refused,         // nothing may be written (the user has been told or cancelled)
    SavedElsewhere,  // the project was saved as a new package, and is there now
};

// Whether the store file target may be written over: it is what the document read or
// last wrote, or the user, told that the changes written there by someone else would
// be lost, chose to save anyway. Otherwise the user may keep both: the whole project
// is saved elsewhere (chooseLocation), as a new package, and the file stays another's.
// A store file that cannot be looked at is never taken for a missing one: the user is
// told why, and nothing is written.
StoreCheck mayWriteStoreFile(Document& document, const std::filesystem::path& target,
                             const std::function<std::filesystem::path()>& chooseLocation);

// The same for the SQLite store of the document, whose connection reads the parts of
// the project not opened yet from its file. Its file gone or replaced by another (the
// connection still has the one it had): asks whether to save it there again, over
// the other file, or elsewhere (chooseLocation), where the whole project is saved as
// a new package. Its file written in place by another program: nothing this
// connection knows of it holds any more and nothing is written over it; the project is
// let go of the store and can no longer be saved there, and the user is offered to
// keep what is in memory in a new package (chooseLocation): the whole project when all
// of it is in memory, otherwise what is open, marked partial, naming what is lost.
StoreCheck maySaveSQLiteStore(Document& document, const std::function<std::filesystem::path()>& chooseLocation);

}  // namespace VornDocCore
