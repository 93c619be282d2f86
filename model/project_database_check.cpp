// The check of a store's whole file before its first save: SQLite's check of every page,
// then the reference rows of every table, run in the background from the opening.

#include "model/element_tables.h"

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <unordered_set>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include "foundation/ci_text.h"
#include "model/element_tables_parts.h"

namespace VornDocCore {

namespace { namespace VORN_UNITY_ID {

// The first reference row of the tables of the elements ids, read on connection, that
// names an element without a table (hasTableOf answers for an element id), or the first
// row that is no element's row at all, told as damage; empty when every one is sound.
// Reads many tables in one select, as readRowsAhead reads them. Sets unfinished (and
// answers nothing) when a select was stopped; in the background also when a select found
// the file held by another program, which the save's own connection tells as a table it
// cannot read.
std::string danglingChildRowIn(sqlite3* connection, const std::vector<std::string>& ids,
                               const std::function<bool(std::string_view)>& hasTableOf, bool background,
                               std::uint64_t& statementsRun, bool& unfinished)
{
    unfinished = false;
    auto stoppedOrHeld = [connection, background] {
        const int code = sqlite3_errcode(connection);
        return code == SQLITE_INTERRUPT || (background && (code == SQLITE_BUSY || code == SQLITE_LOCKED));
    };
    std::string error;
    // The reference rows of the tables from..from+n, each marked with its table's place
    // among them. Answers the problem met, or nullopt when the select itself failed.
    auto scan = [&](std::size_t from, std::size_t n) -> std::optional<std::string> {
        std::string sql;
        for (std::size_t i = 0; i < n; ++i) {
            if (i) sql += " union all ";
            // The reference rows, and every row that is none of those a writer gives.
            sql += "select " + std::to_string(i) + ", id, vornRowKind(id, type, style, dataType, data) from " +
                   ProjectDatabase::quotedTableName(ids[from + i]) +
                   " where vornRowKind(id, type, style, dataType, data)";
        }
        sqlite3_stmt* select = nullptr;
        ++statementsRun;
        int rc = sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &select, nullptr);
        std::string problem;
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
                const std::string_view id = table_parts::columnText(select, 1);
                const auto at = static_cast<std::size_t>(sqlite3_column_int64(select, 0));
                const std::string& table = at < n ? ids[from + at] : ids[from];
                if (sqlite3_column_int(select, 2) != table_parts::kWholeReferenceRow) {
                    problem = ProjectDatabase::unreadableRowProblem(table);
                    break;
                }
                if (id.find('\0') == std::string_view::npos && hasTableOf(id)) continue;
                problem = ProjectDatabase::missingTableProblem(id, table);
                break;
            }
        if (problem.empty() && rc != SQLITE_DONE) {
            error = ProjectDatabase::problemInWords(sqlite3_extended_errcode(connection));
            if (stoppedOrHeld()) unfinished = true;
        }
        sqlite3_finalize(select);
        if (problem.empty() && rc != SQLITE_DONE) return std::nullopt;
        return problem;
    };
    for (std::size_t from = 0; from < ids.size(); from += static_cast<std::size_t>(table_parts::kTablesReadAhead)) {
        const std::size_t n = std::min(ids.size() - from, static_cast<std::size_t>(table_parts::kTablesReadAhead));
        if (auto problem = scan(from, n)) {
            if (!problem->empty()) return *problem;
            continue;
        }
        if (unfinished) return {};
        // A table among them cannot be read: each is read alone to name it.
        for (std::size_t i = from; i < from + n; ++i) {
            const auto problem = scan(i, 1);
            if (unfinished) return {};
            if (!problem) return "the table of the element \"" + ids[i] + "\" cannot be read (" + error + ")";
            if (!problem->empty()) return *problem;
        }
    }
    return {};
}

// The same over the reference rows of every table of the file. The elements dropped
// (folded ids) count as having their tables: a save drops a table before the row that
// lists it.
std::string danglingChildRowOn(sqlite3* connection, bool background, std::uint64_t& statementsRun, bool& unfinished,
                               const std::unordered_set<std::string>* dropped = nullptr)
{
    unfinished = false;
    // The ids of the elements that have tables, as the file spells them.
    std::vector<std::string> ids;
    std::unordered_set<std::string> tables;  // folded to lower case
    {
        sqlite3_stmt* list = nullptr;
        const std::string sql = "select name from sqlite_master where type='table'";
        ++statementsRun;
        int rc = sqlite3_prepare_v2(connection, sql.c_str(), -1, &list, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(list)) == SQLITE_ROW) {
                const std::string_view name = table_parts::columnText(list, 0);
                tables.insert(table_parts::folded(name));
                if (name.size() > ProjectDatabase::kTablePrefix.size() &&
                    vorn::equalsIgnoreCase(name.substr(0, ProjectDatabase::kTablePrefix.size()), ProjectDatabase::kTablePrefix))
                    ids.emplace_back(name.substr(ProjectDatabase::kTablePrefix.size()));
            }
        sqlite3_finalize(list);
        if (rc != SQLITE_DONE) {
            unfinished = true;
            return {};
        }
    }
    return danglingChildRowIn(
        connection, ids,
        [&tables, dropped](std::string_view id) {
            return tables.contains(table_parts::folded(ProjectDatabase::tableName(id))) ||
                   (dropped && dropped->contains(table_parts::folded(id)));
        },
        background, statementsRun, unfinished);
}

}  // namespace VORN_UNITY_ID
}  // namespace

