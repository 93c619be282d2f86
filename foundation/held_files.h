#pragma once

// The files that a connection of this process holds open, with locks on them (the
// SQLite stores of open projects). On Linux, closing any handle of a file drops every
// lock the process holds on it, the connection's own included, so nothing else in the
// process opens such a file: a copy of it is made through its connection.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "foundation/file_identity.h"

namespace vorn {

// Copies the held file, whole, into a new file at target (which must not exist). False
// with the problem when it cannot.
using HeldFileCopier = std::function<bool(const std::filesystem::path& target, std::string& problem)>;

// Notes the file as held; the answer is given back to letGoOfFile when the connection
// closes it.
std::uint64_t holdFile(const FileIdentity& file, HeldFileCopier copier);
void letGoOfFile(std::uint64_t token);

// The copier of the file at path when a connection holds it; empty otherwise.
HeldFileCopier heldFileCopier(const std::filesystem::path& path);

}  // namespace vorn
