// The corpus of small programs (tests/corpus) generated as one project, compiled with
// the Developer folder's gcc driver against GNUstep and run under a virtual display.
// Every program's printed lines are compared with its expected text; the build must
// give no error and no warning, -Wall's included.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "build_fixtures.h"
#include "codegen/objective_c_builder.h"
#include "codegen/source_templates.h"
#include "compiler_tools.h"
#include "platform/developer_root.h"
#include "tests/corpus/programs.h"

namespace { namespace VORN_UNITY_ID {
namespace fs = std::filesystem;
using generation_test::onPath;

namespace {

// The text NSLog printed, without the date and process it puts in front of each line,
// split by the programs' announcements ("== name").
std::map<std::string, std::string> printedByProgram(const std::string& output)
{
    std::map<std::string, std::string> printed;
    std::string current;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        const std::size_t prefixEnd = line.find("] ");
        if (prefixEnd == std::string::npos) continue;
        line = line.substr(prefixEnd + 2);
        if (line.rfind("== ", 0) == 0)
            current = line.substr(3);
        else
            printed[current] += line + "\n";
    }
    return printed;
}

std::string describe(const corpus::CorpusDocument& doc)
{
    std::string text;
    for (const auto& p : doc.postings)
        text += p.category + " | " + p.kind + " | " + p.element + ":" + std::to_string(p.line) + " | " + p.message +
                "\n";
    return text;
}

struct Corpus : vorn_test::RealBuild {
    Corpus() : RealBuild("Desktop") {}
    void SetUp() override
    {
        RealBuild::SetUp();
        VornCodeCore::setSourceTemplateFolder(fs::path(VORN_SOURCE_DIR) / "resources" / "templates");
    }
    void TearDown() override
    {
        VornCodeCore::setSourceTemplateFolder({});
        RealBuild::TearDown();
    }
};

TEST_P(Corpus, EveryProgramCompilesWithoutWarningsAndPrintsWhatItShould)
{
    corpus::CorpusProject project;
    project.doc->file = scratch.path / "Corpus.vornproject";
    project.target->setAttributeValuePrimitive("compiler", vorn::Variant(GetParam()));
    const auto programs = corpus::programs();

    // The project's set-up runs every program in turn and ends the product.
    std::string runAll;
    for (const auto& program : programs) {
        const auto entry = program.build(project);
        runAll += "NSLog(\"== " + program.name + "\")\r" + entry->name() + ".main\r";
    }
    runAll += "exit(0)\rreturn 0\r";
    project.method(project.root, "runCorpus", "", "Integer", runAll);
    project.property(project.root, "corpusRan", "Integer", "runCorpus");

    const fs::path sources = project.doc->file / "sourcefiles";
    auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(project.target);
    builder->buildSourceFiles(sources, true);
    // The sources stay in the build folder for whoever reads a failure.
    std::error_code ignored;
    fs::remove_all("corpus_sources", ignored);
    fs::copy(sources, "corpus_sources", ignored);
    const std::string generated = describe(*project.doc);
    EXPECT_TRUE(project.doc->postings.empty()) << generated;
    // Every generated file ends its lines with a line feed, as the tools of Linux read them.
    for (const char* name : {"classes.h", "classes.m", "main.m"}) {
        const std::string text = vorn_test::readFile(sources / name);
        EXPECT_EQ(text.find('\r'), std::string::npos) << name;
        EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 10) << name;
    }
    compiler->addBuilder(builder);
    compiler->compile(project.target, true);
    ASSERT_TRUE(shell->exitStatus) << "the compiler did not finish";
    ASSERT_TRUE(shell->exitStatus->succeeded()) << describe(*project.doc) << shell->data;
    EXPECT_TRUE(project.doc->postings.empty()) << describe(*project.doc) << shell->data;
    EXPECT_EQ(shell->data.find("warning"), std::string::npos) << shell->data;
    // Nor do they draw any of the warnings the compilers give for -Wall.
    vorn::ProcessCommand strict = compiler->command;
    for (const char* flag : {"-fsyntax-only", "-Wall", "-Werror"}) strict.arguments.push_back(flag);
    const auto checked = runner->run(strict);
    EXPECT_TRUE(checked.exit.succeeded()) << checked.output << checked.errorOutput;

