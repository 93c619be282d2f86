// Feeds arbitrary bytes to the value text reader. Whatever comes in, reading must
// end without crash, hang or leak; what it reads must write out as value text that
// reads again without damage. The one-pass reader (readValueText) and the reading
// through a tree of units must agree on the value, the ids registered and the
// message.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"
#include "model/value_text_evaluator.h"
#include "model/value_text_tokenizer.h"
#include "model/value_text_writer.h"

namespace {

class SilentNotifier : public vorn::UserNotifier {
public:
    void showMessage(const std::string&) override {}
};

std::shared_ptr<VornDocCore::Document> newDocument()
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "vornDocumentFormat";
    return doc;
}

std::string written(const vorn::Variant& value)
{
    VornDocCore::FileBuilderUnit writer;
    if (auto element = value.as<VornDocCore::Element>())
        writer.writeElementStructure(element);
    else
        writer.writeVariant(value);
    return writer.stringStream;
}

std::string registry(const VornDocCore::Document& doc)
{
    std::string ids;
    for (const std::string& key : doc.elementsByID->keys()) ids += key + ";";
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SilentNotifier notifier;
    vorn::setUserNotifier(&notifier);
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto doc = newDocument();
    VornDocCore::UncompileString reader;
    reader.loadString(text);
    reader.mainDocument = doc;
    auto unit = reader.retrieveCodeUnit();
    if (reader.iteration() > size + 1) std::abort();
    std::string failure;
    const vorn::Variant value = unit->resolveValue(&failure);
    const std::string out = written(value);

    VornDocCore::UncompileString again;
    again.loadString(out);
    again.retrieveCodeUnit();
    if (again.damaged()) std::abort();

    auto direct = newDocument();
    const VornDocCore::ValueTextReading reading = VornDocCore::readValueText(text, direct);
    const std::string message = reader.damaged() ? reader.problem() : failure;
    if (reading.message != message || reading.ok != message.empty()) std::abort();
    if (written(reading.value) != out || registry(*direct) != registry(*doc)) std::abort();

    doc->dirtyAtoms->clear();
    direct->dirtyAtoms->clear();
    return 0;
}
