// Feeds arbitrary bytes to the XML store reader. Whatever comes in, reading must end
// without crash, hang or leak and with the document's read flags cleared; a tree it
// opened must write out as a store that opens again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/xml_project_reader.h"
#include "model/xml_store.h"
#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"

namespace {

class SilentNotifier : public vorn::UserNotifier {
public:
    void showMessage(const std::string&) override {}
};

std::shared_ptr<VornDocCore::Document> emptyDocument()
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "xml";
    doc->setAttributeValuePrimitive("id", vorn::Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SilentNotifier notifier;
    vorn::setUserNotifier(&notifier);

    auto doc = emptyDocument();
    std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = VornXMLProjectImporter::importXMLProjectText(std::move(text), "fuzz.xml", *doc);
    if (doc->disableSigChange || doc->disableDocumentChanged) std::abort();
    if (!result.loaded) {
        if (result.problem.empty()) std::abort();
        return 0;
    }
    std::string again;
    if (!VornDocCore::xmlStoreText(*doc, again)) return 0;  // a value the store cannot keep is refused, not written
    auto second = emptyDocument();
    if (!VornXMLProjectImporter::importXMLProjectText(again, "again.xml", *second).loaded) std::abort();
    return 0;
}
