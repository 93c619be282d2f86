#pragma once

// The check both store reader fuzz targets make. Arbitrary bytes go to a reader;
// whatever comes in, reading must end without crash, hang or leak and with the
// document's read flags cleared; a tree it opened must write out as a store that
// opens again, and a text it refused leaves the document without children.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"

namespace vorn_fuzz {

class SilentNotifier : public vorn::UserNotifier {
public:
    void showMessage(const std::string&) override {}
};

// A document with nothing in it but its own id, as the package loader hands to a reader.
inline std::shared_ptr<VornDocCore::Document> emptyDocument(const std::string& saveType)
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = saveType;
    doc->setAttributeValuePrimitive("id", vorn::Variant("vornProjectRoot_"));
    doc->tag = "vornProjectRoot_";
    return doc;
}

// read(bytes, fileName, document) answers a result with loaded and problem;
// write(document, bytes) answers false for a value the store cannot keep.
template <typename Read, typename Write>
int fuzzStoreReader(const std::uint8_t* data, std::size_t size, const std::string& saveType,
                    const std::string& extension, Read read, Write write)
{
    static SilentNotifier notifier;
    vorn::setUserNotifier(&notifier);

    auto doc = emptyDocument(saveType);
    std::string text(reinterpret_cast<const char*>(data), size);
    const auto result = read(std::move(text), "fuzz" + extension, *doc);
    if (doc->disableSigChange || doc->disableDocumentChanged) std::abort();
    if (!result.loaded) {
        if (result.problem.empty()) std::abort();
        // Nothing was opened: no element of the text stands in the document's tree.
        if (doc->childElements()->count() != 0) std::abort();
        return 0;
    }
    std::string again;
    if (!write(*doc, again)) return 0;  // a value the store cannot keep is refused, not written
    auto second = emptyDocument(saveType);
    if (!read(std::move(again), "again" + extension, *second).loaded) std::abort();
    return 0;
}

}  // namespace vorn_fuzz
