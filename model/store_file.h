#pragma once

// Writing a whole project store file ("database.xml", "database.vbf") in one piece.

#include <filesystem>
#include <functional>
#include <string>

#include "model/model_fwd.h"
#include "model/store_file_identity.h"

namespace VornDocCore {

// Makes room in text for a store about as long as the document's store file was when
// last read or written, so that the text is built in place rather than copied as it
// grows.
void reserveLikeLastStore(std::string& text, const Document& document);

// Makes the store's bytes with make (which answers false and a problem when it cannot)
// and replaces target with them atomically. Any failure is told to the user, and the
// file on disk stays as it was at the last save. written (when given) records what was
// written: the file renamed into place and the bytes made, never what is read back.
bool writeStoreFile(const std::filesystem::path& target,
                    const std::function<bool(std::string& bytes, std::string* problem)>& make,
                    StoreFileIdentity* written = nullptr);

}  // namespace VornDocCore
