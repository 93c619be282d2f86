// Whether the file at a store's place is still the one its connection read: its status,
// header and page hashes as the connection left them, and the record of the pages each
// commit writes.

#include "model/element_tables.h"

#include <algorithm>
#include <future>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "foundation/file_identity.h"
#include "model/element_tables_parts.h"
#include "model/store_file_identity.h"

namespace VornDocCore {

namespace table_parts {

bool hashPagesOf(sqlite3* connection, unsigned pageSize, std::vector<std::uint64_t>& pages,
                 const std::atomic<bool>* stop)
{
    pages.clear();
    sqlite3_file* handle = nullptr;
    sqlite3_int64 size = 0;
    if (pageSize == 0 || sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK ||
        !handle || !handle->pMethods || handle->pMethods->xFileSize(handle, &size) != SQLITE_OK || size < 0)
        return false;
    const sqlite3_int64 pieceSize = std::max<sqlite3_int64>(pageSize, 1 << 20) / pageSize * pageSize;
    std::vector<char> piece(static_cast<std::size_t>(std::min(pieceSize, std::max<sqlite3_int64>(size, 1))));
    pages.reserve(static_cast<std::size_t>((size + pageSize - 1) / pageSize));
    for (sqlite3_int64 at = 0; at < size; at += pieceSize) {
        const int n = static_cast<int>(std::min(pieceSize, size - at));
        if ((stop && stop->load()) || handle->pMethods->xRead(handle, piece.data(), n, at) != SQLITE_OK) {
            pages.clear();
            return false;
        }
        for (int from = 0; from < n; from += static_cast<int>(pageSize))
            pages.push_back(StoreFileIdentity::hashOf(
                std::string_view(piece.data() + from, std::min<std::size_t>(pageSize, static_cast<std::size_t>(n - from)))));
    }
    return true;
}

std::optional<std::vector<std::uint64_t>> recordPagesOf(sqlite3* connection, const std::filesystem::path& file,
                                                        const vorn::FileIdentity& as, std::uint64_t firstPage,
                                                        unsigned pageSize, const std::atomic<bool>& stop)
{
    constexpr int kTries = 3;
    std::vector<std::uint64_t> pages;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const vorn::FileIdentity before = vorn::FileIdentity::at(file);
        if (!before.sameFile(as) || before.size != as.size) return std::nullopt;
        if (!hashPagesOf(connection, pageSize, pages, &stop)) return std::nullopt;
        // Pages read while the file's status moved may mix two states of it.
        if (!vorn::FileIdentity::at(file).sameStatus(before)) continue;
        if (firstPage && (pages.empty() || pages.front() != firstPage)) return std::nullopt;
        return pages;
    }
    return std::nullopt;
}

}  // namespace table_parts

namespace { namespace VORN_UNITY_ID {

// What PRAGMA data_version answers on the connection: it moves whenever another
// connection committed into the file. Asked of SQLite itself, not counted among the
// statements of the store.
std::optional<std::int64_t> dataVersionOf(sqlite3* connection)
{
    sqlite3_stmt* version = nullptr;
    std::optional<std::int64_t> answer;
    if (sqlite3_prepare_v2(connection, "PRAGMA data_version", -1, &version, nullptr) == SQLITE_OK &&
        sqlite3_step(version) == SQLITE_ROW)
        answer = sqlite3_column_int64(version, 0);
    sqlite3_finalize(version);
    return answer;
}

std::int64_t clockNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return vorn::nanoseconds(now);
}

// How long after a write its file's times may still fail to show a second write: the
// coarsest clock of the file systems a package may lie on.
constexpr std::int64_t kTimesSettleAfter = 2'000'000'000;

}  // namespace VORN_UNITY_ID
}  // namespace

