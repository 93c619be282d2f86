#pragma once

// What the catalogue and importer tests share: a progress sink that records every
// report, a notifier that records every message, a fresh catalogue per test, and a
// one-line dump of an element.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "document/framework_catalogue.h"
#include "document/project_package.h"
#include "document/sdk_catalogue.h"
#include "foundation/interfaces.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"
#include "recording_notifier.h"
#include "tests/foundation/temp_folder.h"

namespace cataloguetest {

using namespace VornDocCore;
using vorn::Variant;

struct Report {
    std::string title, message;
    std::int32_t value, maximum;
    bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Report& r)
{
    return o << "(\"" << r.title << "\", \"" << r.message << "\", " << r.value << ", " << r.maximum << ")";
}

struct RecordingSink : VornAppCore::StatusResponder {
    std::vector<Report> reports;
    void statusUpdated(const std::string& t, const std::string& m, std::int32_t v, std::int32_t x) override
    {
        reports.push_back({t, m, v, x});
    }
};

using vorn_test::RecordingNotifier;
using TempDir = vorn_test::TempFolder;

// Every test starts and ends with an empty catalogue.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFrameworkCatalogue();
        resetSDKCatalogue();
    }
    void TearDown() override
    {
        resetFrameworkCatalogue();
        resetSDKCatalogue();
        setFrameworkProjectOpener(nullptr);
    }
};

// "id type name [supers]" of an element, e.g. "_fw_NSView class NSView <NSResponder>".
inline std::string describe(const ElementPtr& e)
{
    std::string s = e->id() + " " + e->type() + " " + e->name();
    auto supers = e->supersForEditing();
    if (supers->count() > 0) {
        s += " <";
        for (std::int32_t i = 0; i < supers->count(); ++i) {
            auto link = supers->item(i).as<superClassAssociation>();
            if (i) s += ",";
            s += link ? link->value.toString() + (link->powerManner == "weak" ? "" : "!") : "?";
        }
        s += ">";
    }
    return s;
}

inline std::vector<std::string> describeChildren(const ElementPtr& parent)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < parent->childElementCount(); ++i) out.push_back(describe(parent->childElement(i)));
    return out;
}

inline std::string objCname(const ElementPtr& e) { return e->temporaryAtts()->value(Variant("objCname")).toString(); }

}  // namespace cataloguetest
