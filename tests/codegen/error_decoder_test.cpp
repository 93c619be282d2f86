/*
 * Feeds recorded and hand-written compiler output to decodeErrors and compares the postings it
 * leaves on the document. The fixture gives the compiler line maps for two generated files,
 * through which a line number in a message becomes an element and an offset from the start of that
 * element's section. The tables of cases reuse one document and one target, so each round resets
 * the state it is about to check. The last two tests instead execute printf through a shell and
 * check the order of its events.
 */
#include <gtest/gtest.h>

#include "build_fixtures.h"
#include "codegen/compiler_error_decoder.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
namespace fs = std::filesystem;

namespace {

// What a posting should be; element by name (the target "Demo" for a message about no
// element of the project).
struct Expected {
    // The compiler's own word for the message: "fatal error" stays distinct from "error", and a
    // context line has an empty kind.
    std::string kind;
    std::int32_t line;
    // Compared in full, so a trailing option such as [-Wreturn-type] belongs to the expected text.
    std::string message;
    std::string element;
};

// A line map over a generated file: records at the given lines, each naming an element.
VornCodeCore::MappedSourceFile mapped(const fs::path& file, std::vector<std::pair<std::int32_t, ElementPtr>> records)
{
    // The lambda keeps its own copy of the records, so the map stays valid after this function's
    // argument is gone.
    return {file,
            [records](std::int32_t line) -> std::optional<VornCodeCore::SourceLineRecord> {
                // Each record's section runs to the next record; the last covers the rest
                // (and, as the line map answers, a line before the first).
                if (records.empty()) return std::nullopt;
                for (std::size_t i = 0; i + 1 < records.size(); ++i)
                    if (records[i].first <= line && line < records[i + 1].first)
                        return VornCodeCore::SourceLineRecord{records[i].first, records[i].second};
                return VornCodeCore::SourceLineRecord{records.back().first, records.back().second};
            },
            nullptr};
}

// Members are initialised in the order they are declared, and the later ones use the earlier:
// sources needs scratch, shell needs runner and compiler needs shell. Keep that order when adding
// or moving a member.
struct ErrorDecoder : ::testing::Test, ProjectFixture {
    TempFolder scratch;
    // The space in the folder name puts a path with a space into every message built from this
    // folder.
    fs::path sources = scratch.path / "My Demo.vornproject" / "sourcefiles";
    fs::path productFolder = scratch.path / "Desktop" / "Demo";
    std::shared_ptr<RecordingRunner> runner = std::make_shared<RecordingRunner>();
    // Serves only to create the compiler here; the tests that execute a command make a shell of
    // their own.
    VornCodeCore::ObjectiveCCompileShellPtr shell = std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner);
    VornCodeCore::ObjectiveCCompilerPtr compiler = VornCodeCore::ObjectiveCCompiler::create(shell);
    // The elements of the recorded sources (tests/codegen/data/transcripts/sources/method).
    ElementPtr project = root, start = element("start", "method"), window = element("Window", "class"),
               closeNow = element("closeNow", "method"), total = element("total", "method");

    // Sets by hand what decodeErrors works from, so a test can pass it text without generating or
    // compiling anything.
    ErrorDecoder()
    {
        compiler->mainDocument = doc;
        // Some messages name a file relative to the sources, as clang does for an imported header,
        // so the compiler is told that the command ran in that folder.
        compiler->command.workingDirectory = sources;
        compiler->cBuilders.push_back(mapped(sources / "classes.h", {{1, project}, {11, window}}));
        compiler->cBuilders.push_back(
            mapped(sources / "classes.m", {{2, project}, {3, start}, {7, window}, {9, closeNow}, {13, total}}));
    }

