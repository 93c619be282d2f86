#pragma once

// Reading what gcc, clang, the linker and Vorn's compiler drivers print into messages:
// the file and line a message is about, its kind ("error", "warning", "note",
// "fatal error"...) and its text. The compiler maps the messages back to elements and
// posts them (ObjectiveCCompiler::decodeErrors).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace VornCodeCore {

struct CompilerMessage {
    // The file the message is about, absolute; empty for linker and driver messages.
    std::string path;
    // The line within that file; 0 when the message names none.
    std::int32_t line = 0;
    // Both trimmed of white space.
    std::string kind;
    std::string message;
};

// The messages of the output, in order. Lines are separated by line feeds.
// - "<path>:<line>:<column>: <kind>: <message>" and "<path>:<line>: <kind>: <message>"
//   give a message about that file; a path of a file in knownFiles is recognised whole,
//   so a ":" inside it does no harm; a path beginning "./" or "../" is taken from
//   workingFolder.
// - "<path>: In function '...':" lines and other lines that are neither a message nor
//   one of the forms below are passed over.
// - A note in parentheses that spans several message lines is dropped whole; one that
//   opens and closes on the same line is dropped alone.
// - GNU ld lines ("/usr/bin/ld: ...", "file.o:(.text+0x1c): undefined reference ...")
//   give messages of kind "error" (or "warning") without a file; their "in function"
//   context lines are passed over.
// - Driver lines ("gcc: error: ...", "collect2: error: ...", "clang: warning: ...")
//   give messages of their kind without a file.
std::vector<CompilerMessage> readCompilerMessages(std::string_view output, const std::filesystem::path& workingFolder,
                                                  const std::vector<std::filesystem::path>& knownFiles);

}  // namespace VornCodeCore
