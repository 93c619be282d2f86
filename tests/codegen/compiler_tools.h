#pragma once

// The compilers and GNUstep installed on this machine, for the tests and benchmarks that
// give generated sources to them.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/process_runner.h"

namespace generation_test {

// A program of the PATH, or an empty path.
inline std::filesystem::path onPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// Runs a command on a virtual X display of its own: "<this> [-s \"Xvfb options\"] command
// arguments..." exits with the command's status.
inline const std::string onVirtualDisplay = std::string(VORN_SOURCE_DIR) + "/tests/on_virtual_display.sh";

// The words of gnustep-config's answer to one question ("--objc-flags", "--base-libs", ...).
inline std::vector<std::string> gnustepConfig(const std::string& question)
{
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(30));
    const std::string out = runner.run(vorn::ProcessCommand("gnustep-config", {question})).output;
    std::vector<std::string> words;
    for (std::size_t start = 0; start < out.size();) {
        std::size_t end = out.find_first_of(" \n", start);
        if (end == std::string::npos) end = out.size();
        if (end > start) words.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

// gcc's flags for GNU Objective-C with GNUstep, without those that write files or
// optimise.
inline std::vector<std::string> objcFlags()
{
    std::vector<std::string> flags = gnustepConfig("--objc-flags");
    std::erase_if(flags, [](const std::string& flag) {
        return flag == "-MMD" || flag == "-MP" || flag == "-g" || flag == "-O2";
    });
    return flags;
}

// gcc's syntax check of an Objective-C source text against GNUstep, with extra flags; the
// text goes through a temporary file, removed afterwards.
inline vorn::SynchronousProcessRunner::Result checkObjCSyntax(const std::string& source,
                                                              const std::vector<std::string>& extras = {})
{
    static std::atomic<int> made{0};
    const auto file = std::filesystem::temp_directory_path() /
                      ("vorn_syntax_" + std::to_string(::getpid()) + "_" + std::to_string(++made) + ".m");
    std::ofstream(file, std::ios::binary) << source;
    std::vector<std::string> arguments = objcFlags();
    arguments.insert(arguments.end(), extras.begin(), extras.end());
    for (const char* flag : {"-fsyntax-only", "-x", "objective-c"}) arguments.push_back(flag);
    arguments.push_back(file.string());
    vorn::SynchronousProcessRunner runner(std::chrono::seconds(120));
    auto result = runner.run(vorn::ProcessCommand("gcc", arguments));
    std::filesystem::remove(file);
    return result;
}

}  // namespace generation_test