bool ProjectDatabase::readFileState(FileLeft& state, unsigned expectedPageSize)
{
    state = {};
    struct stat info {};
    if (::lstat(file_.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    state.file = vorn::FileIdentity::of(info);
    // The header and the catalogue's first page are read through the connection's own
    // handle of the file: opening and closing another handle would drop every lock the
    // process holds on the file, SQLite's own included. A page size known from before is
    // read at once; the header says whether it still holds.
    sqlite3_file* handle = nullptr;
    if (sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK || !handle ||
        !handle->pMethods)
        return false;
    unsigned char page[65536];
    auto readStart = [&](unsigned bytes) {
        const int rc = handle->pMethods->xRead(handle, page, static_cast<int>(bytes), 0);
        // A file shorter than what is read (one being made) reads as zeros.
        return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
    };
    unsigned haveRead = expectedPageSize >= 512 && expectedPageSize <= sizeof page ? expectedPageSize : 100;
    if (!readStart(haveRead)) return false;
    const unsigned pageSize = page[16] == 0 && page[17] == 1 ? 65536u : (unsigned{page[16]} << 8 | page[17]);
    state.changeCounter = table_parts::bigEndian32(page + 24);
    state.schemaCookie = table_parts::bigEndian32(page + 40);
    if (pageSize >= 512 && pageSize <= sizeof page) {
        if (pageSize != haveRead && !readStart(pageSize)) return false;
        state.firstPage = StoreFileIdentity::hashOf(std::string_view(reinterpret_cast<const char*>(page), pageSize));
        state.pageSize = pageSize;
    }
    const std::optional<std::int64_t> version = VORN_UNITY_ID::dataVersionOf(db_->getHandle());
    state.dataVersion = version.value_or(0);
    state.recordedAt = VORN_UNITY_ID::clockNow();
    state.known = version.has_value();
    return state.known;
}

void ProjectDatabase::noteFileState()
{
    stopPageRecord();
    pagesWritten_.clear();
    pagesInLog_.clear();
    pagesWrittenKnown_ = false;
    if (!readFileState(fileLeft_)) {
        fileLeft_ = {};
        return;
    }
    // Pages are hashed in the file's own page size; a file with no header yet is hashed
    // in pieces of the largest one.
    if (!fileLeft_.pageSize) fileLeft_.pageSize = 65536;
}

void ProjectDatabase::noteFileLeft()
{
    noteFileState();
    startPageRecord();
}

void ProjectDatabase::startPageRecord()
{
    stopPageRecord();
    if (!fileLeft_.known) return;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stopPageRecord_ = stop;
    pagesBeingRecorded_ = std::async(std::launch::async, [file = file_, as = fileLeft_.file, first = fileLeft_.firstPage,
                                                          pageSize = fileLeft_.pageSize, stop]() -> PageRecord {
#ifdef __linux__
        setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
        // A connection of its own, which SQLite keeps from dropping the locks of the
        // store's: only its handle of the file is used, to read the pages.
        sqlite3* connection = nullptr;
        PageRecord record;
        if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY | table_parts::kOneThread, nullptr) == SQLITE_OK)
            record = table_parts::recordPagesOf(connection, file, as, first, pageSize, *stop);
        sqlite3_close_v2(connection);
        return record;
    }).share();
}

void ProjectDatabase::stopPageRecord()
{
    if (!pagesBeingRecorded_.valid()) return;
    stopPageRecord_->store(true);
    pagesBeingRecorded_.wait();
    pagesBeingRecorded_ = {};
}

bool ProjectDatabase::pagesRecorded()
{
    if (pagesBeingRecorded_.valid()) {
        if (const PageRecord& record = pagesBeingRecorded_.get(); record && fileLeft_.pages.empty())
            fileLeft_.pages = *record;
        pagesBeingRecorded_ = {};
    }
    return fileLeft_.known && !fileLeft_.pages.empty();
}

