// The SQLite project store against plain SQLite doing the same work: a generated
// project of 10,000 elements with 10 attribute values each, saved whole, then
// opened and walked whole; and the same tables and rows inserted and selected
// with prepared statements and no model (selected one table to a statement, and
// as the model's store reads them, an element's children together).
//
// The first-save pair takes the number of elements as argument: the model saves a
// project made in memory, and plain SQLite writes the same file from the same
// ids and values, read out of the same project outside the clock. The "Once"
// forms run one save in a fresh process of this program (its time comes back
// through a pipe), for the first-run figure beside the repeated one. The open
// benchmarks count the memory the opened project holds against the size of the
// same project's "database.xml" ("heapPerXMLByte", "rssPerXMLByte").

#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "bench/generated_project.h"
#include "document/project_package.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_tables.h"
#include "model/sqlite_store.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using namespace vorn_bench;

void fill(Element& e, int i)
{
    for (int k = 0; k < kAttributes; ++k) e.setAttributeValuePrimitive(attributeName(k), Variant(valueText(i, k)));
}

std::shared_ptr<Document> buildProject(const std::filesystem::path& package, int classes = kClasses)
{
    auto doc = std::make_shared<Document>();
    createNewDocumentAt(*doc, package);
    addGeneratedTree(*doc, fill, classes);
    return doc;
}

std::int64_t walk(Element& e)
{
    std::int64_t bytes = 0;
    // Every value read by its name, as callers read them; no attribute is asked for as
    // an object.
    e.loadAttributes();
    e.forEachAttribute([&](const std::string& name, const Variant&) {
        bytes += static_cast<std::int64_t>(e.attributeValueIfAny(name).toString().size());
    });
    const int n = e.childElementCount();
    for (int i = 0; i < n; ++i) bytes += walk(*e.childElement(i));
    return bytes;
}

