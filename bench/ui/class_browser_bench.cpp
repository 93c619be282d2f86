// Opening a class of 1,000 members in the class browser, every folder and member row
// expanded (400 methods with parameters, 200 properties, 200 value setters, 100 objects
// holding a method each, 100 class methods), against filling a bare tree widget with the
// same rows, texts and pictures. The first open of the process is measured on its own
// (one iteration, run first, after one unrelated window is shown) beside the repeated
// figure; the bare tree's own first filling, set up the same way, is measured when it
// is the one benchmark run.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iterator>
#include <map>
#include <memory>

#include "bench/ui/bench_application.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "ui/classbrowser/class_browser.h"
#include "ui/designer/class_layout_editor.h"
#include "ui/designer/class_layout_editor_overlay.h"
#include "ui/designer/class_layout_scroll_view.h"
#include "ui/editors/list_box.h"
#include "ui/pictures/app_pictures.h"

using namespace VornDocCore;
using vorn::Variant;

namespace {

using vorn_bench::application;

struct Project {
    std::shared_ptr<Document> doc = std::make_shared<Document>();
    ElementPtr root, cls;
    int counter = 0;

    ElementPtr add(const ElementPtr& parent, const std::string& name, const std::string& type,
                   const std::string& role = "")
    {
        auto e = doc->newElementWithCustomID(std::string("e").append(std::to_string(++counter)));
        e->setAttributeValuePrimitive("name", Variant(name));
        e->setAttributeValuePrimitive("type", Variant(type));
        e->setAttributeValuePrimitive("role", Variant(role));
        parent->addChildElementPrimitive(e);
        return e;
    }

    Project()
    {
        doc->projectSaveType = "xml";
        root = doc->newElementWithCustomID("root");
        root->setAttributeValuePrimitive("name", Variant("Project"));
        root->setAttributeValuePrimitive("type", Variant("project"));
        doc->addChildElementPrimitive(root);
        root->architecturesForEditing()->append(Variant("all"));
        add(root, "NSObject", "class");
        cls = add(root, "Big", "class");
        cls->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("NSObject"), "weak")), true);
        for (int i = 0; i < 400; ++i) {
            auto m = add(cls, "method" + std::to_string(i), "method");
            add(m, "paramaters", "")->value()->changeValuePrimitive(Variant("x as Integer, to:y as Integer"));
        }
        for (int i = 0; i < 200; ++i) add(cls, "property" + std::to_string(i), "property", "definition");
        for (int i = 0; i < 200; ++i) add(cls, "setValue" + std::to_string(i), "valueSetter", "definition");
        for (int i = 0; i < 100; ++i) {
            auto o = add(cls, "object" + std::to_string(i), "object");
            add(o, "click" + std::to_string(i), "action");
            o->setAttributeValuePrimitive("un.exp_cb_", Variant(true));
        }
        for (int i = 0; i < 100; ++i) add(cls, "classMethod" + std::to_string(i), "classMethod");
        for (const auto& f : ClassBrowser::folders) cls->setAttributeValuePrimitive(f.key, Variant(true));
    }
};

Project& project()
{
    static Project p;
    return p;
}

void openOnce(benchmark::State& state)
{
    ClassBrowser browser;
    browser.openElement(project().cls);
    if (browser.ClassListBox->rowCount() != 9 + 1000 + 100) state.SkipWithError("unexpected row count");
}

// In the program a class is opened from a window already on screen (the template browser
// or the project window), so Qt's own start (platform, fonts, style, the picture reader)
// is paid before it. One unrelated window, with a text, a picture the browser does not
// show and a tree row, is shown and painted first, so the first open measures only what
// belongs to the browser.
void warmQt()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Vorn")));
    auto* picture = new QLabel;
    picture->setPixmap(vorn::resources::run_32());
    layout->addWidget(picture);
    auto* tree = new QTreeWidget;
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("row"))));
    layout->addWidget(tree);
    window.show();
    benchmark::DoNotOptimize(window.grab().width());
    QApplication::processEvents();
}

