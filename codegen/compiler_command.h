#pragma once

// The build of one target's product from its generated sources: checking the platform,
// laying out the product folder on the Desktop with its property list, copied resources
// and frameworks, composing the compiler's command and starting it in the compile shell.
// When the command has ended, the compiler's messages are mapped back through the line
// maps of the generated sources to the elements they are about and posted to the project.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/compile_shell.h"
#include "foundation/file_item.h"
#include "model/model_fwd.h"
#include "platform/process_runner.h"

namespace VornCodeCore {

class ObjectiveCBuilder;

// "gcc" for a "compiler" attribute of "gcc" or empty, "clang" for "clang" (any letter
// case), empty for anything else.
std::string compilerToolName(const std::string& compilerAttribute);

// A path as catalogue entries store it, with a backslash before special characters, back
// to the plain path.
std::filesystem::path pathFromShellPath(const std::string& shellPath);

// Why the target's product cannot be linked before anything is generated: a Mac OS X or
// iOS target that links no framework at all (its project imports none, or none is checked
// for it in the target's settings). The text names the frameworks to import and where;
// empty when it links one.
std::string unlinkableTargetProblem(const VornDocCore::ElementPtr& target);

// Every problem of the target's settings that stops its build before anything is
// generated, in one list: the platform, the compiler, the product name, the architectures
// (none of those checked builds here) and the frameworks it links. Empty when it builds.
std::vector<std::string> targetSettingsProblems(const VornDocCore::ElementPtr& target);
// The checked architectures the build passes to the compiler: those this machine builds
// (all of them where that is not known, or on a platform other than Mac OS X).
std::vector<std::string> architecturesToBuild(const VornDocCore::ElementPtr& target);
// The checked architectures a build that goes ahead leaves out (it says so).
std::vector<std::string> architecturesLeftOut(const VornDocCore::ElementPtr& target);

// One line-map record: the element whose generated text begins at lineNumber.
struct SourceLineRecord {
    std::int32_t lineNumber = 0;
    VornDocCore::ElementPtr theElement;
};

// A generated source file as the error mapping reads it: where it is, and the record of
// the line map that covers a line (nullopt when the map is empty).
struct MappedSourceFile {
    std::filesystem::path file;
    std::function<std::optional<SourceLineRecord>(std::int32_t line)> getSourceLineForNumber;
    // Whatever owns the line map, kept alive as long as the compiler.
    std::shared_ptr<const void> owner;
};

class ObjectiveCCompiler : public std::enable_shared_from_this<ObjectiveCCompiler> {
public:
    // The compiler bound to its shell (each holds the other; the shell's link is the strong
    // one, so the compiler and its line maps live as long as the results view's shell).
    static std::shared_ptr<ObjectiveCCompiler> create(const ObjectiveCCompileShellPtr& shell);

    // The generated files whose messages map back to elements, in lookup order.
    std::vector<MappedSourceFile> cBuilders;
    // Adds the builder's "classes.h" and "classes.m" with their line maps to cBuilders and
    // keeps the builder as long as the compiler.
    void addBuilder(const std::shared_ptr<ObjectiveCBuilder>& builder);
    // The document of the target being compiled; receives every posting of the build.
    std::weak_ptr<VornDocCore::Document> mainDocument;
    // The target compile was last given; postings about no element of the project go to it.
    std::weak_ptr<VornDocCore::Element> compiledTarget;
    // The product folder, once made.
    vorn::FileItem product;
    std::weak_ptr<ObjectiveCCompileShell> objCCompileShell;
    // The file the compiler is told to write; the launch runs it.
    std::filesystem::path executableLocation;
    // The command compile started; empty while none was. Relative paths in the compiler's
    // messages are taken from its working folder.
    vorn::ProcessCommand command;

    // Lays out the product and starts the compiler in the shell; returns once it has been
    // started, or after posting why it cannot be ("Compiler", "Error", the target). Nothing
    // on disk is touched before the platform, compiler and product name have been checked.
    void compile(const VornDocCore::ElementPtr& target, bool launch);

    // Writes the target's property list into plistFile, replacing it whole; false (and
    // posted) when it cannot be written.
    bool copyinResources(const VornDocCore::ElementPtr& target, const std::filesystem::path& resourcesFolder,
                         const std::filesystem::path& plistFile);
    // Copies the files of the active target's "copyIntoResources" elements' children.
    void copyinFiles(const vorn::FileItem& destination);
    // Copies the frameworks both the project imports and the active target copies in.
    void copyinFrameworks(const vorn::FileItem& destination);

    // Posts every message of the compiler's output ("compiler", its kind, the line within
    // the element, the message, the element). A command that failed without any error
    // among its messages is posted as an error too.
    void decodeErrors(const std::string& output, const vorn::ProcessExit& exit);
    // The line-map record covering a line of a generated file (path compared ignoring
    // letter case); nullopt for other files, an empty map or a line before the first record.
    std::optional<SourceLineRecord> findElementForLineNumber(const std::string& path, std::int32_t line) const;
    // Where a generated file calls the C function name for the index-th time (from 0),
    // counting only calls inside elements: the element and the line within it (as a
    // posting counts it). Past the last call, the last; nullopt when none is found.
    std::optional<SourceLineRecord> findCallOf(std::string_view name, std::size_t index) const;

private:
    ObjectiveCCompiler() = default;
    // compiledTarget, or the document's active target when compile was not called.
    VornDocCore::ElementPtr builtTarget() const;
    void postCompilerError(const VornDocCore::ElementPtr& target, std::int32_t line, const std::string& message);
    void postCopyFailures(const std::string& report);
};

using ObjectiveCCompilerPtr = std::shared_ptr<ObjectiveCCompiler>;

}  // namespace VornCodeCore
