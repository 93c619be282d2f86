#pragma once

// A scratch folder of the fuzz process's own, emptied before each input, for the
// targets whose reader takes files rather than bytes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vorn_fuzz {

// Makes the folder; false when the machine cannot (a full disk is no finding).
inline bool makeFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return !ec;
}

inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() / ("vorn-fuzz-" + std::to_string(::getpid()));
        makeFolder(p);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return p;
    }();
    return folder;
}

// An empty scratch folder (what an earlier input left is removed).
inline std::filesystem::path freshScratch()
{
    const auto& folder = scratchFolder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry, ec);
    return folder;
}

// Writes the file whole; false when the machine cannot.
inline bool writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace vorn_fuzz
