/*
 * Works out on each call which folder holds the developer tools, and builds paths below it. An
 * override shared under a mutex comes first, then the system folder if it is a directory, then a
 * folder beside the executable. Nothing else is cached, so a new override reaches later calls but
 * not paths already handed out.
 */
#include "platform/developer_root.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

namespace vorn {

namespace fs = std::filesystem;

namespace {

std::mutex overrideMutex;
fs::path overrideRoot;

// "a/b" and "a/b/" both become "a/b/".
fs::path asFolder(fs::path p)
{
    // Appending an empty path adds only the separator; an empty path stays empty, which
    // setDeveloperRoot relies on to clear the override.
    if (!p.empty() && p.has_filename()) p /= "";
    return p;
}

}  // namespace

fs::path chooseDeveloperRoot(const fs::path& systemRoot, const fs::path& folder)
{
    std::error_code ec;
    // With ec, a failed lookup counts as no folder instead of throwing.
    if (!systemRoot.empty() && fs::is_directory(systemRoot, ec)) return asFolder(systemRoot);
    return asFolder(folder / "Developer");
}

fs::path programFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) return exe.parent_path();
    fs::path here = fs::current_path(ec);
    return ec ? fs::path(".") : here;
}

fs::path developerRoot()
{
    {
        std::lock_guard lock(overrideMutex);
        // The copy is made while the lock is still held.
        if (!overrideRoot.empty()) return overrideRoot;
    }
    return chooseDeveloperRoot(fs::path(systemDeveloperRoot), programFolder());
}

void setDeveloperRoot(const fs::path& root)
{
    std::lock_guard lock(overrideMutex);
    overrideRoot = asFolder(root);
}

fs::path developerToolPath(std::string_view tool)
{
    // An absolute tool path would replace everything before it.
    return developerRoot() / "usr" / "bin" / fs::path(tool);
}

std::optional<std::vector<std::string>> buildableArchitectures()
{
    // The drivers' configuration holds the list as a shell array of plain words:
    // VORN_BUILDABLE_ARCHS=(x86_64 )
    std::ifstream in(developerRoot() / "usr" / "libexec" / "vorn" / "toolchain.conf");
    constexpr std::string_view head = "VORN_BUILDABLE_ARCHS=(";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, head.size(), head) != 0) continue;
        const std::size_t close = line.find(')', head.size());
        if (close == std::string::npos) return std::nullopt;
        // "(x86_64 )" gives one word; "()" gives an empty list, not nullopt.
        std::istringstream words(line.substr(head.size(), close - head.size()));
        std::vector<std::string> architectures;
        for (std::string word; words >> word;) architectures.push_back(word);
        return architectures;
    }
    // A file that cannot be opened ends here too, as the first getline fails.
    return std::nullopt;
}

std::vector<fs::path> sdkFolders()
{
    const fs::path root = developerRoot();
    return {
        root / "SDKs" / "",
        root / "Platforms" / "iPhoneOS.platform" / "Developer" / "SDKs" / "",
        root / "Platforms" / "iPhoneSimulator.platform" / "Developer" / "SDKs" / "",
    };
}

}  // namespace vorn