    // Returns a recorded output with its two markers replaced by this fixture's folders, since a
    // recording cannot know the scratch path. The result must match the paths in the line maps
    // exactly for the messages to find their elements.
    std::string transcript(const std::string& name)
    {
        std::string text = readFile(fs::path(VORN_TEST_DATA) / "transcripts" / (name + ".out"));
        EXPECT_FALSE(text.empty()) << name;
        // The search starts again from the beginning after each replacement, so it ends only
        // because neither path contains a marker itself.
        for (auto [placeholder, path] : {std::pair<std::string, fs::path>{"@SOURCES@", sources}, {"@PRODUCT@", productFolder}})
            for (std::size_t at; (at = text.find(placeholder)) != std::string::npos;)
                text.replace(at, placeholder.size(), path.string());
        return text;
    }
    // The status is kept beside the output because decoding depends on both. std::stoi ignores a
    // line feed after the number and throws when there is no number at all.
    int recordedStatus(const std::string& name)
    {
        return std::stoi(readFile(fs::path(VORN_TEST_DATA) / "transcripts" / (name + ".status")));
    }
    static vorn::ProcessExit exited(int status)
    {
        vorn::ProcessExit exit;
        exit.kind = vorn::ProcessExit::Kind::exited;
        exit.exitCode = status;
        return exit;
    }
    // Order counts: posting i is compared with expected entry i. The size assertion keeps the loop
    // from reading past a shorter list, but it leaves only this helper, so the calling test
    // continues with its next statement.
    void expectPostings(const std::vector<Expected>& expected)
    {
        ASSERT_EQ(doc->postings.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("posting " + std::to_string(i));
            const Posting& p = doc->postings[i];
            EXPECT_EQ(p.category, "compiler");
            EXPECT_EQ(p.kind, expected[i].kind);
            EXPECT_EQ(p.line, expected[i].line);
            EXPECT_EQ(p.message, expected[i].message);
            // A posting without an element compares as empty text, which fails against "Demo"
            // rather than dereferencing a null pointer.
            EXPECT_EQ(p.element ? p.element->name() : std::string(), expected[i].element);
        }
    }
};

