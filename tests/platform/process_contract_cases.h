#pragma once

// Cases that every process runner must answer alike, whether it blocks or runs from the
// event loop: the tests of each runner walk the same tables.

#include <csignal>
#include <string>
#include <vector>

#include "platform/process_runner.h"

namespace vorn::testing {

// sh -c script, with an optional argument that the script sees as $0.
inline ProcessCommand shell(const std::string& script, const std::string& argument = "sh")
{
    return ProcessCommand{"/bin/sh", {"-c", script, argument}};
}

// Arguments a shell would rewrite if the runner ever went through one.
inline const std::vector<std::string> verbatimArguments = {
    "it's \"quoted\"", "two  spaces", "$HOME", "`date`; rm -rf /", "*", "back\\slash", "",
};
// echo joins its arguments with single spaces: the empty last one leaves a trailing space.
inline const std::string verbatimEcho = "it's \"quoted\" two  spaces $HOME `date`; rm -rf / * back\\slash \n";

struct ExitCase {
    const char* script;
    ProcessExit::Kind kind;
    int exitCode;
    int signal;
};
inline const ExitCase exitCases[] = {
    {"exit 0", ProcessExit::Kind::exited, 0, 0},
    {"exit 3", ProcessExit::Kind::exited, 3, 0},
    {"exit 255", ProcessExit::Kind::exited, 255, 0},
    {"kill -TERM $$", ProcessExit::Kind::signalled, -1, SIGTERM},
};

}  // namespace vorn::testing
