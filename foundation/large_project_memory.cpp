#include "foundation/large_project_memory.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VORN_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace vorn {
namespace large_project_memory {

namespace {

// What the second start asks of glibc's allocator. "hugetlb=1": advise the kernel to
// back the heap with huge pages. "top_pad": take 64 MB more than needed each time the
// heap grows, so that a large project's many small objects do not grow it a few
// hundred KB at a time, each step with a partial huge page at its end (the heap also
// keeps that much of its free top when it shrinks, for the next project; pages never
// touched cost nothing).
constexpr std::string_view kHugePageTunable = "glibc.malloc.hugetlb";
constexpr std::pair<std::string_view, std::string_view> kTunables[] = {
    {kHugePageTunable, "1"},
    {"glibc.malloc.top_pad", "67108864"},
};

// Whether a GLIBC_TUNABLES value ("name=value" pairs joined by ':') sets the tunable.
bool setsTunable(std::string_view tunables, std::string_view name)
{
    std::size_t start = 0;
    while (start < tunables.size()) {
        std::size_t end = tunables.find(':', start);
        if (end == std::string_view::npos) end = tunables.size();
        const std::string_view pair = tunables.substr(start, end - start);
        if (pair.substr(0, pair.find('=')) == name) return true;
        start = end + 1;
    }
    return false;
}

std::string readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's own arguments, as it was started.
std::vector<std::string> ownArguments()
{
    const std::string text = readFile("/proc/self/cmdline");
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        arguments.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return arguments;
}

}  // namespace

bool hugePagesOffered(std::string_view kernelSetting)
{
    // The kernel marks the active choice with brackets.
    return kernelSetting.find("[always]") != std::string_view::npos ||
           kernelSetting.find("[madvise]") != std::string_view::npos;
}

std::optional<std::string> tunablesWithHugePages(const char* current)
{
    const std::string_view existing = current ? current : "";
    // A user's own choice stays, and with it the allocator as the user set it up.
    if (setsTunable(existing, kHugePageTunable)) return std::nullopt;
    std::string tunables(existing);
    for (const auto& [name, value] : kTunables) {
        if (setsTunable(existing, name)) continue;
        if (!tunables.empty()) tunables += ':';
        tunables.append(name).append("=").append(value);
    }
    return tunables;
}

bool restoreEnvironmentAfterRestart()
{
    const char* saved = std::getenv(kSavedTunablesVariable);
    if (!saved) return false;
    if (saved[0] == '1')
        setenv("GLIBC_TUNABLES", saved + 1, 1);
    else
        unsetenv("GLIBC_TUNABLES");
    unsetenv(kSavedTunablesVariable);
    return true;
}

void startAgainWithHugePages()
{
    if (!hugePagesOffered(readFile("/sys/kernel/mm/transparent_hugepage/enabled"))) return;
    const char* current = std::getenv("GLIBC_TUNABLES");
    const auto tunables = tunablesWithHugePages(current);
    if (!tunables) return;
    const std::vector<std::string> arguments = ownArguments();
    if (arguments.empty()) return;
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const std::string saved = current ? std::string("1").append(current) : std::string("0");
    setenv(kSavedTunablesVariable, saved.c_str(), 1);
    setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
    execv("/proc/self/exe", argv.data());
    // Still here: the program could not be started again; it goes on as it is.
    restoreEnvironmentAfterRestart();
}

}  // namespace large_project_memory

void prepareMemoryForLargeProjects()
{
#ifndef VORN_SANITIZER_ALLOCATOR
    // (The sanitizer's allocator reads none of glibc's settings.)
    if (large_project_memory::restoreEnvironmentAfterRestart()) return;
    large_project_memory::startAgainWithHugePages();
#endif
}

}  // namespace vorn
