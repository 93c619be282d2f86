#pragma once

// What the build-time tools share: any message of the model fails the run, and the output
// folder is written beside its place first and moved there whole, so that a failed run
// leaves the previous output as it was.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "document/framework_catalogue.h"
#include "foundation/file_item.h"
#include "foundation/interfaces.h"

namespace vorn_tools {

class BuildTool : public vorn::UserNotifier {
public:
    explicit BuildTool(std::string name) : name_(std::move(name)) { vorn::setUserNotifier(this); }
    ~BuildTool() override { vorn::setUserNotifier(nullptr); }
    BuildTool(const BuildTool&) = delete;
    BuildTool& operator=(const BuildTool&) = delete;

    void showMessage(const std::string& message) override
    {
        report(message);
        ++messages_;
    }
    // Reports the problem and answers the exit status of a failed run.
    int fail(const std::string& problem) const
    {
        report(problem);
        return 1;
    }

    // Installs the framework catalogue with the primitive framework loaded.
    bool loadPrimitiveFramework(const std::filesystem::path& package) const
    {
        VornDocCore::installFrameworkCatalogue();
        VornDocCore::loadAFrameworkOrSDK(vorn::FileItem(package), nullptr);
        return VornDocCore::primitiveFramework != nullptr;
    }

    // The folder beside output to write into, with nothing left of an earlier run.
    static std::filesystem::path stagingFor(const std::filesystem::path& output)
    {
        const std::filesystem::path staging = output.parent_path() / (output.filename().string() + ".new");
        std::error_code ec;
        std::filesystem::remove_all(staging, ec);
        std::filesystem::create_directories(output.parent_path(), ec);
        return staging;
    }

    // Puts the written staging folder in the place of output, unless the model reported
    // problems; answers the exit status.
    int finish(const std::filesystem::path& staging, const std::filesystem::path& output, const std::string& what)
    {
        if (messages_ > 0) return fail("the model reported problems; no " + what + " written");
        std::error_code ec;
        std::filesystem::remove_all(output, ec);
        std::filesystem::rename(staging, output, ec);
        if (ec) return fail("cannot move the " + what + " to " + output.string() + ": " + ec.message());
        VornDocCore::resetFrameworkCatalogue();
        return 0;
    }

private:
    void report(const std::string& text) const { std::fprintf(stderr, "%s: %s\n", name_.c_str(), text.c_str()); }

    std::string name_;
    int messages_ = 0;
};

}  // namespace vorn_tools