    const auto run = launchProduct();
    EXPECT_TRUE(run.exit.succeeded()) << run.output << run.errorOutput;
    const auto printed = printedByProgram(run.output + run.errorOutput);
    for (const auto& program : programs) {
        const auto found = printed.find(program.name);
        EXPECT_TRUE(found != printed.end()) << program.name << " did not run\n" << run.output << run.errorOutput;
        if (found != printed.end()) {
            EXPECT_EQ(found->second, program.expected) << program.name;
        }
    }
}

// The programs that build with warnings, in one project: each warning is posted on its
// line, no other warning or error is, and the product prints what the warnings say it
// will.
TEST_P(Corpus, WarnedProgramsGetTheirWarningsOnTheirLinesAndRunAsTheySay)
{
    corpus::CorpusProject project;
    project.doc->file = scratch.path / "Warned.vornproject";
    project.target->setAttributeValuePrimitive("compiler", vorn::Variant(GetParam()));
    const auto programs = corpus::warnedPrograms();
    std::string runAll;
    for (const auto& warned : programs) {
        const auto entry = warned.program.build(project);
        runAll += "NSLog(\"== " + warned.program.name + "\")\r" + entry->name() + ".main\r";
    }
    runAll += "exit(0)\rreturn 0\r";
    project.method(project.root, "runCorpus", "", "Integer", runAll);
    project.property(project.root, "corpusRan", "Integer", "runCorpus");
    auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(project.target);
    builder->buildSourceFiles(project.doc->file / "sourcefiles", true);
    compiler->addBuilder(builder);
    compiler->compile(project.target, true);
    ASSERT_TRUE(shell->exitStatus) << "the compiler did not finish";
    ASSERT_TRUE(shell->exitStatus->succeeded()) << describe(*project.doc) << shell->data;

    std::vector<corpus::Posting> warnings;
    for (const auto& p : project.doc->postings) {
        EXPECT_FALSE(vorn::equalsIgnoreCase(p.kind, "error")) << describe(*project.doc) << shell->data;
        if (vorn::equalsIgnoreCase(p.kind, "warning")) warnings.push_back(p);
    }
    std::size_t expected = 0;
    for (const auto& warned : programs) {
        for (const auto& w : warned.warnings) {
            ++expected;
            EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const corpus::Posting& p) {
                return p.element == w.method && p.line == w.line && p.message.find(w.message) != std::string::npos;
            })) << warned.program.name << ": no warning on line " << w.line << " of '" << w.method
                << "' saying \"" << w.message << "\"\n"
                << describe(*project.doc);
        }
    }
    EXPECT_EQ(warnings.size(), expected) << describe(*project.doc);

    const auto run = launchProduct();
    EXPECT_TRUE(run.exit.succeeded()) << run.output << run.errorOutput;
    const auto printed = printedByProgram(run.output + run.errorOutput);
    for (const auto& warned : programs) {
        const auto found = printed.find(warned.program.name);
        ASSERT_TRUE(found != printed.end()) << warned.program.name << " did not run\n" << run.output << run.errorOutput;
        EXPECT_EQ(found->second, warned.program.expected) << warned.program.name;
    }
}

// Each refused program in a project of its own: generation posts its error, or else the
// compiler's messages do, and either way on the program's own line and nowhere else.
TEST_P(Corpus, RefusedProgramsGetTheirErrorOnTheirOwnLine)
{
    for (const auto& program : corpus::refusedPrograms()) {
        SCOPED_TRACE(program.name);
        corpus::CorpusProject project;
        project.doc->file = scratch.path / (program.name + ".vornproject");
        project.target->setAttributeValuePrimitive("compiler", vorn::Variant(GetParam()));
        const auto entry = program.build(project);
        project.method(project.root, "runCorpus", "", "Integer", entry->name() + ".main\rexit(0)\rreturn 0\r");
        project.property(project.root, "corpusRan", "Integer", "runCorpus");
        auto builder = std::make_shared<VornCodeCore::ObjectiveCBuilder>(project.target);
        builder->buildSourceFiles(project.doc->file / "sourcefiles", true);
        auto isError = [](const corpus::Posting& p) { return vorn::equalsIgnoreCase(p.kind, "error"); };
        if (std::none_of(project.doc->postings.begin(), project.doc->postings.end(), isError)) {
            // A shell of its own: the output of an earlier program's build is not this one's.
            shell = std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner);
            auto compiler = VornCodeCore::ObjectiveCCompiler::create(shell);
            compiler->addBuilder(builder);
            compiler->compile(project.target, false);
            ASSERT_TRUE(shell->exitStatus) << "the compiler did not finish";
        }
        std::vector<corpus::Posting> errors;
        std::copy_if(project.doc->postings.begin(), project.doc->postings.end(), std::back_inserter(errors), isError);
        // A warning about code certain to fail keeps its kind and stops the build itself.
        if (errors.empty())
            std::copy_if(project.doc->postings.begin(), project.doc->postings.end(), std::back_inserter(errors),
                         [](const corpus::Posting& p) { return vorn::equalsIgnoreCase(p.kind, "warning"); });
        ASSERT_EQ(errors.size(), 1u) << describe(*project.doc) << shell->data;
        EXPECT_EQ(errors[0].element, program.method);
        EXPECT_EQ(errors[0].line, program.line);
        EXPECT_NE(errors[0].message.find(program.message), std::string::npos) << errors[0].message;
        EXPECT_TRUE(project.target->temporaryAtts()->lookup("errorReported", vorn::Variant(false)).toBool());
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, Corpus, ::testing::Values("gcc", "clang"), [](const auto& info) { return info.param; });

}  // namespace
} }  // namespace