void ProjectDatabase::notePagesInLog(int frames)
{
    // After the log's own header of 32 bytes, each frame is a header of 24 bytes (the
    // page's number first) and the page, which is what the copy puts into the file: each
    // is hashed as it is read, once. The log's pages are the file's size; its header,
    // read with the first frame, says so.
    if (frames <= 0) return;
    const unsigned pageSize = fileLeft_.pageSize;
    sqlite3_file* log = nullptr;
    if (pageSize < 512 ||
        sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
        !log->pMethods) {
        pagesWrittenKnown_ = false;
        return;
    }
    constexpr int kLogHeader = 32;
    constexpr int kFrameHeader = 24;
    const sqlite3_int64 frameSize = kFrameHeader + pageSize;
    std::vector<unsigned char> bytes(kLogHeader + frameSize);
    auto noteFrame = [&](const unsigned char* frame) {
        const auto* page = reinterpret_cast<const char*>(frame + kFrameHeader);
        pagesInLog_.push_back({table_parts::bigEndian32(frame), StoreFileIdentity::hashOf(std::string_view(page, pageSize))});
    };
    if (log->pMethods->xRead(log, bytes.data(), static_cast<int>(bytes.size()), 0) != SQLITE_OK ||
        table_parts::bigEndian32(bytes.data() + 8) != pageSize) {
        pagesWrittenKnown_ = false;
        return;
    }
    noteFrame(bytes.data() + kLogHeader);
    for (int at = 1; at < frames; ++at) {
        const sqlite3_int64 offset = kLogHeader + at * frameSize;
        if (log->pMethods->xRead(log, bytes.data(), static_cast<int>(frameSize), offset) != SQLITE_OK) {
            pagesWrittenKnown_ = false;
            return;
        }
        noteFrame(bytes.data());
    }
}

void ProjectDatabase::noteLogCopied(bool wholly)
{
    // A copy that a reader of the log held back leaves some of the log's pages out of
    // the file for now: those are read from the file itself.
    if (wholly) return;
    for (const LogPage& page : pagesInLog_) pagesWritten_.push_back(page.number);
    pagesInLog_.clear();
}

void ProjectDatabase::noteCommitLeft()
{
    pagesRecorded();
    FileLeft before = std::move(fileLeft_);
    const bool fromPages = writingInLog_ && pagesWrittenKnown_ && before.known && !before.pages.empty();
    std::vector<std::uint32_t> written = std::move(pagesWritten_);
    std::vector<LogPage> fromLog = std::move(pagesInLog_);
    pagesWritten_.clear();
    pagesInLog_.clear();
    if (!fromPages || !readFileState(fileLeft_, before.pageSize) || fileLeft_.pageSize != before.pageSize) {
        noteFileLeft();
        return;
    }
    fileLeft_.pages = std::move(before.pages);
    sqlite3_file* handle = nullptr;
    if (fileLeft_.file.size % fileLeft_.pageSize != 0 ||
        sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK || !handle ||
        !handle->pMethods) {
        noteFileLeft();
        return;
    }
    // The file holds as many pages as the commit left it. Those copied from the log are
    // as the log held them, the later frame of a page last; those written otherwise are
    // read again; the others are as they were.
    fileLeft_.pages.resize(fileLeft_.file.size / fileLeft_.pageSize);
    for (const LogPage& page : fromLog)
        if (page.number > 0 && page.number <= fileLeft_.pages.size()) fileLeft_.pages[page.number - 1] = page.hash;
    std::sort(written.begin(), written.end());
    written.erase(std::unique(written.begin(), written.end()), written.end());
    std::vector<char> page(fileLeft_.pageSize);
    for (const std::uint32_t number : written) {
        if (number == 0 || number > fileLeft_.pages.size()) continue;
        const sqlite3_int64 at = sqlite3_int64{number - 1} * fileLeft_.pageSize;
        if (handle->pMethods->xRead(handle, page.data(), static_cast<int>(page.size()), at) != SQLITE_OK) {
            noteFileLeft();
            return;
        }
        fileLeft_.pages[number - 1] = StoreFileIdentity::hashOf(std::string_view(page.data(), page.size()));
    }
}

const char* const ProjectDatabase::kFileWrittenByAnother = "another program wrote into the file since it was opened";

bool ProjectDatabase::mayReadFile()
{
    if (readsRefused_) return false;
    if (inTransaction_ || fileOnDisk() != FileOnDisk::ChangedInPlace) return true;
    readsRefused_ = true;
    return false;
}