void BM_ModelSaveWholeProject(benchmark::State& state)
{
    QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    for (auto _ : state) {
        state.PauseTiming();
        const auto package = scratch("save.vornproject");
        auto doc = buildProject(package);
        state.ResumeTiming();
        benchmark::DoNotOptimize(saveProject(*doc));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    vorn::setUserNotifier(nullptr);
}

const std::filesystem::path& savedProject()
{
    static const std::filesystem::path package = [] {
        auto p = scratch("open.vornproject");
        auto doc = buildProject(p);
        saveProject(*doc);
        return p;
    }();
    return package;
}

// A saved project of the given number of elements (a multiple of 100), made once.
std::filesystem::path savedProjectOf(int elements)
{
    if (elements == kClasses * (kMembersPerClass + 1)) return savedProject();
    const auto p = scratch("open_" + std::to_string(elements) + ".vornproject");
    if (!std::filesystem::exists(p / "database.db")) {
        auto doc = buildProject(p, elements / (kMembersPerClass + 1));
        if (!saveProject(*doc)) std::abort();
    }
    return p;
}

// The size of the same project's "database.xml", the measure of the memory figures.
double xmlFileSize()
{
    static const double size = [] {
        auto doc = std::make_shared<Document>();
        createNewDocumentAt(*doc, scratch("xml.vornproject"));
        addGeneratedTree(*doc, fill);
        doc->projectSaveType = "xml";
        if (!saveProject(*doc)) std::abort();
        return static_cast<double>(std::filesystem::file_size(doc->file / "database.xml"));
    }();
    return size;
}

std::int64_t modelOpenAndWalk(const std::filesystem::path& package)
{
    auto doc = std::make_shared<Document>();
    if (!loadProject(*doc, package)) return -1;
    return walk(*doc);
}

// Every table of the same file selected whole with a prepared statement.
std::int64_t rawSelectAndWalk(const std::filesystem::path& package)
{
    SQLite::Database db((package / "database.db").string());
    std::vector<std::string> stack{"vornProjectRoot_"};
    std::int64_t bytes = 0;
    while (!stack.empty()) {
        const std::string id = stack.back();
        stack.pop_back();
        SQLite::Statement q(db, "select id, type, style, dataType, data from " + ProjectDatabase::quotedTableName(id));
        while (q.executeStep()) {
            if (q.getColumn(1).getString() == "elementRef") stack.push_back(q.getColumn(0).getString());
            else bytes += static_cast<std::int64_t>(q.getColumn(4).getString().size());
        }
    }
    return bytes;
}

// The same rows read as the model's store reads them: the tables of an element's
// children together, up to a hundred to a select, each row marked with its table.
std::int64_t rawSelectTogetherAndWalk(const std::filesystem::path& package)
{
    SQLite::Database db((package / "database.db").string());
    std::vector<std::vector<std::string>> stack{{"vornProjectRoot_"}};
    std::int64_t bytes = 0;
    while (!stack.empty()) {
        const std::vector<std::string> ids = std::move(stack.back());
        stack.pop_back();
        for (std::size_t from = 0; from < ids.size(); from += 100) {
            const std::size_t n = std::min<std::size_t>(100, ids.size() - from);
            std::string sql;
            for (std::size_t i = 0; i < n; ++i)
                sql += std::string(i ? " union all " : "") + "select " + std::to_string(i) +
                       ", id, type, style, dataType, data from " + ProjectDatabase::quotedTableName(ids[from + i]);
            std::vector<std::vector<std::string>> children(n);
            SQLite::Statement q(db, sql);
            while (q.executeStep()) {
                if (q.getColumn(2).getString() == "elementRef")
                    children[static_cast<std::size_t>(q.getColumn(0).getInt())].push_back(q.getColumn(1).getString());
                else bytes += static_cast<std::int64_t>(q.getColumn(5).getString().size());
            }
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if (!it->empty()) stack.push_back(std::move(*it));
        }
    }
    return bytes;
}

void BM_ModelOpenAndWalkEverything(benchmark::State& state)
{
    QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    const auto package = savedProject();
    std::int64_t bytes = 0;
    double heap = 0;
    for (auto _ : state) {
        const double heapBefore = heapInUse();
        auto doc = std::make_shared<Document>();
        loadProject(*doc, package);
        bytes = walk(*doc);
        state.PauseTiming();
        heap = heapInUse() - heapBefore;
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["valueBytes"] = static_cast<double>(bytes);
    // The resident growth is counted by the Once form: here the pages are reused.
    state.counters["heapPerXMLByte"] = heap / xmlFileSize();
    vorn::setUserNotifier(nullptr);
}

void BM_RawSelectSameRows(benchmark::State& state)
{
    const auto package = savedProject();
    std::int64_t bytes = 0;
    for (auto _ : state) bytes = rawSelectAndWalk(package);
    state.counters["valueBytes"] = static_cast<double>(bytes);
}

void BM_RawSelectTogether(benchmark::State& state)
{
    const auto package = savedProject();
    std::int64_t bytes = 0;
    for (auto _ : state) bytes = rawSelectTogetherAndWalk(package);
    state.counters["valueBytes"] = static_cast<double>(bytes);
}

// A project of `elements` elements (classes of 99 members under the root), each with
// ten attribute values, made in memory in a package of its own.
struct SizedProject {
    std::shared_ptr<Document> doc;
    std::vector<ElementPtr> classes;
    int made = 0;

    explicit SizedProject(int elements)
    {
        doc = std::make_shared<Document>();
        createNewDocumentAt(*doc, scratch("sized_" + std::to_string(elements) + ".vornproject"));
        auto root = doc->root();
        while (made < elements) {
            auto cls = doc->newElement();
            root->addChildElementPrimitive(cls);
            fill(*cls, made++);
            classes.push_back(cls);
            for (int m = 0; m < kMembersPerClass && made < elements; ++m) {
                auto member = doc->newElement();
                cls->addChildElementPrimitive(member);
                fill(*member, made++);
            }
        }
    }
};

// The settings the model's store writes with (the write-ahead log synced at each
// commit and emptied after a long save, the page cache of its save), so that both
// sides wait for the disk alike.
void useTheStoreSettings(SQLite::Database& db)
{
    ProjectDatabase::useWritingSettings(db);
    db.exec("PRAGMA cache_size=20000;");
}

// What a first save of the project writes, read out of the tree in memory: every
// element below the root in the order the save meets it, with its parent and its
// attribute values; depth tells where an element's subtree ends.
struct RawElement {
    std::string id;
    std::size_t parent = 0;  // index in the list; the root's children name no entry
    std::string parentId;
    int depth = 0;
    std::vector<std::pair<std::string, std::string>> values;
};

std::vector<RawElement> rawElementsOf(Document& doc)
{
    std::vector<RawElement> out;
    auto add = [&out](auto& self, Element& element, std::size_t parent, int depth) -> void {
        const int n = element.childElementCount();
        for (int i = 0; i < n; ++i) {
            auto child = element.childElement(i);
            RawElement raw{child->tag, parent, element.tag, depth, {}};
            child->forEachAttribute([&raw](const std::string& name, const Variant& value) {
                raw.values.emplace_back(name, value.toString());
            });
            out.push_back(std::move(raw));
            self(self, *child, out.size() - 1, depth + 1);
        }
    };
    add(add, *doc.root(), SIZE_MAX, 0);
    return out;
}

// Plain SQLite writing what the model's first save writes into the file the project
// was made with: every new table made first, then in each table the reference rows
// of the children followed by the attribute rows, through one insert prepared per
// table, in one transaction.
void rawFirstSave(const std::filesystem::path& file, const std::vector<RawElement>& elements, const std::string& rootId)
{
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    useTheStoreSettings(db);
    SQLite::Transaction t(db);
    for (const RawElement& e : elements)
        db.exec("create table " + ProjectDatabase::quotedTableName(e.id) +
                " (id String , type String , style String, dataType String, data Blob)");
    auto insertInto = [&db](const std::string& id) {
        return std::make_unique<SQLite::Statement>(
            db, "insert into " + ProjectDatabase::quotedTableName(id) + " (id, type, style, dataType, data) values (?, ?, ?, ?, ?)");
    };
    auto row = [](SQLite::Statement& s, const std::string& id, const char* type, const char* dataType,
                  const std::string& data, bool blob) {
        s.bind(1, id.data(), static_cast<int>(id.size()));  // row keys are blobs, as the store binds them
        s.bind(2, type);
        s.bind(3, "");
        s.bind(4, dataType);
        if (blob) s.bind(5, data.data(), static_cast<int>(data.size()));
        else s.bind(5, data);
        s.exec();
        s.reset();
    };
    // The open tables from the root down to the element being written.
    std::vector<std::unique_ptr<SQLite::Statement>> open;
    std::vector<const RawElement*> openElements;
    auto close = [&](int depth) {
        while (static_cast<int>(open.size()) > depth + 1) {
            const RawElement& done = *openElements.back();
            for (const auto& [name, value] : done.values) row(*open.back(), name, "attribute", "String", value, false);
            open.pop_back();
            openElements.pop_back();
        }
    };
    open.push_back(insertInto(rootId));
    openElements.push_back(nullptr);
    for (const RawElement& e : elements) {
        close(e.depth);
        row(*open.back(), e.id, "elementRef", "", std::string(), true);
        open.push_back(insertInto(e.id));
        openElements.push_back(&e);
    }
    close(0);
    t.commit();
}

// The first save of a whole project made in memory.
void BM_FirstSave(benchmark::State& state)
{
    QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<SizedProject>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        if (!saveProject(*project->doc)) state.SkipWithError("save failed");
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    vorn::setUserNotifier(nullptr);
}

// Plain SQLite writing the same file from the same project's ids and values.
void BM_RawFirstSave(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto project = std::make_unique<SizedProject>(static_cast<int>(state.range(0)));
        const auto elements = rawElementsOf(*project->doc);
        const std::string rootId = project->doc->root()->tag;
        const auto file = project->doc->file / "database.db";
        state.ResumeTiming();
        rawFirstSave(file, elements, rootId);
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
}

// The first save of a process after one change: the saved project opened, one value
// of one member changed (outside the clock) to a text no run wrote before, saved.
// With afterCheck, the save waits (outside the clock) until the background check of the
// whole file is done, as a user's first save mostly does.
std::pair<bool, double> modelSaveOneValue(const std::filesystem::path& package, bool afterCheck = false)
{
    auto doc = std::make_shared<Document>();
    if (!loadProject(*doc, package)) return {false, 0};
    auto root = doc->root();
    auto cls = root->childElement(root->childElementCount() - 1);
    auto member = cls->childElement(cls->childElementCount() / 2);
    member->setAttributeValue(attributeName(3), Variant("changed by " + std::to_string(::getpid())));
    if (afterCheck) SqliteStore::of(*doc)->database().awaitWholeFileCheck();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = saveProject(*doc);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {ok, took.count()};
}

// Plain SQLite doing the same: the file opened, the same row updated and committed.
std::pair<bool, double> rawSaveOneValue(const std::filesystem::path& package)
{
    SQLite::Database db((package / "database.db").string(), SQLite::OPEN_READWRITE);
    // The ids are found as the model finds them: the root's last class, its middle member.
    auto children = [&db](const std::string& id) {
        std::vector<std::string> ids;
        SQLite::Statement q(db, "select id from " + ProjectDatabase::quotedTableName(id) + " where type='elementRef' order by rowid");
        while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
        return ids;
    };
    const auto roots = children("vornProjectRoot_");
    const auto classes = children(roots.at(0));
    const auto members = children(classes.back());
    const std::string& member = members.at(members.size() / 2);
    const std::string name = attributeName(3);
    // The settings are put in place by the first save, as the model's store does.
    const auto start = std::chrono::steady_clock::now();
    useTheStoreSettings(db);
    SQLite::Transaction t(db);
    SQLite::Statement update(db, "update " + ProjectDatabase::quotedTableName(member) +
                                     " set data=? where type='attribute' and id=?");
    update.bind(1, "changed by " + std::to_string(::getpid()));
    update.bind(2, name.data(), static_cast<int>(name.size()));
    update.exec();
    t.commit();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {true, took.count()};
}

// The fresh process's side: started with VORN_BENCH_SAVE_ONCE set to "model <n>" or
// "raw <n>", it makes the project of n elements, saves it once and prints
// "save-once <ok> <seconds> <resident growth>"; with "walk <package>" or "rawwalk
// <package>" it opens the package and walks it whole instead.
void BM_SaveInFreshProcess(benchmark::State& state)
{
    const char* what = std::getenv("VORN_BENCH_SAVE_ONCE");
    for (auto _ : state) {
        if (!what) {
            state.SkipWithError("run only by the Once benchmarks, in a process of its own");
            break;
        }
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        std::string kind, argument;
        std::istringstream(what) >> kind >> argument;
        if (kind == "walk" || kind == "rawwalk" || kind == "rawtogether") {
            const double residentBefore = residentBytes();
            const auto start = std::chrono::steady_clock::now();
            const std::int64_t bytes = kind == "walk"      ? modelOpenAndWalk(argument)
                                       : kind == "rawwalk" ? rawSelectAndWalk(argument)
                                                           : rawSelectTogetherAndWalk(argument);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::printf("save-once %d %.9f %.0f\n", bytes > 0 ? 1 : 0, took.count(), residentBytes() - residentBefore);
            std::fflush(stdout);
            std::_Exit(0);
        }
        if (kind == "onevalue" || kind == "checkedvalue" || kind == "rawonevalue") {
            const auto [ok, seconds] =
                kind == "rawonevalue" ? rawSaveOneValue(argument) : modelSaveOneValue(argument, kind == "checkedvalue");
            std::printf("save-once %d %.9f\n", ok ? 1 : 0, seconds);
            std::fflush(stdout);
            std::_Exit(0);
        }
        SizedProject project(std::stoi(argument));
        bool ok = true;
        std::chrono::steady_clock::time_point start;
        if (kind == "raw") {
            const auto rows = rawElementsOf(*project.doc);
            const std::string rootId = project.doc->root()->tag;
            start = std::chrono::steady_clock::now();
            try {
                rawFirstSave(project.doc->file / "database.db", rows, rootId);
            } catch (const std::exception&) {
                ok = false;
            }
        } else {
            start = std::chrono::steady_clock::now();
            ok = saveProject(*project.doc);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("save-once %d %.9f\n", ok ? 1 : 0, took.count());
        std::fflush(stdout);
        // Leaves at once, without tearing the project down; its files go first.
        std::error_code ec;
        std::filesystem::remove_all(scratchFolder(), ec);
        std::_Exit(0);
    }
}

void inFreshProcess(benchmark::State& state, const std::string& kind, const std::string& argument)
{
    double resident = 0;
    for (auto _ : state) {
        const std::string report =
            freshProcessReport("VORN_BENCH_SAVE_ONCE", kind + " " + argument, "BM_SaveInFreshProcess", "save-once");
        int ok = 0;
        double seconds = 0;
        std::istringstream(report) >> ok >> seconds >> resident;
        if (!ok) {
            state.SkipWithError("the fresh process could not save");
            break;
        }
        state.SetIterationTime(seconds);
    }
    if (kind == "walk" || kind == "rawwalk" || kind == "rawtogether") state.counters["rssPerXMLByte"] = resident / xmlFileSize();
}

void BM_FirstSaveOnce(benchmark::State& state) { inFreshProcess(state, "model", std::to_string(state.range(0))); }
void BM_RawFirstSaveOnce(benchmark::State& state) { inFreshProcess(state, "raw", std::to_string(state.range(0))); }
void BM_OpenAndWalkOnce(benchmark::State& state) { inFreshProcess(state, "walk", savedProject().string()); }
void BM_RawSelectOnce(benchmark::State& state) { inFreshProcess(state, "rawwalk", savedProject().string()); }
void BM_RawSelectTogetherOnce(benchmark::State& state) { inFreshProcess(state, "rawtogether", savedProject().string()); }
void BM_SaveOneValueOnce(benchmark::State& state) { inFreshProcess(state, "onevalue", savedProject().string()); }
void BM_RawSaveOneValueOnce(benchmark::State& state) { inFreshProcess(state, "rawonevalue", savedProject().string()); }
// The first save of a session once the background check is done, at 1,000 and 10,000
// elements, each in a fresh process.
void BM_SaveOneValueAfterCheckOnce(benchmark::State& state)
{
    inFreshProcess(state, "checkedvalue", savedProjectOf(static_cast<int>(state.range(0))).string());
}

// After the first save, the n-th edit made outside the clock, then saved; the whole
// tree stays in memory.
template <typename Edit>
void saveAfterEachEdit(benchmark::State& state, Edit edit)
{
    QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    SizedProject project(static_cast<int>(state.range(0)));
    if (!saveProject(*project.doc)) state.SkipWithError("first save failed");
    int n = 0;
    // Under `valgrind --tool=callgrind --instr-atstart=no` only the saves and their
    // edits are counted, not the making of the project; elsewhere these do nothing.
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        state.PauseTiming();
        edit(project, n++);
        state.ResumeTiming();
        if (!saveProject(*project.doc)) state.SkipWithError("save failed");
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    vorn::setUserNotifier(nullptr);
}

// One attribute of one element changed as an edit does. Part of the time is the
// commit's wait for the disk: the CPU time tells the store's own work.
void BM_SaveOneAttributeChange(benchmark::State& state)
{
    saveAfterEachEdit(state, [](SizedProject& project, int n) {
        auto cls = project.classes[static_cast<std::size_t>(n) % project.classes.size()];
        auto member = cls->childElement(n % cls->childElementCount());
        member->setAttributeValue(attributeName(3), Variant("changed " + std::to_string(n)));
    });
}

// Plain SQLite doing what that save must: one value of one element's table updated
// and committed, in the file of the same project saved by the model.
void BM_RawSaveOneValue(benchmark::State& state)
{
    QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    SizedProject project(static_cast<int>(state.range(0)));
    if (!saveProject(*project.doc)) state.SkipWithError("first save failed");
    std::vector<std::string> members;
    for (const auto& cls : project.classes)
        for (int m = 0; m < cls->childElementCount(); ++m) members.push_back(cls->childElement(m)->tag);
    const auto file = project.doc->file / "database.db";
    project.doc.reset();
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
    useTheStoreSettings(db);
    db.exec("select count(*) from sqlite_master");  // the schema read once, as the model's store has it
    const std::string name = attributeName(3);
    std::size_t n = 0;
    for (auto _ : state) {
        const std::string& id = members[(n * 7919) % members.size()];
        SQLite::Transaction t(db);
        SQLite::Statement update(db, "update " + ProjectDatabase::quotedTableName(id) + " set data=? where type='attribute' and id=?");
        update.bind(1, "changed " + std::to_string(n++));
        update.bind(2, name.data(), static_cast<int>(name.size()));
        update.exec();
        t.commit();
    }
    vorn::setUserNotifier(nullptr);
}

// One element with ten attribute values added as an edit does.
void BM_SaveOneAddedElement(benchmark::State& state)
{
    saveAfterEachEdit(state, [](SizedProject& project, int n) {
        auto cls = project.classes[static_cast<std::size_t>(n) % project.classes.size()];
        auto member = project.doc->newElement();
        cls->addChildElement(member, false);
        for (int k = 0; k < kAttributes; ++k)
            member->setAttributeValue(attributeName(k), Variant(valueText(project.made, k)));
        ++project.made;
    });
}

}  // namespace

BENCHMARK(BM_SaveInFreshProcess)->Iterations(1);
BENCHMARK(BM_FirstSaveOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->Arg(10000)->Arg(30000)->Arg(100000);
BENCHMARK(BM_RawFirstSaveOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()->Arg(10000)->Arg(30000)->Arg(100000);
BENCHMARK(BM_FirstSave)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(BM_RawFirstSave)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(1000)->Arg(10000)->Arg(30000);
BENCHMARK(BM_SaveOneAttributeChange)->Unit(benchmark::kMillisecond)->Iterations(200)->Arg(1000)->Arg(10000)->Arg(23000)->Arg(100000);
BENCHMARK(BM_RawSaveOneValue)->Unit(benchmark::kMillisecond)->Iterations(200)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SaveOneValueOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();
BENCHMARK(BM_RawSaveOneValueOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();
BENCHMARK(BM_SaveOneValueAfterCheckOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseManualTime()->Arg(1000)->Arg(10000);
BENCHMARK(BM_SaveOneAddedElement)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ModelSaveWholeProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenAndWalkOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();
BENCHMARK(BM_RawSelectOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();
BENCHMARK(BM_RawSelectTogetherOnce)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime();
BENCHMARK(BM_ModelOpenAndWalkEverything)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSelectSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSelectTogether)->Unit(benchmark::kMillisecond)->Iterations(3);
