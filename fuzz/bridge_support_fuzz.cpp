// Feeds arbitrary bytes, as a framework description file, to the BridgeSupport
// importer. Whatever comes in, the import ends without crash, hang or leak; a file
// it refuses leaves the document as it was, one it takes leaves the root in place.

#include <cstdlib>

#include "document/bridge_support_importer.h"
#include "document/framework_catalogue.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/store_reader_fuzz.h"
#include "model/document.h"
#include "model/element.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vorn_fuzz::SilentNotifier notifier;
    vorn::setUserNotifier(&notifier);
    VornDocCore::resetFrameworkCatalogue();

    const vorn_fuzz::Scratch scratch;
    const auto file = scratch.path() / "Fuzz.bridgesupport";
    if (!scratch.made() || !vorn_fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;

    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "BridgeSupport";
    doc->saveable = false;
    VornDocCore::setupNewFrameworkDocument(*doc);
    const auto root = doc->root();
    const auto before = root->childElementCount();
    const bool taken = BridgeSupport::importBridgeSupport(vorn::FileItem(file.string()), *doc, nullptr, false);
    if (doc->root() != root) std::abort();
    if (!taken && root->childElementCount() != before) std::abort();
    VornDocCore::resetFrameworkCatalogue();
    return 0;
}
