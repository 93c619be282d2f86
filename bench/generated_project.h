#pragma once

// The project the store benchmarks save and open: under the root, 100 classes of 99
// members each (10,000 elements), every element carrying about ten attribute values.

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"

namespace vorn_bench {

constexpr int kClasses = 100;
constexpr int kMembersPerClass = 99;  // 100 + 100 * 99 = 10,000 elements
constexpr int kAttributes = 10;       // about 100,000 values

inline std::string attributeName(int k) { return "attribute" + std::to_string(k); }
inline std::string valueText(int i, int k)
{
    return "value " + std::to_string(i) + "/" + std::to_string(k) + " of the project";
}

struct QuietNotifier : vorn::UserNotifier {
    void showMessage(const std::string&) override {}
};

// The folder of this process's benchmark files under the temporary folder.
inline std::filesystem::path scratchFolder()
{
    return std::filesystem::temp_directory_path() / ("vorn_bench_" + std::to_string(::getpid()));
}

// Removes the scratch folder when the program ends: the projects in it are large.
struct ScratchFolderRemover {
    ~ScratchFolderRemover()
    {
        std::error_code ec;
        std::filesystem::remove_all(scratchFolder(), ec);
    }
};

// A path for the benchmark's files in the scratch folder: emptied, its parent made.
inline std::filesystem::path scratch(const std::string& name)
{
    static ScratchFolderRemover remover;
    auto p = scratchFolder() / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p.parent_path());
    return p;
}

// The bytes the heap holds for the program now, large blocks included.
inline double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The memory of the process resident now (RSS), heap, arenas and mapped files alike.
inline double residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Resident bytes of the process's anonymous memory: what it made, without the pages of
// its program and libraries that it read from their files.
inline double anonymousResidentBytes()
{
    double kilobytes = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "RssAnon: %lf", &kilobytes) == 1) break;
        std::fclose(status);
    }
    return kilobytes * 1024;
}

// Minor page faults of the process so far.
inline double minorFaults()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// The processor time of this process so far, the system's part included.
inline double processorSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The kernel's part of this process's processor time so far: mostly the clearing of
// pages the process meets for the first time.
inline double systemSeconds()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

// Starts this benchmark program again with variable set to value, running only the
// benchmark named by filter, and answers what the child printed after "<mark> " up to
// the end of its output; empty when the child could not start or printed no mark.
inline std::string freshProcessReport(const std::string& variable, const std::string& value,
                                      const std::string& filter, const std::string& mark)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command =
        variable + "='" + value + "' '" + self + "' --benchmark_filter=" + filter + " 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (!child) return {};
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, child)) output.append(buffer, n);
    pclose(child);
    const auto at = output.find(mark + " ");
    return at == std::string::npos ? std::string() : output.substr(at + mark.size() + 1);
}

// Gives the heap's free pages back to the system, so that the next run pays for new
// pages as the first run of a fresh process does.
inline void releaseFreePages() { malloc_trim(0); }

// Adds the classes and their members under the document's root, numbering the
// elements in order from 0 and handing each, once in the tree, to fill.
inline void addGeneratedTree(VornDocCore::Document& doc, const std::function<void(VornDocCore::Element&, int)>& fill,
                             int classes = kClasses)
{
    auto root = doc.root();
    int n = 0;
    for (int c = 0; c < classes; ++c) {
        auto cls = doc.newElement();
        root->addChildElementPrimitive(cls);
        fill(*cls, n++);
        for (int m = 0; m < kMembersPerClass; ++m) {
            auto member = doc.newElement();
            cls->addChildElementPrimitive(member);
            fill(*member, n++);
        }
    }
}

}  // namespace vorn_bench
