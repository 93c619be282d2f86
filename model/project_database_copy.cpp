// A store's connection going on with a copy of its file: a file of its own before a
// save writes into one with other names, a copy for Save Elsewhere or a package being
// made, and the file moving with its folder.

#include "model/element_tables.h"

#include <functional>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/atomic_file.h"
#include "foundation/file_identity.h"
#include "foundation/held_files.h"
#include "model/element_tables_parts.h"

namespace VornDocCore {

void ProjectDatabase::noteHeld()
{
    vorn::letGoOfFile(holdToken_);
    holdToken_ = vorn::holdFile(file_, [this](const std::filesystem::path& target, std::string& problem) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            problem = std::strerror(errno);
            return false;
        }
        ::close(fd);
        if (copyInto(target, problem)) return true;
        ::unlink(target.c_str());
        return false;
    }, {"-wal", "-shm", "-journal"});
}

bool ProjectDatabase::copyInto(const std::filesystem::path& target, std::string& problem)
{
    // Page by page, as this connection reads the file: everything it has, whether the
    // file it has is still at its place or not.
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | table_parts::kOneThread, nullptr);
    if (rc == SQLITE_OK) {
        harden(copy);
        // The copy is new, and a copy cut short is thrown away whole: its journal is kept
        // in memory, never in a file that a crash would leave beside it.
        sqlite3_exec(copy, "PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_->getHandle(), "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_extended_errcode(copy);
        if (backup && sqlite3_backup_finish(backup) != SQLITE_OK && rc == SQLITE_DONE) rc = sqlite3_extended_errcode(copy);
        if (rc != SQLITE_DONE) problem = problemInWords(rc);
    } else {
        problem = problemInWords(rc);
    }
    sqlite3_close(copy);
    return rc == SQLITE_DONE;
}

bool ProjectDatabase::ownFileBeforeWriting()
{
    const vorn::FileIdentity now = vorn::FileIdentity::at(file_);
    if (!now.known || now.links < 2) return true;
    // A store with other names (a hard link made by hand, by a backup or by another
    // package) is given a file of its own first: the other names keep what they hold.
    std::string problem;
    if (continueAsCopyAt(file_, problem)) return true;
    fail("the file has other names (hard links), and no file of its own could be made for it (" + problem + ")");
    return false;
}

bool ProjectDatabase::writeCopyAt(const std::filesystem::path& target, std::string& problem)
{
    std::string temporary = (target.parent_path() / ".database.db.XXXXXX.tmp").string();
    const int fd = ::mkstemps(temporary.data(), 4);
    if (fd < 0) {
        problem = std::string("no file could be made beside it (") + std::strerror(errno) + ")";
        return false;
    }
    // Made for its owner alone, the copy is given what the store had that its owner
    // can give: its group (a shared store stays the group's), the permissions, the
    // extended attributes (access lists among them). It is written from now on,
    // whatever the store opened read-only allowed. The store is looked at by name: a
    // handle of it opened and closed here would drop the connection's locks.
    struct stat was {};
    const bool known = ::stat(file_.c_str(), &was) == 0;
    if (known) (void)::fchown(fd, static_cast<uid_t>(-1), was.st_gid);
    ::fchmod(fd, known ? ((was.st_mode & 0666) | S_IWUSR) : 0644);
    if (known) vorn::copyExtendedAttributes(file_, fd);
    ::close(fd);
    if (!copyInto(temporary, problem)) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        problem = std::string("the copy could not take its place (") + std::strerror(errno) + ")";
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name is made lasting with the folder that holds it.
    if (const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool ProjectDatabase::openForWriting(const std::filesystem::path& file, std::string& problem)
{
    file_ = file;
    writingSettingsUsed_ = false;
    leaveFileAlone_ = false;
    try {
        db_ = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | table_parts::kOneThread);
    } catch (const SQLite::Exception& e) {
        problem = "the file could not be opened (" + problemInWords(e.getErrorCode()) + ")";
        db_ = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE);
        readOnly_ = true;
        unusable_ = problem;
        vorn::letGoOfFile(std::exchange(holdToken_, 0));
        return false;
    }
    harden(db_->getHandle());
    exec("PRAGMA cell_size_check=ON");
    readOnly_ = false;
    noteFileLeft();
    noteHeld();
    return true;
}

bool ProjectDatabase::continueAsCopyAt(const std::filesystem::path& target, std::string& problem)
{
    if (inTransaction_) {
        problem = "the store is in use";
        return false;
    }
    // The check of the file as it was opened holds for the copy: its verdict is kept.
    takeWholeFileVerdict();
    if (!writeCopyAt(target, problem)) return false;
    // The connection on the file it had goes without touching that file. Its log and
    // index, wholly in the copy, are taken away from beside whatever file is at its old
    // place now.
    const bool samePlace = file_.lexically_normal() == target.lexically_normal();
    closeLeavingFileAlone(samePlace || leaveFileAlone_);
    // The copy is whole at its place; a connection that cannot open it can only be given up.
    if (openForWriting(target, problem)) return true;
    problem = "the copy could not be opened (" + problem.substr(problem.find('(') + 1);
    return false;
}

std::unique_ptr<ProjectDatabase> ProjectDatabase::copyAsNewConnection(const std::filesystem::path& target,
                                                                     std::string& problem)
{
    if (inTransaction_) {
        problem = "the store is in use";
        return nullptr;
    }
    takeWholeFileVerdict();
    if (!writeCopyAt(target, problem)) return nullptr;
    std::unique_ptr<ProjectDatabase> copy(new ProjectDatabase(target));
    // What was found of the file as it was opened holds for the copy.
    copy->wholeFileUnchecked_ = wholeFileUnchecked_;
    copy->wholeFileVerdict_ = wholeFileVerdict_;
    copy->pagesDamaged_ = pagesDamaged_;
    copy->damageOnOpening_ = damageOnOpening_;
    if (!copy->openForWriting(target, problem)) {
        problem = "the copy could not be opened (" + problem.substr(problem.find('(') + 1);
        copy.reset();
        ::unlink(target.c_str());
        return nullptr;
    }
    return copy;
}

void ProjectDatabase::closeAfterCopy()
{
    vorn::letGoOfFile(std::exchange(holdToken_, 0));
    stopWholeFileCheck();
    if (db_ && inTransaction_) db_->tryExec("rollback");
    inTransaction_ = false;
    // Its log and index belong to the file it had; the file itself is left as it is.
    if (db_) closeLeavingFileAlone(leaveFileAlone_);
}

bool ProjectDatabase::moveWithFolder(const std::filesystem::path& target,
                                     const std::function<bool(std::string&)>& move, std::string& problem)
{
    if (inTransaction_) {
        problem = "the store is in use";
        return false;
    }
    // The file is closed whole, with nothing beside it, so that it moves alone; the
    // connection then opens it again at its new place (or at its old one, should the
    // move fail).
    vorn::letGoOfFile(std::exchange(holdToken_, 0));
    stopWholeFileCheck();
    statements_.clear();
    statementOrder_.clear();
    returnToSelfContainedFile();
    db_.reset();
    const bool moved = move(problem);
    std::string reopening;
    if (!openForWriting(moved ? target : file_, reopening) && moved) problem = reopening;
    return moved && unusable_.empty();
}

}  // namespace VornDocCore
