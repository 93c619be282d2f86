// Importing the GNUstep Foundation and AppKit headers into framework documents,
// beside the compiler checking the syntax of one file that imports <AppKit/AppKit.h>
// (what a build reads of the same headers). The compiler runs as its own process
// with GNUstep's Objective-C flags; its wall time is measured.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/framework_catalogue.h"
#include "document/objc_header_importer.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/process_runner.h"

namespace {

namespace fs = std::filesystem;

// Text from both output channels goes into one string, so a failing compiler's diagnostics are in
// the result too. ok becomes true only when the exit callback reports success.
std::string run(const std::string& program, const std::vector<std::string>& arguments, bool* ok = nullptr)
{
    vorn::SynchronousProcessRunner runner;
    std::string out;
    bool succeeded = false;
    // Both callbacks write to locals by reference, and those locals are read straight after start
    // returns: this relies on the runner having finished the process by then.
    runner.start(
        vorn::ProcessCommand(program, arguments), [&](vorn::OutputChannel, std::string_view c) { out += c; },
        [&](const vorn::ProcessExit& e) { succeeded = e.succeeded(); });
    if (ok) *ok = succeeded;
    return out;
}

// Splits at white space only; quotes have no meaning here, and empty text gives an empty list.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A scratch folder with Foundation.framework and AppKit.framework whose Headers are
// GNUstep's, and a source file that imports AppKit.
struct Fixture {
    fs::path folder;
    fs::path headers;
    fs::path source;
    std::vector<std::string> objcFlags;
    bool usable = false;

    Fixture()
    {
        const auto configured = words(run("gnustep-config", {"--variable=GNUSTEP_SYSTEM_HEADERS"}));
        headers = configured.empty() ? fs::path("/usr/include/GNUstep") : fs::path(configured[0]);
        // The configured answer is just the first word printed, whatever the exit status, so it is
        // tried against a real header before the usual folder replaces it.
        if (!fs::exists(headers / "AppKit" / "AppKit.h")) headers = "/usr/include/GNUstep";
        folder = fs::temp_directory_path() / ("vorn_header_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (const char* f : {"Foundation", "AppKit"}) {
            fs::create_directories(folder / (std::string(f) + ".framework"));
            std::error_code ec;
            // The error code keeps a failed link from throwing out of the constructor.
            fs::create_directory_symlink(headers / f, folder / (std::string(f) + ".framework") / "Headers", ec);
        }
        source = folder / "imports_appkit.m";
        // The temporary stream closes at the end of this statement, so the line is on disk before
        // gcc reads it.
        std::ofstream(source) << "#import <AppKit/AppKit.h>\n";
        // These two flags concern dependency files, which a syntax check has no use for.
        for (const auto& w : words(run("gnustep-config", {"--objc-flags"})))
            if (w != "-MMD" && w != "-MP") objcFlags.push_back(w);
        usable = fs::exists(headers / "AppKit" / "AppKit.h");
    }
    // remove_all deletes the Headers links themselves and does not follow them, so the installed
    // headers stay.
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// Built at the first call and shared by both benchmarks, which call it before their loops:
// gnustep-config is never on the clock.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void VornImportFoundationAndAppKitHeaders(benchmark::State& state)
{
    auto& f = fixture();
    if (!f.usable) {
        state.SkipWithError("GNUstep headers not installed");
        return;
    }
    std::int64_t elements = 0;
    for (auto _ : state) {
        auto foundation = ObjectiveCFileImporter::importFrameworkHeaders(vorn::FileItem(f.folder / "Foundation.framework"),
                                                                         nullptr);
        auto appKit =
            ObjectiveCFileImporter::importFrameworkHeaders(vorn::FileItem(f.folder / "AppKit.framework"), nullptr);
        // Counts the direct children of the two roots, not what is nested in them. Both documents
        // are freed at the end of each pass, inside the timing.
        elements = foundation->root()->childElementCount() + appKit->root()->childElementCount();
        benchmark::DoNotOptimize(elements);
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK(VornImportFoundationAndAppKitHeaders)->Unit(benchmark::kMillisecond)->UseRealTime();

void GccSyntaxOnlyImportingAppKit(benchmark::State& state)
{
    auto& f = fixture();
    if (!f.usable) {
        state.SkipWithError("GNUstep headers not installed");
        return;
    }
    // The language option must come before the source file, since gcc applies it to the files that
    // follow.
    std::vector<std::string> arguments = {"-fsyntax-only", "-x", "objective-c"};
    arguments.insert(arguments.end(), f.objcFlags.begin(), f.objcFlags.end());
    arguments.push_back(f.source.string());
    for (auto _ : state) {
        bool ok = false;
        const std::string out = run("gcc", arguments, &ok);
        if (!ok) {
            state.SkipWithError(("gcc failed: " + out.substr(0, 200)).c_str());
            break;
        }
    }
}
// The work happens in a child process, which this process's own CPU time leaves out; hence real
// time.
BENCHMARK(GccSyntaxOnlyImportingAppKit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