std::string ProjectDatabase::danglingChildRow()
{
    // A save that checked the whole file within itself read every reference row then.
    if (std::exchange(rowsCheckedInSave_, false)) return {};
    // The background check read the reference rows after it found every page sound:
    // its answer is taken once, for the file as it was opened.
    takeWholeFileVerdict();
    if (wholeFileVerdict_ && wholeFileVerdict_->danglingChildRow) {
        std::string problem = std::move(*wholeFileVerdict_->danglingChildRow);
        wholeFileVerdict_->danglingChildRow.reset();
        return problem;
    }
    if (!mayReadFile()) {
        fail(kFileWrittenByAnother);
        return {};
    }
    bool unfinished = false;
    std::string problem = VORN_UNITY_ID::danglingChildRowOn(db_->getHandle(), false, statementsRun_, unfinished);
    if (unfinished) failWithConnectionError();
    return problem;
}

bool ProjectDatabase::quickCheck(const std::string& pragma)
{
    SQLite::Statement* check = prepare(pragma);
    std::string verdict;
    if (check && check->tryExecuteStep() == SQLITE_ROW) verdict = check->getColumn(0).getString();
    else if (!failed()) failWithConnectionError();
    if (check) check->tryReset();
    ++statementsRun_;
    if (failed()) return false;
    if (verdict == "ok") return true;
    fail("the database is damaged (SQLite's check of its pages found faults).");
    return false;
}

