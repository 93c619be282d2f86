// Feeds arbitrary bytes to the value text reader. Whatever comes in, reading must
// end without crash, hang or leak; what it reads must write out as value text that
// reads again without damage.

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SilentNotifier notifier;
    vorn::setUserNotifier(&notifier);

    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "vornDocumentFormat";

    VornDocCore::UncompileString reader;
    reader.loadString(std::string(reinterpret_cast<const char*>(data), size));
    reader.mainDocument = doc;
    auto unit = reader.retrieveCodeUnit();
    if (reader.iteration() > size + 1) std::abort();
    std::string failure;
    const vorn::Variant value = unit->resolveValue(&failure);

    VornDocCore::FileBuilderUnit writer;
    if (auto element = value.as<VornDocCore::Element>())
        writer.writeElementStructure(element);
    else
        writer.writeVariant(value);

    VornDocCore::UncompileString again;
    again.loadString(writer.stringStream);
    again.retrieveCodeUnit();
    if (again.damaged()) std::abort();

    doc->dirtyAtoms->clear();
    return 0;
}
