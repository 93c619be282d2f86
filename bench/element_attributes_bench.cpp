// Opening a project one of whose elements holds many attributes (a generated or
// hostile project): the cost should grow with the attributes, not with their square.
// BM_OpenElementWithAttributes/<store>/<n> opens a package whose one element holds n
// attributes; BM_PugixmlLoadElementWithAttributes parses the same "database.xml"
// alone, the floor of the XML open, and BM_SqliteReadOfElementWithAttributes reads the
// rows of the same "database.db" with SQLite alone, the floor of the SQLite open.
// BM_SaveOneValueOfAWideElement/<n> saves one changed value of such an element in the
// SQLite store, after every value was read.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/generated_project.h"
#include "document/project_package.h"
#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_tables.h"
#include "model/sqlite_store.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using namespace vorn_bench;

const std::filesystem::path& package(const std::string& type, int attributes)
{
    static std::map<std::pair<std::string, int>, std::filesystem::path> packages;
    auto& p = packages[{type, attributes}];
    if (p.empty()) {
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        p = scratch("attributes_" + type + std::to_string(attributes) + ".vornproject");
        std::filesystem::create_directories(p);
        auto doc = std::make_shared<Document>();
        // An SQLite project writes only what was made in it since it was made.
        if (type == "database") createNewDocumentAt(*doc, p);
        else setupNewAsDocument(*doc);
        auto cls = doc->newElement();
        doc->root()->addChildElementPrimitive(cls);
        cls->setAttributeValuePrimitive("name", Variant("Wide"));
        for (int k = 0; k < attributes; ++k)
            cls->setAttributeValuePrimitive(attributeName(k), Variant(valueText(0, k)));
        doc->file = p;
        doc->projectSaveType = type;
        if (!saveProject(*doc)) std::abort();
    }
    return p;
}

// The most attributes an element of the tree below e holds, every element read.
std::size_t widest(Element& e)
{
    e.loadAttributes();
    std::size_t most = e.attributeCount();
    for (int i = 0; i < e.childElementCount(); ++i) most = std::max(most, widest(*e.childElement(i)));
    return most;
}

void BM_OpenElementWithAttributes(benchmark::State& state, const std::string& type)
{
    static QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    const auto& p = package(type, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        if (!loadProject(*doc, p)) state.SkipWithError("open failed");
        // The SQLite store reads an element when it is first asked for: the wide one
        // is read here in all three.
        if (widest(*doc) < static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the element was not read whole");
            break;
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_OpenElementWithAttributes, xml, std::string("xml"))
    ->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenElementWithAttributes, binary, std::string("VornBinaryFormat"))
    ->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenElementWithAttributes, database, std::string("database"))
    ->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The wide element of an opened project.
ElementPtr wideElementOf(Element& e)
{
    for (int i = 0; i < e.childElementCount(); ++i) {
        ElementPtr child = e.childElement(i);
        child->loadAttributes();
        if (child->attributeCount() > 1000) return child;
        if (ElementPtr found = wideElementOf(*child)) return found;
    }
    return nullptr;
}

// Opened, every value of the wide element read by its name and one of them changed,
// the background check of the whole file over, all outside the clock; timed: the save
// that writes that one value.
void BM_SaveOneValueOfAWideElement(benchmark::State& state)
{
    static QuietNotifier quiet;
    vorn::setUserNotifier(&quiet);
    const int n = static_cast<int>(state.range(0));
    const auto& p = package("database", n);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_shared<Document>();
        if (!loadProject(*doc, p)) state.SkipWithError("open failed");
        ElementPtr wide = wideElementOf(*doc);
        if (!wide) {
            state.SkipWithError("no wide element");
            break;
        }
        std::size_t bytes = 0;
        for (int k = 0; k < n; ++k) bytes += wide->attributeValue(attributeName(k)).toString().size();
        benchmark::DoNotOptimize(bytes);
        wide->setAttributeValue(attributeName(n / 2), Variant("changed " + std::to_string(++round)));
        // The check of the whole file that runs in the background from the open is a
        // cost of the file's size, once an open, measured with the first save in a fresh
        // process (bench_sqlite_store_bench): here it is over before the save at both
        // sizes, so that whether it had finished does not decide what the save costs.
        SqliteStore::of(*doc)->database().awaitWholeFileCheck();
        state.ResumeTiming();
        if (!saveProject(*doc)) state.SkipWithError("save failed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveOneValueOfAWideElement)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PugixmlLoadElementWithAttributes(benchmark::State& state)
{
    const auto file = package("xml", static_cast<int>(state.range(0))) / "database.xml";
    for (auto _ : state) {
        pugi::xml_document xml;
        if (!xml.load_file(file.c_str())) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(xml.first_child());
    }
}
BENCHMARK(BM_PugixmlLoadElementWithAttributes)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

// The floor of the SQLite open: SQLite alone reading every row of every table of the
// same "database.db" as BM_OpenElementWithAttributes/database opens, each of the five
// columns as text, through a connection opened and closed each time.
void BM_SqliteReadOfElementWithAttributes(benchmark::State& state)
{
    const std::string file = (package("database", static_cast<int>(state.range(0))) / "database.db").string();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            state.SkipWithError("open failed");
            sqlite3_close(db);
            break;
        }
        std::vector<std::string> tables;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "select name from sqlite_master where type = 'table'", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
        sqlite3_finalize(select);
        std::size_t rows = 0;
        for (const std::string& table : tables) {
            const std::string sql = "select id, type, style, dataType, data from \"" + table + "\" order by rowid";
            sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr);
            while (sqlite3_step(select) == SQLITE_ROW) {
                for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(sqlite3_column_text(select, i));
                ++rows;
            }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        if (rows < static_cast<std::size_t>(state.range(0))) state.SkipWithError("the rows were not all read");
    }
}
BENCHMARK(BM_SqliteReadOfElementWithAttributes)->Arg(5'000)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace
