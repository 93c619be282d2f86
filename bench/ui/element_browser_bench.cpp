// The element browser on big projects, offscreen:
// - opening a generated SQLite project of 10,000 elements (100 classes of 99 members under
//   an expanded root) until its first level is painted, against plain SQLite selects of
//   the same rows from the same file into a plain QTreeWidget;
// - expanding a class of 1,000 and of 10,000 members (every kind listed), against adding
//   the same rows to a plain QTreeWidget in one batch.
// The first run of each in the process is measured on its own (one iteration) beside the
// repeated figure.

#include <benchmark/benchmark.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>
#include <filesystem>
#include <memory>

#include "bench/ui/bench_application.h"
#include "bench/generated_project.h"
#include "document/project_package.h"
#include "model/document.h"
#include "model/element.h"
#include "model/element_tables.h"
#include "ui/browser/element_browser.h"
#include "ui/editors/list_box.h"
#include "ui/pictures/app_pictures.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using vorn_bench::application;

using namespace vorn_bench;

const char* const ProjectKinds = "project,class,target,file,folder,protocol";

void fill(Element& e, int i)
{
    e.setAttributeValuePrimitive("name", Variant("member" + std::to_string(i)));
    e.setAttributeValuePrimitive("type", Variant(i % 100 == 0 ? "class" : "method"));
    for (int k = 2; k < kAttributes; ++k) e.setAttributeValuePrimitive(attributeName(k), Variant(valueText(i, k)));
}

// Saved once per process, with the root's row stored open.
const std::filesystem::path& sqlitePackage()
{
    static std::filesystem::path package;
    if (package.empty()) {
        static QuietNotifier quiet;
        vorn::setUserNotifier(&quiet);
        auto doc = std::make_shared<Document>();
        setupNewAsDocument(*doc);
        addGeneratedTree(*doc, fill);
        doc->root()->setAttributeValuePrimitive("un.d_eB", Variant(true));
        package = scratch("browser.vornproject");
        std::filesystem::create_directories(package);
        doc->file = package;
        doc->projectSaveType = "database";
        if (!saveProject(*doc)) std::abort();
    }
    return package;
}

std::shared_ptr<Document> load()
{
    auto doc = std::make_shared<Document>();
    if (!loadProject(*doc, sqlitePackage())) std::abort();
    return doc;
}

void firstLevel(benchmark::State& state)
{
    application();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = load();
        auto browser = std::make_unique<ElementBrowser>();
        browser->acceptableMemberTypes = ProjectKinds;
        state.ResumeTiming();
        browser->showDocument(doc);
        benchmark::DoNotOptimize(browser->grab());
        state.PauseTiming();
        if (browser->Listbox1->rowCount() != 1 + kClasses) state.SkipWithError("the first level is not shown");
        browser.reset();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_BrowserFirstLevelFirstInProcess(benchmark::State& state) { firstLevel(state); }
void BM_BrowserFirstLevel(benchmark::State& state) { firstLevel(state); }

// The same rows with plain SQLite into a plain tree: the document's table for its root
// element, the root's for its name and children, then each child's table for its name
// and whether it holds elements (its triangle), one select to a table. The connection is made and its schema read before the clock starts,
// as the store's open does before the browser shows it.
void BM_PlainTreeFirstLevel(benchmark::State& state)
{
    application();
    const std::string file = (sqlitePackage() / "database.db").string();
    // One element's rows: its name, and the ids of the elements it holds.
    struct Rows {
        QString name;
        std::vector<std::string> children;
    };
    auto read = [](SQLite::Database& db, std::string_view id) {
        Rows rows;
        SQLite::Statement select(db, "select id, type, data from " + ProjectDatabase::quotedTableName(id));
        while (select.executeStep()) {
            const char* type = select.getColumn(1).getText();
            if (std::strcmp(type, "elementRef") == 0) rows.children.emplace_back(select.getColumn(0).getText());
            else if (std::strcmp(type, "attribute") == 0 && std::strcmp(select.getColumn(0).getText(), "name") == 0)
                rows.name = QString::fromUtf8(select.getColumn(2).getText());
        }
        return rows;
    };
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<SQLite::Database>(file, SQLite::OPEN_READONLY);
        db->exec("select count(*) from sqlite_master");
        auto tree = std::make_unique<QTreeWidget>();
        tree->resize(300, 523);
        state.ResumeTiming();
        const Rows document = read(*db, "vornProjectRoot_");
        const Rows root = document.children.empty() ? Rows{} : read(*db, document.children.front());
        auto* top = new QTreeWidgetItem(QStringList{root.name});
        QList<QTreeWidgetItem*> rows;
        for (const auto& id : root.children) {
            const Rows child = read(*db, id);
            auto* row = new QTreeWidgetItem(QStringList{child.name});
            row->setChildIndicatorPolicy(child.children.empty() ? QTreeWidgetItem::DontShowIndicator
                                                                : QTreeWidgetItem::ShowIndicator);
            rows << row;
        }
        top->addChildren(rows);
        tree->addTopLevelItem(top);
        top->setExpanded(true);
        benchmark::DoNotOptimize(tree->grab());
        state.PauseTiming();
        shown = rows.size();
        tree.reset();
        db.reset();
        state.ResumeTiming();
    }
    if (shown != kClasses) state.SkipWithError("the first level is not shown");
}

// A project whose one class holds the given number of methods, shown with every kind listed.
struct ClassOfMembers {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    ElementPtr cls;

    explicit ClassOfMembers(int members)
    {
        setupNewAsDocument(*doc);
        cls = doc->newElement();
        doc->root()->addChildElementPrimitive(cls);
        fill(*cls, 0);
        for (int m = 1; m <= members; ++m) {
            auto member = doc->newElement();
            cls->addChildElementPrimitive(member);
            fill(*member, m);
        }
        doc->root()->setAttributeValuePrimitive("un.d_eB", Variant(true));
    }
};

void expandClass(benchmark::State& state)
{
    application();
    const int members = state.range(0);
    ClassOfMembers project(members);
    ElementBrowser browser;
    browser.showDocument(project.doc);
    for (auto _ : state) {
        browser.Listbox1->setExpanded(1, true);
        state.PauseTiming();
        if (browser.Listbox1->rowCount() != 2 + members) state.SkipWithError("the members are not listed");
        browser.Listbox1->setExpanded(1, false);
        state.ResumeTiming();
    }
}

void BM_BrowserExpandMembersFirstInProcess(benchmark::State& state) { expandClass(state); }
void BM_BrowserExpandMembers(benchmark::State& state) { expandClass(state); }

void BM_PlainTreeAddRows(benchmark::State& state)
{
    application();
    ClassOfMembers project(state.range(0));
    QTreeWidget tree;
    auto* top = new QTreeWidgetItem(QStringList{"Project"});
    tree.addTopLevelItem(top);
    for (auto _ : state) {
        QList<QTreeWidgetItem*> rows;
        for (std::int32_t i = 0; i < project.cls->childElementCount(); ++i)
            rows << new QTreeWidgetItem(QStringList{QString::fromStdString(project.cls->childElement(i)->name())});
        top->addChildren(rows);
        top->setExpanded(true);
        state.PauseTiming();
        qDeleteAll(top->takeChildren());
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_BrowserFirstLevelFirstInProcess)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserFirstLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeFirstLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserExpandMembersFirstInProcess)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowserExpandMembers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTreeAddRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
