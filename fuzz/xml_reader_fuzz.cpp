// Feeds arbitrary bytes to the XML store reader (store_reader_fuzz.h says what it checks).

#include "document/xml_project_reader.h"
#include "fuzz/store_reader_fuzz.h"
#include "model/xml_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return vorn_fuzz::fuzzStoreReader(
        data, size, "xml", ".xml",
        [](std::string text, const std::string& name, VornDocCore::Document& doc) {
            return VornXMLProjectImporter::importXMLProjectText(std::move(text), name, doc);
        },
        [](VornDocCore::Document& doc, std::string& text) { return VornDocCore::xmlStoreText(doc, text); });
}
