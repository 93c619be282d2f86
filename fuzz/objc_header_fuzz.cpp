// Feeds arbitrary bytes to the Objective-C header importer as the "Headers" folder
// of a framework bundle: the input is cut at each NUL byte into headers A.h, B.h, ...
// Whatever comes in, the import ends without crash, hang or leak and answers a
// document whose root carries the bundle's name.

#include <cstdlib>
#include <string>

#include "document/framework_catalogue.h"
#include "document/objc_header_importer.h"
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
    const auto bundle = scratch.path() / "Fuzz.framework";
    const auto headers = bundle / "Headers";
    if (!scratch.made() || !vorn_fuzz::makeFolder(headers)) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (int n = 0; n < 16; ++n) {
        const auto end = input.find('\0', start);
        const std::string name = (n < 26 ? std::string(1, static_cast<char>('A' + n)) : std::to_string(n)) + ".h";
        if (!vorn_fuzz::writeFile(headers / name, input.substr(start, end == std::string_view::npos ? end : end - start)))
            return 0;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    auto doc = ObjectiveCFileImporter::importFrameworkHeaders(vorn::FileItem(bundle.string()), nullptr);
    if (!doc || !doc->root() || doc->root()->name() != "Fuzz") std::abort();
    VornDocCore::resetFrameworkCatalogue();
    return 0;
}
