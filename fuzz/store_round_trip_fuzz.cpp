// Arbitrary bytes as an XML project store. Whatever tree the XML reader accepts is
// saved as a package in each of the four stores (XML, binary, value text, SQLite) and
// opened again: it must come back identical, or the save must be refused. A save that
// succeeds with a file its own reader cuts short or refuses is a finding. The XML
// store's text must also be, byte for byte, what pugixml writes for the same records.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "document/project_package.h"
#include "document/xml_project_reader.h"
#include "foundation/ci_text.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/store_reader_fuzz.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"
#include "model/value_text_writer.h"
#include "model/xml_store.h"
#include "tests/model/reference_xml_writer.h"

namespace {

using VornDocCore::Document;
using VornDocCore::Element;

// A text on one line of the dump (a line break and a backslash written with a
// backslash before them), so that sorting the dump's lines keeps each name and value whole.
std::string oneLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '\n') line += '\\';
        line += c == '\n' ? 'n' : c;
    }
    return line;
}

std::string encode(const vorn::Variant& value)
{
    if (value.isText()) return oneLine("s:" + std::string(value.text()));
    if (auto element = value.as<Element>()) return oneLine("ref:" + element->tag);
    VornDocCore::FileBuilderUnit writer;
    writer.writeVariant(value);
    return oneLine("c:" + writer.stringStream);
}

// The tree as every store must give it back: each element's id and value, its
// attributes sorted by name (empty ones are not stored), and its children in order,
// read through the model so that a lazily read store is read as the walk goes. A weak
// leaf with nothing in it is not stored either.
void dump(Element& element, std::string& out, int depth)
{
    // A handler the inheritance makes as the walk reads the tree gets a new id each
    // time: a handler is named by the member it stands for.
    std::string name = oneLine(element.tag);
    if (vorn::equalsIgnoreCase(element.attributeValueIfAny("role").toString(), "handler"))
        if (auto definition = element.attributeValueIfAny("definition").as<Element>())
            name = "(handler of " + oneLine(definition->tag) + ")";
    out += std::string(static_cast<std::size_t>(depth), ' ') + "e " + name + " = " +
           encode(element.value()->data()) + "\n";
    if (depth > 2000) return;
    element.loadAttributes();
    std::vector<std::string> names;
    element.forEachAttribute([&](const std::string& name, const vorn::Variant&) { names.push_back(name); });
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const std::string& name : names) {
        if (vorn::equalsIgnoreCase(name, "id")) continue;
        const vorn::Variant value = element.attributeValueIfAny(name);
        if (VornDocCore::DataHolder::isEmptyValue(value)) continue;
        attributes.emplace_back(oneLine(vorn::lowerAscii(name)), encode(value));
    }
    std::sort(attributes.begin(), attributes.end());
    for (const auto& [name, value] : attributes) out += " @" + name + " = " + value + "\n";
    for (std::int32_t i = 0, n = element.childElementCount(); i < n; ++i) {
        auto child = element.childElement(i);
        if (!child) continue;
        // Its value is asked for, so that one an SQLite store reads on demand is read.
        if (child->isWeak() && child->childElementCount() == 0 &&
            VornDocCore::DataHolder::isEmptyValue(child->value()->data()))
            continue;
        dump(*child, out, depth + 1);
    }
}

std::string dumpOf(Document& document)
{
    std::string out;
    if (auto root = document.root()) dump(*root, out, 0);
    return out;
}

using vorn_test::ReferenceWriter;

// The dump with each element's attribute lines sorted again: names the XML store writes
// with "?" for bytes it cannot hold may sort otherwise than the names they stood for.
std::string attributesSortedAgain(const std::string& dumped)
{
    std::string out;
    std::vector<std::string> run;
    auto flush = [&] {
        std::sort(run.begin(), run.end());
        for (const std::string& line : run) out += line;
        run.clear();
    };
    std::size_t at = 0;
    while (at < dumped.size()) {
        std::size_t end = dumped.find('\n', at);
        end = end == std::string::npos ? dumped.size() : end + 1;
        std::string line = dumped.substr(at, end - at);
        const std::size_t text = line.find_first_not_of(' ');
        if (text != std::string::npos && line.compare(text, 1, "@") == 0) {
            run.push_back(std::move(line));
        } else {
            flush();
            out += line;
        }
        at = end;
    }
    flush();
    return out;
}

std::shared_ptr<Document> readXML(const std::string& text)
{
    auto doc = vorn_fuzz::emptyDocument("xml");
    const auto result = VornXMLProjectImporter::importXMLProjectText(text, "fuzz.xml", *doc);
    if (!result.loaded || !doc->root()) return nullptr;
    return doc;
}

// Says what went wrong, with both trees when they differ, and stops the run; the input
// is kept by the fuzzer.
[[noreturn]] void finding(const char* saveType, const std::string& what, const std::string& expected = {},
                          const std::string& found = {})
{
    std::fprintf(stderr, "store %s: %s\n", saveType, what.c_str());
    if (!expected.empty() || !found.empty())
        std::fprintf(stderr, "--- read from the XML:\n%s--- read back:\n%s", expected.c_str(), found.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vorn_fuzz::SilentNotifier notifier;
    vorn::setUserNotifier(&notifier);
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto original = readXML(text);
    if (!original) return 0;
    const std::string expected = dumpOf(*original);
    // A text pugixml cannot hold (a NUL byte) is refused by both; the writer says so.
    if (std::string written; VornDocCore::xmlStoreText(*original, written)) {
        const std::string reference = ReferenceWriter::text(*original);
        if (written != reference) finding("xml", "written otherwise than pugixml writes it", reference, written);
    }
    original->dirtyAtoms->clear();
    original.reset();

    const vorn_fuzz::Scratch scratch;
    if (!scratch.made()) return 0;
    int n = 0;
    for (const char* saveType : {"xml", "VornBinaryFormat", "vornDocumentFormat", "database"}) {
        const auto package = scratch.path() / ("P" + std::to_string(++n) + ".vornproject");
        if (!vorn_fuzz::makeFolder(package)) return 0;
        // Each store is written from a tree of its own, as read from the XML.
        auto doc = readXML(text);
        if (!doc) finding(saveType, "the XML read once is refused the second time");
        doc->file = package;
        doc->projectSaveType = saveType;
        const bool saved = VornDocCore::saveProject(*doc);
        doc->dirtyAtoms->clear();
        doc.reset();
        if (!saved) continue;  // refused at save, with a message: allowed

        auto again = std::make_shared<Document>();
        if (!VornDocCore::loadProject(*again, package)) finding(saveType, "saved, but does not open again");
        // A store read back in part keeps a ".damaged" copy: nothing may have been cut.
        for (const char* store : {"database.xml.damaged", "database.vbf.damaged", "database.vdf.damaged"})
            if (std::filesystem::exists(package / store)) finding(saveType, "saved, but read back in part");
        // The XML store writes each byte XML cannot hold as "?" (and says so).
        const bool xml = std::string(saveType) == "xml";
        const std::string kept = xml ? attributesSortedAgain(ReferenceWriter::xmlCharacters(expected)) : expected;
        if (const std::string found = xml ? attributesSortedAgain(dumpOf(*again)) : dumpOf(*again); found != kept)
            finding(saveType, "read back differs", kept, found);
        again->dirtyAtoms->clear();
    }
    return 0;
}
