#pragma once

// The binary store "database.vbf": one element record, the document's own, with
// everything nested in it. A record is a tag byte ("e" element, "a" attribute,
// "v" text value, "c" value text), a 64-bit little-endian byte count and that many
// bytes (the id, the name or the value), the records nested in it, and "/". The
// skip rules are those of the XML store. The element, attribute and value writers
// are the model's handlers of saveAsVornBinary; this header adds the file around them.

#include <filesystem>
#include <string>

#include "model/model_fwd.h"
#include "model/store_file_identity.h"

namespace VornDocCore {

// The bytes of the document's binary store. False (and *problem says which node
// and why) when a value could not be written.
bool binaryStoreBytes(Document& document, std::string& bytes, std::string* problem = nullptr);

// Replaces target with the document's binary store through a temporary file; on any
// failure the user is told, the old file stays byte for byte and the answer is false.
// written (when given) records the file written (StoreFileIdentity::written).
bool writeBinaryStore(Document& document, const std::filesystem::path& target, StoreFileIdentity* written = nullptr);

}  // namespace VornDocCore
