#include "language/framework_headers.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>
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

// The headers of a folder: their text, and where each word of a method's declaration
// line (one that begins with "-" or "+") stands in it, so that a selector's declaration
// is found without reading the whole text again.
struct FolderHeaders {
    std::string text;
    std::unordered_map<std::string_view, std::vector<std::size_t>> methodLineWords;
};

void indexMethodLineWords(FolderHeaders& headers)
{
    const std::string_view text = headers.text;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::size_t at = start;
        while (at < end && (text[at] == ' ' || text[at] == '\t')) ++at;
        if (at < end && (text[at] == '-' || text[at] == '+')) {
            while (at < end) {
                if (!isNameByte(text[at])) {
                    ++at;
                    continue;
                }
                const std::size_t word = at;
                while (at < end && isNameByte(text[at])) ++at;
                headers.methodLineWords[text.substr(word, at - word)].push_back(word);
            }
        }
        start = end + 1;
    }
}

// The headers of a folder, read and indexed once per folder while Vorn runs.
const FolderHeaders& headersIn(const std::filesystem::path& folder)
{
    static std::mutex guard;
    static std::map<std::filesystem::path, FolderHeaders> read;
    const std::lock_guard<std::mutex> lock(guard);
    auto [entry, added] = read.try_emplace(folder);
    if (!added) return entry->second;
    std::error_code failure;
    std::string& text = entry->second.text;
    for (const auto& file : std::filesystem::directory_iterator(folder, failure)) {
        if (file.path().extension() != ".h" || !file.is_regular_file(failure)) continue;
        std::ifstream in(file.path(), std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        text += '\n';
    }
    indexMethodLineWords(entry->second);
    return entry->second;
}

// The header texts of every framework the project's target imports.
std::vector<const FolderHeaders*> importedHeaders(const VornDocCore::DocumentPtr& project)
{
    std::vector<const FolderHeaders*> texts;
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

std::string argumentTypeIn(const FolderHeaders& headers, const std::vector<std::string_view>& selector,
                           std::size_t index)
{
    const auto found = headers.methodLineWords.find(selector.front());
    if (found == headers.methodLineWords.end()) return {};
    for (std::size_t at : found->second) {
        const auto parts = declaredParts(headers.text, at);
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
    for (const FolderHeaders* headers : importedHeaders(project))
        if (declaresFunction(headers->text, name)) return true;
    return false;
}

std::string importedHeaderArgumentType(const std::string& selector, std::size_t index,
                                       const VornDocCore::DocumentPtr& project)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0, colon; (colon = selector.find(':', start)) != std::string::npos; start = colon + 1)
        parts.push_back(std::string_view(selector).substr(start, colon - start));
    if (parts.empty() || index >= parts.size() || parts.front().empty()) return {};
    for (const FolderHeaders* headers : importedHeaders(project))
        if (std::string type = argumentTypeIn(*headers, parts, index); !type.empty()) return type;
    return {};
}

}  // namespace VornCodeCore
