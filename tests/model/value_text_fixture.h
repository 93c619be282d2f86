#pragma once

// Helpers of the value text tests and benchmark: a document that saves as value
// text, a value's written text, and lists built in place.

#include <initializer_list>
#include <memory>
#include <string>

#include "foundation/vorn_array.h"
#include "model/document.h"
#include "model/value_text_writer.h"

namespace valuetext {

inline VornDocCore::DocumentPtr newDocument()
{
    auto doc = std::make_shared<VornDocCore::Document>();
    doc->projectSaveType = "vornDocumentFormat";
    return doc;
}

inline std::string written(const vorn::Variant& v)
{
    VornDocCore::FileBuilderUnit writer;
    writer.writeVariant(v);
    return writer.stringStream;
}

template <class List = VornAppCore::VornArray>
std::shared_ptr<List> listOf(std::initializer_list<vorn::Variant> items)
{
    auto list = std::make_shared<List>();
    for (const auto& i : items) list->append(i);
    return list;
}

}  // namespace valuetext