void ProjectDatabase::startWholeFileCheck(bool recordPages)
{
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stopWholeFileCheck_ = stop;
    // The record of the pages comes first, as close to the opening as can be, and a save
    // whose commit builds on it does not stop it: it is what tells a touch from a write
    // once the file's times move.
    auto stopPages = std::make_shared<std::atomic<bool>>(false);
    auto pages = std::make_shared<std::promise<PageRecord>>();
    if (recordPages) {
        stopPageRecord();
        stopPageRecord_ = stopPages;
        pagesBeingRecorded_ = pages->get_future().share();
    }
    wholeFileCheck_ = std::async(std::launch::async, [file = file_, stop, stopPages, pages, recordPages, as = fileLeft_.file,
                                                      first = fileLeft_.firstPage,
                                                      pageSize = fileLeft_.pageSize]() -> WholeFileVerdict {
        bool pagesTold = false;
        auto tellPages = [&](PageRecord record) {
            if (!std::exchange(pagesTold, true)) pages->set_value(std::move(record));
        };
        struct TellNoneOnLeaving {
            std::function<void()> tell;
            ~TellNoneOnLeaving() { tell(); }
        } tellNone{[&] { tellPages(std::nullopt); }};
        // The check is background work: it gives way to the user's own, the reading of
        // the project just opened first of all, by running at a low priority. Not the
        // lowest: closing the project waits for a stopped check to let go of the file,
        // and at the lowest priority a busy machine can keep it from noticing the stop
        // for seconds. A save that needs the verdict before the check is done does not
        // wait for it: it checks the file itself.
#ifdef __linux__
        setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
        try {
            // The file was found a regular file a moment ago; one that is no longer
            // one is left to the save's own check.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) return {};
            WholeFileVerdict verdict;
            SQLite::Database connection(file.string(), SQLite::OPEN_READONLY | table_parts::kOneThread);
            harden(connection.getHandle());
            // Asked every hundred steps whether to give up, from the first statement on:
            // reading the names of a big project's tables is a good part of the check,
            // and closing the project should not wait for it.
            sqlite3_progress_handler(
                connection.getHandle(), 100,
                [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; }, stop.get());
            tellPages(recordPages && as.known ? table_parts::recordPagesOf(connection.getHandle(), file, as, first, pageSize, *stopPages) : std::nullopt);
            while (holds_.load() > 0 && !stop->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (stop->load()) return {};
            // Each page is looked at once: the check keeps next to nothing in memory.
            connection.exec("PRAGMA cache_size=8");
            {
                SQLite::Statement check(connection, "PRAGMA quick_check(1)");
                if (!check.executeStep()) return {};
                verdict.pages = check.getColumn(0).getString();
            }
            if (verdict.pages != "ok") return verdict;
            // Every page is sound: the reference rows are read next, so that the save
            // need not read them all to find one whose element has no table.
            std::uint64_t statements = 0;
            bool unfinished = false;
            std::string problem = VORN_UNITY_ID::danglingChildRowOn(connection.getHandle(), true, statements, unfinished);
            if (!unfinished && !stop->load()) verdict.danglingChildRow = std::move(problem);
            return verdict;
        } catch (const std::exception&) {
            // Stopped, or the file could not be read on a second connection: the save
            // then checks on its own.
            return {};
        }
    });
}

void ProjectDatabase::stopWholeFileCheck()
{
    if (!wholeFileCheck_.valid()) return;
    stopWholeFileCheck_->store(true);
    if (stopPageRecord_) stopPageRecord_->store(true);
    wholeFileCheck_.wait();
    wholeFileCheck_ = {};
}

void ProjectDatabase::takeWholeFileVerdict()
{
    // A check still running in the background is stopped: the save checks on its own
    // connection, at its own priority, what the check had not finished. A check stopped
    // while it read the reference rows had already judged every page: that verdict is
    // kept, and the pages are not read a second time.
    if (!wholeFileCheck_.valid()) return;
    if (wholeFileCheck_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) stopWholeFileCheck_->store(true);
    wholeFileVerdict_ = wholeFileCheck_.get();
}

bool ProjectDatabase::checkWholeFile()
{
    if (!wholeFileUnchecked_) return true;
    takeWholeFileVerdict();
    // The verdict is taken once; a later save checks the file itself.
    std::string verdict;
    if (wholeFileVerdict_) verdict = std::exchange(wholeFileVerdict_->pages, {});
    if (verdict.empty()) {
        // The save checks the pages of each table before it writes into it.
        if (checksWhatIsWritten_) return true;
        if (!quickCheck("PRAGMA quick_check(1)")) {
            // A file another program only held is not damaged.
            pagesDamaged_ = !lastFailureWasLock();
            return false;
        }
    } else if (verdict != "ok") {
        fail("the database is damaged (SQLite's check of its pages found faults).");
        pagesDamaged_ = true;
        return false;
    }
    wholeFileUnchecked_ = false;
    return true;
}

bool ProjectDatabase::checkWhatTheSaveWrites()
{
    rowDamage_.clear();
    if (!wholeFileCheck_.valid() || wholeFileCheck_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        return false;
    // The check still reads the file, and a save can neither take the file for its log nor
    // commit beside that read: the check is stopped, keeping what it judged, and made again
    // once the save is over. The save commits with the rollback journal (see begin), after
    // which the record of the pages is taken anew: one still being taken of the file as it
    // was opened is not waited for.
    if (stopPageRecord_) stopPageRecord_->store(true);
    takeWholeFileVerdict();
    if (wholeFileVerdict_ && wholeFileVerdict_->danglingChildRow) return false;
    checksWhatIsWritten_ = true;
    checkAgainAfterSave_ = true;
    checkedThisSave_.clear();
    droppedThisSave_.clear();
    return true;
}

bool ProjectDatabase::checkBeforeWriting(std::string_view elementId, bool catalogue)
{
    if (failed_) return false;
    if (!checksWhatIsWritten_) return true;
    if (!checkedThisSave_.insert(catalogue ? std::string() : table_parts::folded(elementId)).second) return true;
    auto damagedPages = [this] {
        pagesDamaged_ = !lastFailureWasLock();
        return false;
    };
    // Past so many tables, one check of the whole file costs no more than one a table.
    if (checkedThisSave_.size() > kTablesCheckedApart) {
        checksWhatIsWritten_ = false;
        judgedInSave_ = Judged::Rows;
        if (wholeFileUnchecked_) {
            if (!quickCheck("PRAGMA quick_check(1)")) return damagedPages();
            wholeFileUnchecked_ = false;
            judgedInSave_ = Judged::PagesAndRows;
        }
        bool unfinished = false;
        std::string problem =
            VORN_UNITY_ID::danglingChildRowOn(db_->getHandle(), false, statementsRun_, unfinished, &droppedThisSave_);
        if (unfinished) {
            failWithConnectionError();
            return false;
        }
        if (!problem.empty()) {
            rowDamage_ = problem;
            fail(problem);
            return false;
        }
        rowsCheckedInSave_ = true;
        return true;
    }
    if (catalogue) {
        if (wholeFileUnchecked_ && !quickCheck("PRAGMA quick_check(sqlite_master)")) return damagedPages();
        return true;
    }
    if (!hasTable(tableName(elementId))) return !failed_;
    if (wholeFileUnchecked_ && !quickCheck("PRAGMA quick_check(" + quotedTableName(elementId) + ")"))
        return damagedPages();
    // Its reference rows as the file held them: a table this save dropped was there.
    bool unfinished = false;
    std::string problem = VORN_UNITY_ID::danglingChildRowIn(
        db_->getHandle(), {std::string(elementId)},
        [this](std::string_view id) {
            return hasTable(tableName(id)) || droppedThisSave_.contains(table_parts::folded(id));
        },
        false, statementsRun_, unfinished);
    if (unfinished || (problem.empty() && failed_)) {
        if (!failed_) failWithConnectionError();
        return false;
    }
    if (!problem.empty()) {
        rowDamage_ = problem;
        fail(problem);
        return false;
    }
    return true;
}

void ProjectDatabase::endSaveChecks(bool committed)
{
    // The whole file judged within the save was the file with the save's writes: a
    // rollback leaves it to be judged again.
    if (const Judged judged = std::exchange(judgedInSave_, Judged::Nothing); judged != Judged::Nothing) {
        if (committed) {
            checkAgainAfterSave_ = false;
        } else {
            rowsCheckedInSave_ = false;
            if (judged == Judged::PagesAndRows) wholeFileUnchecked_ = true;
        }
    }
    checksWhatIsWritten_ = false;
    checkedThisSave_.clear();
    droppedThisSave_.clear();
    if (std::exchange(checkAgainAfterSave_, false) && !pagesDamaged_ && rowDamage_.empty() && !readOnly_ &&
        unusable_.empty() && !wholeFileCheck_.valid())
        startWholeFileCheck(false);
}

}  // namespace VornDocCore
