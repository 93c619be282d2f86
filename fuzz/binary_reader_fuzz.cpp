// Feeds arbitrary bytes to the binary store reader (store_reader_fuzz.h says what it checks).

#include "document/binary_project_reader.h"
#include "fuzz/store_reader_fuzz.h"
#include "model/binary_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return vorn_fuzz::fuzzStoreReader(
        data, size, "XML", ".vbf",
        [](std::string bytes, const std::string& name, VornDocCore::Document& doc) {
            return VornDocCore::importBinaryProjectBytes(bytes, name, doc);
        },
        [](VornDocCore::Document& doc, std::string& bytes) { return VornDocCore::binaryStoreBytes(doc, bytes); });
}
