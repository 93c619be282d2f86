/*
 * Keeps one process-wide table of held files: holdFile adds an entry under a new token,
 * letGoOfFile erases it, and heldFileCopier searches by device and inode, so a link or second name
 * finds the same entry. One mutex guards the table and the token counter.
 */
#include "foundation/held_files.h"

#include <mutex>
#include <unordered_map>

namespace vorn {

namespace {

struct HeldFile {
    FileIdentity file;
    HeldFileCopier copier;
    std::vector<std::string> companions;
};

struct Held {
    std::mutex mutex;
    std::uint64_t lastToken = 0;
    std::unordered_map<std::uint64_t, HeldFile> files;
};

Held& held()
{
    static Held h;
    return h;
}

}  // namespace

std::uint64_t holdFile(const std::filesystem::path& path, HeldFileCopier copier, std::vector<std::string> companions)
{
    const FileIdentity file = FileIdentity::at(path, true);
    Held& h = held();
    std::lock_guard lock(h.mutex);
    h.files.emplace(++h.lastToken, HeldFile{file, std::move(copier), std::move(companions)});
    return h.lastToken;
}

void letGoOfFile(std::uint64_t token)
{
    Held& h = held();
    std::lock_guard lock(h.mutex);
    h.files.erase(token);
}

HeldFileCopier heldFileCopier(const std::filesystem::path& path)
{
    Held& h = held();
    {
        // With nothing held, the answer comes without a look at the disk.
        std::lock_guard lock(h.mutex);
        if (h.files.empty()) return {};
    }
    const FileIdentity file = FileIdentity::at(path, true);
    const std::string name = path.string();
    std::lock_guard lock(h.mutex);
    for (const auto& [token, entry] : h.files) {
        if (entry.file.sameFile(file)) return entry.copier;
        // With the ending "-wal", "a.db-wal" is cut to "a.db" and that file's identity is
        // compared; a match gets a copier that reports success and writes nothing.
        for (const std::string& ending : entry.companions)
            if (name.size() > ending.size() && name.ends_with(ending) &&
                entry.file.sameFile(FileIdentity::at(name.substr(0, name.size() - ending.size()), true)))
                return [](const std::filesystem::path&, std::string&) { return true; };
    }
    return {};
}

}  // namespace vorn