ProjectDatabase::FileOnDisk ProjectDatabase::fileOnDisk()
{
    if (readsRefused_) return FileOnDisk::ChangedInPlace;
    if (!fileLeft_.known) return FileOnDisk::AsLeft;
    // The sign that nothing was written: the same file with the same size and times,
    // noted long enough after its last write that a later one would show in them, and no
    // commit of another connection since. Nothing of the file is read then.
    if (vorn::FileIdentity::at(file_).sameStatus(fileLeft_.file) &&
        fileLeft_.recordedAt - std::max(fileLeft_.file.modified, fileLeft_.file.changed) > VORN_UNITY_ID::kTimesSettleAfter &&
        VORN_UNITY_ID::dataVersionOf(db_->getHandle()) == fileLeft_.dataVersion)
        return FileOnDisk::AsLeft;
    // What is no longer the file this connection knew is left alone when it closes.
    auto leftAlone = [this](FileOnDisk verdict) {
        leaveFileAlone_ = true;
        return verdict;
    };
    struct stat info {};
    if (::lstat(file_.c_str(), &info) != 0)
        return leftAlone(errno == ENOENT ? FileOnDisk::Gone : FileOnDisk::ChangedInPlace);
    int moved = 0;
    sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved);
    if (!S_ISREG(info.st_mode) || moved || !vorn::FileIdentity::of(info).sameFile(fileLeft_.file))
        return leftAlone(FileOnDisk::Replaced);
    // What the file holds decides, never its times, mode, links or attributes: a touch,
    // a backup's hard link or an indexer's attribute is no change. Times or a size that
    // moved are the sign to read every page: an older copy written into the file changes
    // only the pages of values, which neither its header nor its first page show.
    FileLeft now;
    if (!readFileState(now, fileLeft_.pageSize) || now.file.size != fileLeft_.file.size ||
        now.changeCounter != fileLeft_.changeCounter || now.schemaCookie != fileLeft_.schemaCookie ||
        now.firstPage != fileLeft_.firstPage)
        return leftAlone(FileOnDisk::ChangedInPlace);
    if (now.file.modified != fileLeft_.file.modified || now.file.changed != fileLeft_.file.changed) {
        const bool recorded = pagesRecorded();
        if (!table_parts::hashPagesOf(db_->getHandle(), fileLeft_.pageSize, now.pages) ||
            (recorded && now.pages != fileLeft_.pages))
            return leftAlone(FileOnDisk::ChangedInPlace);
        // The same pages, or no record of them (the file was touched again and again
        // while it was taken): the header, size and first page compared above judge
        // then, and the pages as they are now are the record from here on. Its times are
        // the ones to compare from now on.
        if (!recorded) fileLeft_.pages = std::move(now.pages);
        fileLeft_.file = now.file;
        fileLeft_.recordedAt = now.recordedAt;
    }
    // Another connection committed, into the log this one shares: the file is whole,
    // and closing copies that commit into it as usual.
    if (now.dataVersion != fileLeft_.dataVersion) return FileOnDisk::ChangedInPlace;
    return FileOnDisk::AsLeft;
}

bool ProjectDatabase::readWholeFile(std::string& bytes, std::string& problem)
{
    sqlite3_file* handle = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(db_->getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &handle) != SQLITE_OK || !handle ||
        !handle->pMethods || handle->pMethods->xFileSize(handle, &size) != SQLITE_OK || size < 0) {
        problem = "the file could not be read through its connection";
        return false;
    }
    try {
        bytes.assign(static_cast<std::size_t>(size), '\0');
    } catch (const std::bad_alloc&) {
        problem = "there is not enough memory to copy it";
        return false;
    }
    constexpr sqlite3_int64 kPiece = 1 << 20;
    for (sqlite3_int64 at = 0; at < size; at += kPiece) {
        const int n = static_cast<int>(std::min(kPiece, size - at));
        const int rc = handle->pMethods->xRead(handle, bytes.data() + at, n, at);
        if (rc != SQLITE_OK) {
            problem = ProjectDatabase::problemInWords(rc);
            return false;
        }
    }
    return true;
}

}  // namespace VornDocCore
