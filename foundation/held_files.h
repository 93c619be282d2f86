#pragma once

// The files that a connection of this process holds open, with locks on them (the
// SQLite stores of open projects). On Linux, closing any handle of a file drops every
// lock the process holds on it, the connection's own included, so nothing else in the
// process opens such a file: a copy of it is made through its connection.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/file_identity.h"

namespace vorn {

// Copies the held file, whole, into a new file at target (which must not exist). False
// with the problem when it cannot.
using HeldFileCopier = std::function<bool(const std::filesystem::path& target, std::string& problem)>;

// Notes the file at path as held; the answer is given back to letGoOfFile when the
// connection closes it. companions are the endings of the files the connection keeps
// beside it (its name followed by each), held too: a copy of the held file is whole
// without them, so they are not copied at all.
std::uint64_t holdFile(const std::filesystem::path& path, HeldFileCopier copier,
                       std::vector<std::string> companions = {});
void letGoOfFile(std::uint64_t token);

// The copier of the file at path when a connection holds it (one that copies nothing for
// a companion of a held file); empty otherwise.
HeldFileCopier heldFileCopier(const std::filesystem::path& path);

}  // namespace vorn
