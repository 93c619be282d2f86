/*
 * Supplies the rows the settings forms offer. The fixed vocabularies are static vectors built on
 * first use and returned by reference, so callers may keep the reference but cannot change the
 * rows. The SDK and framework rows are built anew on each call from the shared catalogues, so they
 * show what the catalogues hold at that moment, and they come back empty when the catalogue is not
 * there.
 */
#include "ui/settings/settings_choices.h"

#include "document/framework_catalogue.h"
#include "document/sdk_catalogue.h"
#include "foundation/dictionary.h"
#include "model/document.h"
#include "model/element.h"
#include "model/node.h"

namespace vorn::settings {

const std::vector<std::string>& productTypes()
{
    static const std::vector<std::string> rows = {"Application", "Bundle", "Framework", "Library"};
    return rows;
}

const std::vector<std::string>& targetPlatforms()
{
    static const std::vector<std::string> rows = {"Mac OS X", "Apple iOS"};
    return rows;
}

const std::vector<std::string>& targetArchitectures()
{
    static const std::vector<std::string> rows = {"i386", "x86_64", "armv6", "armv7",
                                                  "ppc",  "ppc64",  "ppc7400", "ppc970"};
    return rows;
}

const std::vector<std::string>& projectArchitectures()
{
    // Copied from targetArchitectures once, on the first call, so an architecture added there
    // appears here too: "All" plus its eight entries gives nine rows.
    static const std::vector<std::string> rows = [] {
        std::vector<std::string> r = {"All"};
        r.insert(r.end(), targetArchitectures().begin(), targetArchitectures().end());
        return r;
    }();
    return rows;
}

const std::vector<std::string>& projectPlatforms()
{
    static const std::vector<std::string> rows = {"Mac OS X", "Apple iOS", "Vorn Database Primitive"};
    return rows;
}

std::vector<ChoiceRow> sdkRows()
{
    std::vector<ChoiceRow> rows;
    const auto sdks = VornDocCore::SDKes;
    if (!sdks) return rows;
    const std::int32_t count = sdks->count();
    for (std::int32_t i = 0; i < count; ++i) {
        auto sdk = sdks->item(i).as<vorn::Dictionary>();
        // An entry that is not a dictionary gets no row, so a row's index can be lower than the
        // SDK's index in the catalogue.
        if (!sdk) continue;
        const Variant display("DisplayName"), canonical("CanonicalName");
        rows.push_back({sdk->hasKey(display) ? sdk->value(display).toString() : "untitled",
                        sdk->hasKey(canonical) ? sdk->value(canonical).toString() : "unknown"});
    }
    return rows;
}

std::vector<ChoiceRow> enabledFrameworkRows(const VornDocCore::NodePtr& node)
{
    std::vector<ChoiceRow> rows;
    if (!node) return rows;
    auto document = node->mainDocument();
    auto projectRoot = document ? document->root() : nullptr;
    if (!projectRoot) return rows;
    const auto enabled = projectRoot->listForReading("includedFrameworks");
    const auto catalogue = VornDocCore::frameworks;
    if (!catalogue) return rows;
    const std::int32_t count = catalogue->count();
    // Walks the catalogue and not the project's list, so an enabled path that no catalogue
    // framework carries gives no row, and the order in which frameworks were enabled has no
    // effect.
    for (std::int32_t i = 0; i < count; ++i) {
        auto framework = catalogue->item(i).as<VornDocCore::Document>();
        auto frameworkRoot = framework ? framework->root() : nullptr;
        if (!frameworkRoot) continue;
        const Variant path = frameworkRoot->attributeValue("frameworkPath");
        // A framework without a path has nothing to compare with the enabled list or to use as a
        // tag, so it is left out.
        if (path.isNil() || !enabled->hasObject(path)) continue;
        rows.push_back({frameworkRoot->name(), path.toString()});
    }
    return rows;
}

}  // namespace vorn::settings
