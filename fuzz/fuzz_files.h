#pragma once

// A scratch folder for the targets whose reader takes files rather than bytes: one
// folder of the fuzz process's own, made empty when an input comes in and removed
// with everything in it when the input is done, so that a run that ends (after its
// time, or stopped between inputs) leaves nothing behind.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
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

class Scratch {
public:
    Scratch()
    {
        std::error_code ec;
        auto base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        path_ = base / ("vorn-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_, ec);
        made_ = makeFolder(path_);
    }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // False when the folder could not be made: the input is passed over.
    bool made() const { return made_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
};

// Writes the file whole; false when the machine cannot.
inline bool writeFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace vorn_fuzz