void BM_FirstOpenOfTheProcess(benchmark::State& state)
{
    application();
    warmQt();
    project();
    for (auto _ : state) openOnce(state);
}
BENCHMARK(BM_FirstOpenOfTheProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenClassOf1000Members(benchmark::State& state)
{
    application();
    project();
    for (auto _ : state) openOnce(state);
}
BENCHMARK(BM_OpenClassOf1000Members)->Unit(benchmark::kMillisecond);

// A class of n methods, open in a browser with its folders expanded.
struct ClassOfMethods {
    Project base;
    ElementPtr cls = base.add(base.root, "Huge", "class");
    explicit ClassOfMethods(int n)
    {
        for (int i = 0; i < n; ++i) base.add(cls, "member" + std::to_string(i), "method");
        for (const auto& f : ClassBrowser::folders) cls->setAttributeValuePrimitive(f.key, Variant(true));
    }
};

ClassOfMethods& classOfMethods(int n)
{
    static std::map<int, std::unique_ptr<ClassOfMethods>> made;
    auto& c = made[n];
    if (!c) c = std::make_unique<ClassOfMethods>(n);
    return *c;
}

ClassOfMethods& bigClass() { return classOfMethods(10000); }

// A fresh browser opened on a class of 1,000 and of 10,000 methods, and closed: what
// each row costs should not grow with the rows beside it.
void BM_OpenClassOfMembers(benchmark::State& state)
{
    application();
    const int n = static_cast<int>(state.range(0));
    ClassOfMethods& c = classOfMethods(n);
    for (auto _ : state) {
        ClassBrowser browser;
        browser.openElement(c.cls);
        if (browser.ClassListBox->rowCount() != int(std::size(ClassBrowser::folders)) + n)
            state.SkipWithError("unexpected row count");
    }
}
BENCHMARK(BM_OpenClassOfMembers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One member added to the class of 10,000 as an edit adds it (taken away again outside
// the clock): the browser puts one row in.
void BM_AddMemberToClassOf10000(benchmark::State& state)
{
    application();
    ClassOfMethods& big = bigClass();
    ClassBrowser browser;
    browser.openElement(big.cls);
    const int rows = browser.ClassListBox->rowCount();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto member = big.base.doc->newElementWithCustomID("added" + std::to_string(++n));
        member->setAttributeValuePrimitive("name", Variant("added" + std::to_string(n)));
        member->setAttributeValuePrimitive("type", Variant("method"));
        state.ResumeTiming();
        big.cls->addChildElement(member, false);
        state.PauseTiming();
        if (browser.ClassListBox->rowCount() != rows + 1) state.SkipWithError("the added member has no row");
        big.cls->removeChildElement(member, false);
        if (browser.ClassListBox->rowCount() != rows) state.SkipWithError("the removed member kept its row");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddMemberToClassOf10000)->Unit(benchmark::kMillisecond);

// The whole list of the same class built again: what an added member cost when it
// rebuilt the list.
void BM_RebuildClassOf10000(benchmark::State& state)
{
    application();
    ClassBrowser browser;
    browser.openElement(bigClass().cls);
    for (auto _ : state) browser.buildListBox(bigClass().cls);
}
BENCHMARK(BM_RebuildClassOf10000)->Unit(benchmark::kMillisecond);

// A listed member renamed: its rows are rewritten, the list is not rebuilt.
void BM_RenameOfAListedMember(benchmark::State& state)
{
    application();
    ClassBrowser browser;
    browser.openElement(project().cls);
    ElementPtr method = project().cls->childElement(200);
    int n = 0;
    for (auto _ : state) method->setName("renamed" + std::to_string(++n));
}
BENCHMARK(BM_RenameOfAListedMember)->Unit(benchmark::kMicrosecond);

// The same rows put straight into a tree widget: the floor the browser builds on.
void fillBareTree()
{
    Project& p = project();
    const QIcon picture(vorn::resources::study16());
    QTreeWidget tree;
    for (const auto& f : ClassBrowser::folders) {
        auto* folder = new QTreeWidgetItem(QStringList(QString::fromUtf8(f.caption)));
        folder->setIcon(0, picture);
        tree.addTopLevelItem(folder);
        const std::int32_t n = p.cls->childElementCount();
        for (std::int32_t i = 0; i < n; ++i) {
            ElementPtr child = p.cls->childElement(i);
            if (!ClassBrowser::kindsAdmit(f.kinds, child->type(), child->role())) continue;
            auto* row = new QTreeWidgetItem(QStringList(QString::fromStdString(child->name())));
            row->setIcon(0, picture);
            folder->addChild(row);
            for (std::int32_t k = 0; k < child->childElementCount(); ++k)
                row->addChild(new QTreeWidgetItem(QStringList(QString::fromStdString(child->childElement(k)->name()))));
        }
        folder->setExpanded(true);
    }
    benchmark::DoNotOptimize(tree.topLevelItemCount());
}

void BM_BareTreeWidgetWithTheSameRows(benchmark::State& state)
{
    application();
    project();
    for (auto _ : state) fillBareTree();
}
BENCHMARK(BM_BareTreeWidgetWithTheSameRows)->Unit(benchmark::kMillisecond);

// The bare tree's own first filling in a process, set up as the browser's first open
// is: its figure means something only when it is the one benchmark run
// (--benchmark_filter=BM_BareTreeFirstOfTheProcess).
void BM_BareTreeFirstOfTheProcess(benchmark::State& state)
{
    application();
    warmQt();
    project();
    for (auto _ : state) fillBareTree();
}
BENCHMARK(BM_BareTreeFirstOfTheProcess)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
