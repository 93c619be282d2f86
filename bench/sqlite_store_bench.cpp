// The SQLite project store against plain SQLite doing the same work: a generated
// project of 10,000 elements with 10 attribute values each, saved whole, then
// opened and walked whole; and the same tables and rows inserted and selected
// with prepared statements and no model.

#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <random>

#include "bench/generated_project.h"
#include "document/project_package.h"
#include "foundation/interfaces.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_tables.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using namespace vorn_bench;

void fill(Element& e, int i)
{
    for (int k = 0; k < kAttributes; ++k) e.setAttributeValuePrimitive(attributeName(k), Variant(valueText(i, k)));
}

std::shared_ptr<Document> buildProject(const std::filesystem::path& package)
{
    auto doc = std::make_shared<Document>();
    createNewDocumentAt(*doc, package);
    addGeneratedTree(*doc, fill);
    return doc;
}

std::int64_t walk(Element& e)
{
    std::int64_t bytes = 0;
    e.loadAttributes();
    e.forEachAttributeNode([&](const AttributePtr& a) {
        bytes += static_cast<std::int64_t>(a->value()->data().toString().size());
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

// The same tables and rows, created and inserted with one prepared insert per table.
void BM_RawInsertSameRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto file = scratch("raw.db");
        std::vector<std::string> ids;
        for (int i = 0; i < kClasses * (kMembersPerClass + 1) + 2; ++i) ids.push_back("id_" + std::to_string(i));
        state.ResumeTiming();
        SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Transaction t(db);
        auto table = [&](const std::string& id, const std::string& parent, int n) {
            db.exec("create table \"E_" + id + "\" (id String , type String , style String, dataType String, data Blob)");
            if (!parent.empty()) {
                SQLite::Statement ref(db, "insert into \"E_" + parent + "\" (id, type, style, dataType, data) values (?, 'elementRef', '', '', ?)");
                ref.bind(1, id.data(), static_cast<int>(id.size()));  // row keys are blobs, as the store binds them
                ref.bind(2, "", 0);
                ref.exec();
            }
            SQLite::Statement ins(db, "insert into \"E_" + id + "\" (id, type, style, dataType, data) values (?, 'attribute', '', 'String', ?)");
            for (int k = 0; k < kAttributes + 1; ++k) {
                const std::string name = attributeName(k);
                ins.bind(1, name.data(), static_cast<int>(name.size()));
                ins.bind(2, valueText(n, k));
                ins.exec();
                ins.reset();
            }
        };
        table("root", "", 0);
        table("project", "root", 0);
        int n = 2;
        for (int c = 0; c < kClasses; ++c) {
            const std::string cls = ids[n];
            table(cls, "project", n++);
            for (int m = 0; m < kMembersPerClass; ++m) table(ids[n], cls, n), ++n;
        }
        t.commit();
    }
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

void BM_ModelOpenAndWalkEverything(benchmark::State& state)
{
    const auto package = savedProject();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        auto doc = std::make_shared<Document>();
        loadProject(*doc, package);
        bytes = walk(*doc);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["valueBytes"] = static_cast<double>(bytes);
}

// Every table of the same file selected whole with a prepared statement.
void BM_RawSelectSameRows(benchmark::State& state)
{
    const auto package = savedProject();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        SQLite::Database db((package / "database.db").string());
        std::vector<std::string> stack{"vornProjectRoot_"};
        bytes = 0;
        while (!stack.empty()) {
            const std::string id = stack.back();
            stack.pop_back();
            SQLite::Statement q(db, "select id, type, style, dataType, data from " + ProjectDatabase::quotedTableName(id));
            while (q.executeStep()) {
                if (q.getColumn(1).getString() == "elementRef") stack.push_back(q.getColumn(0).getString());
                else bytes += static_cast<std::int64_t>(q.getColumn(4).getString().size());
            }
        }
    }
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
    for (auto _ : state) {
        state.PauseTiming();
        edit(project, n++);
        state.ResumeTiming();
        if (!saveProject(*project.doc)) state.SkipWithError("save failed");
    }
    vorn::setUserNotifier(nullptr);
}

// One attribute of one element changed as an edit does.
void BM_SaveOneAttributeChange(benchmark::State& state)
{
    saveAfterEachEdit(state, [](SizedProject& project, int n) {
        auto cls = project.classes[static_cast<std::size_t>(n) % project.classes.size()];
        auto member = cls->childElement(n % cls->childElementCount());
        member->setAttributeValue(attributeName(3), Variant("changed " + std::to_string(n)));
    });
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

BENCHMARK(BM_FirstSave)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SaveOneAttributeChange)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SaveOneAddedElement)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ModelSaveWholeProject)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsertSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelOpenAndWalkEverything)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSelectSameRows)->Unit(benchmark::kMillisecond)->Iterations(3);
