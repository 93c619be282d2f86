#include "language/framework_headers.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "model/element.h"
#include "model/name_lookup.h"
#include "model/target_acceptance.h"

namespace VornCodeCore {

namespace {

using vorn::Variant;

bool isNameByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text declares name as a C function, or as a macro called like one: the
// name stands alone, with "(" after it.
bool declaresFunction(std::string_view text, std::string_view name)
{
    for (std::size_t at = text.find(name); at != std::string_view::npos; at = text.find(name, at + 1)) {
        if (at > 0 && isNameByte(text[at - 1])) continue;
        std::size_t after = at + name.size();
        if (after < text.size() && isNameByte(text[after])) continue;
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
        if (after < text.size() && text[after] == '(') return true;
    }
    return false;
}

// The texts of the headers in a folder, read once per folder while Vorn runs.
const std::string& headersIn(const std::filesystem::path& folder)
{
    static std::mutex guard;
    static std::map<std::filesystem::path, std::string> read;
    const std::lock_guard<std::mutex> lock(guard);
    auto [entry, added] = read.try_emplace(folder);
    if (!added) return entry->second;
    std::error_code failure;
    for (const auto& file : std::filesystem::directory_iterator(folder, failure)) {
        if (file.path().extension() != ".h" || !file.is_regular_file(failure)) continue;
        std::ifstream in(file.path(), std::ios::binary);
        entry->second.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        entry->second += '\n';
    }
    return entry->second;
}

// The header texts of every framework the project's target imports.
std::vector<const std::string*> importedHeaders(const VornDocCore::DocumentPtr& project)
{
    std::vector<const std::string*> texts;
    const VornDocCore::ElementPtr target = project ? project->activeTarget() : nullptr;
    if (!target) return texts;
    for (const Variant& item : *VornDocCore::catalogueFrameworks()) {
        const auto framework = item.as<VornDocCore::Document>();
        const VornDocCore::ElementPtr root = framework ? framework->root() : nullptr;
        if (!root || !frameworkIsAcceptedByTarget(root, target)) continue;
        const std::string path = root->attributeValue("frameworkPath").toString();
        if (!path.empty()) texts.push_back(&headersIn(VornDocCore::fromShellForm(path) / "Headers"));
    }
    return texts;
}

// A method declaration's parts read from at, the first part's name: each part's name
// and the type between the parentheses after its colon, up to the ";" or "{" that ends
// the declaration. Empty when the text there is no declaration of parts.
std::vector<std::pair<std::string_view, std::string_view>> declaredParts(std::string_view text, std::size_t at)
{
    std::vector<std::pair<std::string_view, std::string_view>> parts;
    auto skipBlanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    while (at < text.size()) {
        const std::size_t nameStart = at;
        while (at < text.size() && isNameByte(text[at])) ++at;
        const std::string_view name = text.substr(nameStart, at - nameStart);
        skipBlanks();
        if (name.empty() || at >= text.size() || text[at] != ':') break;
        ++at;
        skipBlanks();
        if (at >= text.size() || text[at] != '(') return {};
        const std::size_t close = text.find(')', at);
        if (close == std::string_view::npos) return {};
        parts.emplace_back(name, text.substr(at + 1, close - at - 1));
        at = close + 1;
        skipBlanks();
        while (at < text.size() && isNameByte(text[at])) ++at;  // the argument's name
        skipBlanks();
    }
    return parts;
}

// Whether the line holding at begins with "-" or "+": a method's declaration.
bool inMethodLine(std::string_view text, std::size_t at)
{
    std::size_t start = text.rfind('\n', at);
    start = start == std::string_view::npos ? 0 : start + 1;
    while (start < at && (text[start] == ' ' || text[start] == '\t')) ++start;
    return start < at && (text[start] == '-' || text[start] == '+');
}

std::string argumentTypeIn(std::string_view text, const std::vector<std::string_view>& selector, std::size_t index)
{
    const std::string_view first = selector.front();
    for (std::size_t at = text.find(first); at != std::string_view::npos; at = text.find(first, at + 1)) {
        if ((at > 0 && isNameByte(text[at - 1])) || !inMethodLine(text, at)) continue;
        const auto parts = declaredParts(text, at);
        if (parts.size() != selector.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < parts.size() && same; ++i) same = parts[i].first == selector[i];
        if (same) return std::string(parts[index].second);
    }
    return {};
}

}  // namespace

bool importedHeaderDeclaresFunction(const std::string& name, const VornDocCore::DocumentPtr& project)
{
    for (const std::string* text : importedHeaders(project))
        if (declaresFunction(*text, name)) return true;
    return false;
}

std::string importedHeaderArgumentType(const std::string& selector, std::size_t index,
                                       const VornDocCore::DocumentPtr& project)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0, colon; (colon = selector.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(std::string_view(selector).substr(start, colon - start));
    if (parts.empty() || index >= parts.size() || parts.front().empty()) return {};
    for (const std::string* text : importedHeaders(project))
        if (std::string type = argumentTypeIn(*text, parts, index); !type.empty()) return type;
    return {};
}

}  // namespace VornCodeCore
