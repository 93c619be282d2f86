#pragma once

// The lock a project package holds while a Vorn has the project open for editing:
// the file ".vornlock" at the top of the package, naming the user, the host and the
// process, and the package folder by its device and inode. A second Vorn opening the
// package (on another display, under another account, with a copy of the config
// folder, through a link or another mount of the same folder) learns who has it open,
// and opens it read-only unless the user takes it over. A lock whose process is gone
// from this host, or that came along when its package was copied, is taken over
// without a word; one written on another host, or that cannot be read, is held by
// someone Vorn cannot ask, and the user is offered to take it over. No reader looks
// at the file; closing the project removes it.

#include <filesystem>
#include <optional>
#include <string>

#include "model/model_fwd.h"

namespace VornDocCore {

inline constexpr const char* packageLockFileName = ".vornlock";

// Who holds a package, as its lock file says.
struct PackageLockHolder {
    std::string user;
    std::string host;
    long long process = 0;
    std::filesystem::path package;  // where the package stood when it was locked
    std::string token;              // tells one lock from another
    // The package folder as the holder's system knows it, whatever path named it;
    // locks of earlier versions name the package by its path only.
    bool hasFolderIdentity = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // The lock file is there but does not read as a lock (unreadable, cut short,
    // written by something else): held by someone unknown.
    bool unreadable = false;
    // When the lock was written, in seconds since the epoch; 0 when unknown.
    long long writtenAt = 0;

    // "alice on host box (process 1234), locked 3 hours ago"; for an unreadable lock,
    // "someone unknown (its lock file ".vornlock" cannot be read)".
    std::string describe() const;
    // Whether this host cannot tell if the holder is still running: the lock was
    // written on another host, or cannot be read.
    bool isForeign() const;
};

// What the lock file of the package says; nullopt when there is none. A lock file
// that cannot be read as a lock answers a holder marked unreadable.
std::optional<PackageLockHolder> packageLockHolder(const std::filesystem::path& package);

// Opens the package for editing in document: takes its lock, or, when another Vorn
// holds it, says who and asks whether to take it over; left to the other Vorn, the
// project is open read-only here (the document's readOnlyReason names the holder,
// and its saves are refused). A package whose lock cannot be made opens without one:
// in a read-only folder quietly (nothing can be saved there), otherwise (a full disk)
// the user is told that the project is open without a lock.
void lockPackageForEditing(Document& document, const std::filesystem::path& package);

// Removes what a lock taken by a process that crashed may leave in the package: the
// lock file's candidates (".vornlock.<token>.tmp") whose writer is gone, or that
// are older than any taking of a lock lasts.
void removeLeftoverLockFiles(const std::filesystem::path& package);

// After a save put the document into another package, or made its package again:
// the lock goes along, when the document held one and nobody holds the new place.
void moveLockToDocumentPackage(Document& document);

// Lets go of the document's lock; the file is removed while it is still this
// document's (a Vorn that took the package over keeps its own).
void releasePackageLock(Document& document);

// Who holds the package, when a Vorn that still has it open (this one included) does;
// nullopt when nobody does, or the lock is one that would be taken over without a word.
std::optional<PackageLockHolder> activePackageLockHolder(const std::filesystem::path& package);

}  // namespace VornDocCore