TEST_F(ErrorDecoder, RecordedTranscriptsPostEachMessageOnItsElement)
{
    struct Case {
        std::string transcript;
        std::vector<Expected> postings;
    };
    const std::string noSuchHeader = "Missing/Missing.h: No such file or directory";
    const std::vector<Case> cases = {
        // The one-line note after the first unknown selector must not swallow the errors.
        {"method-gcc",
         {{"warning", 1, "'NSButton' may not respond to '-setContainerObject:'", "closeNow"},
          {"error", 2, "'undefinedThing' undeclared (first use in this function)", "closeNow"},
          {"error", 1, "'missingValue' undeclared (first use in this function)", "total"}}},
        {"method-clang",
         {{"warning", 1,
           "instance method '-setContainerObject:' not found (return type defaults to 'id') [-Wobjc-method-access]",
           "closeNow"},
          {"note", 0, "receiver is instance of class declared here", "Demo"},
          {"error", 2, "use of undeclared identifier 'undefinedThing'", "closeNow"},
          {"error", 1, "use of undeclared identifier 'missingValue'", "total"}}},
        {"fatal-gcc", {{"fatal error", 2, noSuchHeader, "Project"}, {"fatal error", 2, noSuchHeader, "Project"}}},
        // clang names the header by the path it found it under, relative to the sources.
        {"fatal-clang",
         {{"fatal error", 2, "'Missing/Missing.h' file not found", "Project"},
          {"fatal error", 2, "'Missing/Missing.h' file not found", "Project"}}},
        // The driver's word that the link failed says nothing the linker has not.
        {"linker-gcc", {{"error", 0, "undefined reference to `vorn_missing_function'", "Demo"}}},
        {"linker-clang", {{"error", 0, "undefined reference to `vorn_missing_function'", "Demo"}}},
        {"main-gcc",
         {{"error", 0, "expected ']' before 'release'", "Demo"}, {"error", 0, "array subscript is not an integer", "Demo"}}},
        {"main-clang", {{"error", 0, "expected ';' after expression", "Demo"}}},
        {"arch-gcc", {{"error", 0, "architecture 'ppc' cannot be built on this system; it builds x86_64 only", "Demo"}}},
        {"ios-clang",
         {{"error", 0,
           "the Apple iOS platform cannot be built on this system: no iOS SDK is installed (the command targets iOS "
           "(__IPHONE_OS_VERSION_MIN_REQUIRED=30200))",
           "Demo"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transcript);
        doc->postings.clear();
        // errorReported lives in these attributes. Left over from the previous transcript, it
        // would let the check at the end of the loop pass without this one having set it.
        target->temporaryAtts()->clear();
        compiler->decodeErrors(transcript(c.transcript), exited(recordedStatus(c.transcript)));
        expectPostings(c.postings);
        // Each transcript in the table holds at least one error or fatal error, so the flag is due
        // in every round.
        EXPECT_TRUE(errorReported());
    }
}

TEST_F(ErrorDecoder, MessageFormsAndNotes)
{
    const std::string m = (sources / "classes.m").string();
    auto pet = element("Pet", "class");
    root->addChildElementPrimitive(pet);
    // This method makes speak a message that a class of the project defines. The NSView cases
    // further down rely on it; no element here is called depsoit, so those cases differ.
    pet->addChildElementPrimitive(element("speak", "method"));
    struct Case {
        const char* what;
        std::string output;
        std::vector<Expected> postings;
    };
    const std::vector<Case> cases = {
        {"plain form", m + ":12: error: bad thing\n", {{"error", 3, "bad thing", "closeNow"}}},
        {"column form", m + ":14:3: warning: unused\n", {{"warning", 1, "unused", "total"}}},
        {"colon in message", m + ":4:2: error: expected ':' before ';' token\n",
         {{"error", 1, "expected ':' before ';' token", "start"}}},
        {"first line of a section", m + ":9:1: error: head\n", {{"error", 0, "head", "closeNow"}}},
        {"line before the first record", m + ":1:1: error: top\n", {{"error", 0, "top", "Demo"}}},
        {"other file", "/usr/include/x.h:7:2: note: declared here\n", {{"note", 0, "declared here", "Demo"}}},
        {"in function", m + ": In function '-[Project start]':\n", {}},
        {"multi-line note",
         m + ":10:1: warning: (Messages without a matching method signature\n" + m +
             ":10:1: warning: will be assumed to return 'id' and accept\n" + m + ":10:1: warning: '...' as arguments.)\n" +
             m + ":11:1: error: after\n",
         {{"error", 2, "after", "closeNow"}}},
        {"one-line note", m + ":10:1: warning: (near initialization for 'x')\n" + m + ":11:1: error: after\n",
         {{"error", 2, "after", "closeNow"}}},
        {"context line", m + ": At top level:\n", {{"", 0, "", "Demo"}}},
        {"lines without a path", "In file included from x.m:1:\ncompilation terminated.\n2 errors generated.\n", {}},
        {"carriage returns", m + ":12:1: error: cr\r\n", {{"error", 3, "cr", "closeNow"}}},
        {"integer and pointer mixed stops the build",
         m + ":14:5: warning: assignment to 'int' from 'NSString *' makes integer from pointer without a cast "
             "[-Wint-conversion]\n" +
             m + ":15:5: warning: incompatible integer to pointer conversion assigning to 'NSString *' from 'int' "
                 "[-Wint-conversion]\n",
         {{"warning", 1, "assignment to 'int' from 'NSString *' makes integer from pointer without a cast [-Wint-conversion]",
           "total"},
          {"warning", 2, "incompatible integer to pointer conversion assigning to 'NSString *' from 'int' [-Wint-conversion]",
           "total"}}},
        {"a text compared with a number, and a Return that does not match its method, stop the build",
         m + ":14:5: warning: comparison between pointer and integer\n" + m +
             ":14:9: warning: ordered comparison between pointer and integer ('NSString *' and 'int')\n" + m +
             ":15:5: warning: 'return' with a value, in function returning void [-Wreturn-type]\n" + m +
             ":15:5: warning: 'return' with no value, in function returning non-void [-Wreturn-type]\n" + m +
             ":16:1: warning: control reaches end of non-void function [-Wreturn-type]\n",
         {{"warning", 1, "comparison between pointer and integer", "total"},
          {"warning", 1, "ordered comparison between pointer and integer ('NSString *' and 'int')", "total"},
          {"warning", 2, "'return' with a value, in function returning void [-Wreturn-type]", "total"},
          {"warning", 2, "'return' with no value, in function returning non-void [-Wreturn-type]", "total"},
          {"warning", 3, "control reaches end of non-void function [-Wreturn-type]", "total"}}},
        // The product would end with "does not recognize selector".
        {"a message the receiver's class does not take stops the build",
         m + ":14:3: warning: 'Counter' may not respond to '-depsoit:'\n" + m +
             ":14:3: warning: (messages without a matching method signature will be assumed to return 'id' and "
             "accept '...' as arguments)\n" +
             m + ":15:3: warning: no '-depsoit:' method found\n" + m +
             ":16:6: warning: class method '+reading' not found (return type defaults to 'id') "
             "[-Wobjc-method-access]\n" +
             m + ":16:9: warning: 'Animal' may not respond to 'describe'\n",
         {{"warning", 1, "'Counter' may not respond to '-depsoit:'", "total"},
          {"warning", 2, "no '-depsoit:' method found", "total"},
          {"warning", 3, "class method '+reading' not found (return type defaults to 'id') [-Wobjc-method-access]",
           "total"},
          {"warning", 3, "'Animal' may not respond to 'describe'", "total"}}},
        // The object held may be of the class that defines it (a class of the project
        // here), as gcc and clang each word it.
        {"a message another class defines stays a warning",
         m + ":14:3: warning: 'NSView' may not respond to '-speak:'\n" + m +
             ":15:3: warning: 'NSView' may not respond to 'speak:'\n" + m +
             ":16:6: warning: instance method '-speak:' not found (return type defaults to 'id') "
             "[-Wobjc-method-access]\n",
         {{"warning", 1, "'NSView' may not respond to '-speak:'", "total"},
          {"warning", 2, "'NSView' may not respond to 'speak:'", "total"},
          {"warning", 3, "instance method '-speak:' not found (return type defaults to 'id') [-Wobjc-method-access]",
           "total"}}},
        // The compiler's cascade after a class name it does not know says nothing more.
        {"a stale class name is one row",
         m + ":14:1: error: unknown type name 'OldView'\n" + m +
             ":15:4: error: 'OldView' undeclared (first use in this function)\n" + m +
             ":15:4: note: each undeclared identifier is reported only once for each function it appears in\n" + m +
             ":16:1: warning: invalid receiver type 'int *'\n" + m + ":16:1: warning: unused variable 'w'\n",
         {{"error", 1, "unknown type name 'OldView'", "total"}, {"warning", 3, "unused variable 'w'", "total"}}},
        {"other pointer warnings stay warnings",
         m + ":14:5: warning: incompatible pointer types assigning [-Wincompatible-pointer-types]\n",
         {{"warning", 1, "incompatible pointer types assigning [-Wincompatible-pointer-types]", "total"}}},
        {"ld warning", "/usr/bin/ld: warning: libfoo.so, needed by x, not found\n",
         {{"warning", 0, "libfoo.so, needed by x, not found", "Demo"}}},
        {"ld missing library", "/usr/bin/x86_64-linux-gnu-ld.bfd: cannot find -lvorn: No such file or directory\n",
         {{"error", 0, "cannot find -lvorn: No such file or directory", "Demo"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->postings.clear();
        // Status 0 keeps a posting about the exit status out of the results, which a failing
        // status without an error would add. Only the postings are compared here; the flag that
        // stops the build is checked in the next test.
        compiler->decodeErrors(c.output, exited(0));
        expectPostings(c.postings);
    }
}

// A warning about code certain to fail is listed as the warning gcc printed, and the
// build stops on it as on an error, counted as a warning that stopped it; any other
// warning lets the build go on.
TEST_F(ErrorDecoder, AWarningThatStopsTheBuildKeepsItsKind)
{
    const std::string m = (sources / "classes.m").string();
    struct Case {
        std::string output;
        const char* kind;
        bool stops;
    };
    // The unused variable is the counterexample that must let the build go on. The undeclared name
    // stops it as an ordinary error and must leave the count of stopping warnings at 0.
    const Case cases[] = {
        {m + ":14:3: warning: 'Counter' may not respond to '-depsoit:'\n", "warning", true},
        {m + ":14:5: warning: comparison between pointer and integer\n", "warning", true},
        {m + ":14:5: warning: unused variable 'x' [-Wunused-variable]\n", "warning", false},
        {m + ":14:5: error: 'Gone' undeclared (first use in this function)\n", "error", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        doc->postings.clear();
        // This local hides the fixture's target: the flags are set and read on the document's
        // active target. Both get a known value first, because the previous case may have raised
        // them.
        const ElementPtr target = doc->activeTarget();
        target->temporaryAtts()->setValue(vorn::Variant("errorReported"), vorn::Variant(false));
        target->temporaryAtts()->setValue(vorn::Variant("warningsThatStopped"), vorn::Variant(0));
        compiler->decodeErrors(c.output, exited(0));
        // Must come before the lines that index postings[0], since a message that was dropped
        // would leave the list empty.
        ASSERT_EQ(doc->postings.size(), 1u);
        EXPECT_EQ(doc->postings[0].kind, c.kind);
        EXPECT_EQ(target->temporaryAtts()->value(vorn::Variant("errorReported")).toBool(), c.stops);
        // A warning that stopped the build is counted as such, for the build's summary.
        EXPECT_EQ(target->temporaryAtts()->value(vorn::Variant("warningsThatStopped")).toInt64(),
                  c.stops && std::string(c.kind) == "warning" ? 1 : 0);
    }
}

// Each time the linker names a function nothing defines goes on the next line of the
// generated sources that calls it, within an element; a mention that is no call, or a
// longer name, is passed over. The driver's summary after it adds nothing.
TEST_F(ErrorDecoder, AMissingFunctionIsPostedOnTheLinesThatCallIt)
{
    // Unlike the other cases, this one needs real files: the linker's text names a function but no
    // source line, so the calls have to be found in the sources.
    fs::create_directories(sources);
    // Len2 begins with the name searched for, so a match on the first letters alone would go wrong
    // here.
    writeFile(sources / "classes.h", "void Len2(int n);\n");
    // Line 1 belongs to no element, 2 to the project; "start" from 3, "window" from 7,
    // "closeNow" from 9, "total" from 13.
    writeFile(sources / "classes.m", "#import \"classes.h\"\r\r-(void)start{\nLen(0);\nx\rx\rx\rx\r-(void)closeNow{\n"
                                     "y = Len2(3) + xLen(1);\n// Len\rn = Len (2) + Len(4);\n\r");
    // Both drivers end a failed link with a summary, and neither summary may add a fourth posting.
    // The second round also shows that the search for calls starts over with each decodeErrors
    // call.
    for (const char* driver : {"collect2: error: ld returned 1 exit status\n",
                               "clang: error: linker command failed with exit code 1 (use -v to see invocation)\n"}) {
        SCOPED_TRACE(driver);
        doc->postings.clear();
        compiler->decodeErrors(std::string("/usr/bin/ld: /tmp/cc.o: in function `-[Project start]':\n") +
                                   "classes.m:(.text+0x10): undefined reference to `Len'\n" +
                                   "classes.m:(.text+0x20): undefined reference to `Len'\n" +
                                   "classes.m:(.text+0x30): undefined reference to `Len'\n" + driver,
                               exited(1));
        expectPostings({{"error", 1, "undefined reference to `Len'", "start"},
                        {"error", 3, "undefined reference to `Len'", "closeNow"},
                        {"error", 3, "undefined reference to `Len'", "closeNow"}});
    }
}

TEST_F(ErrorDecoder, APathHoldingColonsIsRecognisedWhole)
{
    // Cutting the message at its first colon would leave a path ending in "a", which matches no
    // mapped file.
    const fs::path odd = scratch.path / "a:b" / "classes.m";
    compiler->cBuilders.insert(compiler->cBuilders.begin(), mapped(odd, {{5, closeNow}}));
    compiler->decodeErrors(odd.string() + ":7:3: error: odd\n", exited(1));
    expectPostings({{"error", 2, "odd", "closeNow"}});
}

TEST_F(ErrorDecoder, AFailedCommandWithoutAnErrorMessageIsAnError)
{
    struct Case {
        const char* what;
        std::string output;
        vorn::ProcessExit exit;
        std::vector<Expected> postings;
    };
    vorn::ProcessExit signalled, failed;
    signalled.kind = vorn::ProcessExit::Kind::signalled;
    signalled.signal = 9;
    failed.kind = vorn::ProcessExit::Kind::failedToStart;
    failed.error = "cannot run '/x/gcc': No such file or directory";
    const std::string m = (sources / "classes.m").string();
    // A command that fails gets one posting saying how it ended, unless an error is already
    // posted. A warning does not count as one: "warnings only" expects both rows, while "an error
    // says it already" expects just the error.
    const std::vector<Case> cases = {
        {"success", "", exited(0), {}},
        {"exit status only", "something odd\n", exited(2), {{"error", 0, "compiler exited with status 2", "Demo"}}},
        {"warnings only", m + ":12:1: warning: w\n", exited(1),
         {{"warning", 3, "w", "closeNow"}, {"error", 0, "compiler exited with status 1", "Demo"}}},
        {"signal", "", signalled, {{"error", 0, "compiler was ended by signal 9", "Demo"}}},
        {"not started", "", failed,
         {{"error", 0, "compiler could not be started: cannot run '/x/gcc': No such file or directory", "Demo"}}},
        {"an error says it already", m + ":12:1: error: e\n", exited(1), {{"error", 3, "e", "closeNow"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->postings.clear();
        target->temporaryAtts()->clear();
        compiler->decodeErrors(c.output, c.exit);
        expectPostings(c.postings);
        // With nothing posted, as on success, the flag must be unset. With a posting, it must be
        // set for a command that was signalled or never started, and for one that exited with a
        // failing status.
        EXPECT_EQ(errorReported(), !c.postings.empty() && c.exit.kind != vorn::ProcessExit::Kind::exited
                                       ? true
                                       : !c.postings.empty() && !c.exit.succeeded());
    }
}

// A shell whose events are written down.
class RecordingShell : public VornCodeCore::ObjectiveCCompileShell {
public:
    using ObjectiveCCompileShell::ObjectiveCCompileShell;
    std::vector<std::string> events;
    // Called from within completed(), which lets a test look at the document at that very moment;
    // it may be left empty.
    std::function<void()> onCompleted;

protected:
    // Neither this nor the other overrides call the base class, so these hooks only record. The
    // next test still expects the whole output in the shell's data member.
    void dataAvailable(const std::string& text) override { events.push_back("data " + text); }
    void commandExecuted(const std::string& command) override { events.push_back("command " + command); }
    void completed() override
    {
        events.push_back("completed");
        if (onCompleted) onCompleted();
    }
};

TEST_F(ErrorDecoder, TheShellPostsEverythingBeforeItAnnouncesCompletion)
{
    // The test reads its results right after executeCommand, so it needs a runner that finishes
    // the command before returning.
    auto shell = std::make_shared<RecordingShell>(std::make_shared<vorn::SynchronousProcessRunner>());
    auto compiler = VornCodeCore::ObjectiveCCompiler::create(shell);
    compiler->mainDocument = doc;
    // The local compiler hides the fixture's, hence this->. Without the line maps the message
    // could not be placed on closeNow.
    compiler->cBuilders = this->compiler->cBuilders;
    std::size_t postingsAtCompletion = 0;
    // Takes the count at the moment of completion, since a check made after executeCommand could
    // not tell whether the posting came before or after the announcement.
    shell->onCompleted = [&] { postingsAtCompletion = doc->postings.size(); };

    const std::string output = (sources / "classes.m").string() + ":12:1: error: e\n";
    // The text is passed as an argument to %s, so printf does not interpret a percent sign or
    // backslash in the path.
    const vorn::ProcessCommand command("printf", {"%s", output});
    ASSERT_TRUE(shell->executeCommand(command));

    EXPECT_EQ(shell->data, output);
    // The output may arrive in more than one piece, so only the minimum and the two ends are
    // fixed: the command first, completion last.
    ASSERT_GE(shell->events.size(), 3u);
    EXPECT_EQ(shell->events.front(), "command " + vorn::displayCommandLine(command));
    EXPECT_EQ(shell->events.back(), "completed");
    EXPECT_EQ(postingsAtCompletion, 1u);
    expectPostings({{"error", 3, "e", "closeNow"}});
    ASSERT_TRUE(shell->exitStatus);
    EXPECT_TRUE(shell->exitStatus->succeeded());
}

// No compiler is ever created for this shell, so the output is only passed on.
TEST_F(ErrorDecoder, AShellWithoutCompilerNeitherDecodesNorCompletes)
{
    auto shell = std::make_shared<RecordingShell>(std::make_shared<vorn::SynchronousProcessRunner>());
    ASSERT_TRUE(shell->executeCommand(vorn::ProcessCommand("printf", {"%s", "/x.m:1:1: error: e\n"})));
    // The data event being last shows that no completion followed it, although the text has the
    // form of an error message.
    EXPECT_EQ(shell->events.back(), "data /x.m:1:1: error: e\n");
    EXPECT_TRUE(doc->postings.empty());
}

}  // namespace
} }  // namespace
