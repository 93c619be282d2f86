// Writes arbitrary bytes as the "database.db" of a project package, opens the
// package and reads everything the store holds. Whatever comes in, loading ends
// without crash, hang or leak and with the document's read flags cleared; a store
// that cannot be opened leaves the document unsaveable.

#include <cstdlib>
#include <functional>

#include "document/project_package.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/store_reader_fuzz.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

namespace {

// Every element of the subtree, every attribute read.
void walk(const VornDocCore::ElementPtr& element, int depth)
{
    if (!element || depth > 200) return;
    element->loadAttributes();
    element->forEachAttributeNode([](const VornDocCore::AttributePtr& a) { (void)a->value()->data(); });
    (void)element->name();
    const auto count = element->childElementCount();
    for (std::int32_t i = 0; i < count; ++i) walk(element->childElement(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vorn_fuzz::SilentNotifier notifier;
    vorn::setUserNotifier(&notifier);

    const vorn_fuzz::Scratch scratch;
    const auto package = scratch.path() / "P.vornproject";
    if (!scratch.made() || !vorn_fuzz::makeFolder(package) ||
        !vorn_fuzz::writeFile(package / "database.db", std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;

    auto doc = std::make_shared<VornDocCore::Document>();
    const bool opened = VornDocCore::loadProject(*doc, package);
    if (doc->disableSigChange || doc->disableDocumentChanged) std::abort();
    if (!opened) {
        if (doc->saveable) std::abort();
        return 0;
    }
    if (const auto root = doc->root()) {
        root->loadAllDescendants();
        walk(root, 0);
    }
    return 0;
}
