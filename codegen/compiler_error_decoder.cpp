#include "codegen/compiler_error_decoder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "codegen/compiler_command.h"
#include "codegen/objective_c_builder.h"
#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/name_lookup.h"

namespace VornCodeCore {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && vorn::equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The whole-number value of a field's leading digits; 0 when it begins otherwise. Values
// beyond the range of a line number are clamped.
std::int32_t leadingNumber(std::string_view field)
{
    std::int64_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') break;
        value = std::min<std::int64_t>(value * 10 + (c - '0'), INT32_MAX);
    }
    return static_cast<std::int32_t>(value);
}

// The text after the n-th ":" of s (1-based); nullopt when s has fewer.
std::optional<std::string_view> afterColon(std::string_view s, int n)
{
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t colon = s.find(':', pos);
        if (colon == std::string_view::npos) return std::nullopt;
        pos = colon + 1;
    }
    return s.substr(pos);
}

// The field of s between the (n-1)-th and the n-th ":" (1-based); empty when absent.
std::string_view field(std::string_view s, int n)
{
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t colon = s.find(':', start);
        if (colon == std::string_view::npos) return {};
        start = colon + 1;
    }
    const std::size_t end = s.find(':', start);
    return s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// GNU ld names itself by its path ("/usr/bin/ld", "/usr/bin/x86_64-linux-gnu-ld.bfd").
bool isLinkerName(std::string_view name)
{
    const std::size_t slash = name.rfind('/');
    std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
    for (std::string_view suffix : {".bfd", ".gold", ".lld"})
        if (endsWith(base, suffix)) base.remove_suffix(suffix.size());
    return base == "ld" || endsWith(base, "-ld");
}

// A linker message's text (after "ld: " or after "file.o:(.text+0x1c): ").
std::optional<CompilerMessage> linkerMessage(std::string_view text)
{
    const std::string body = trimmed(text);
    if (body.empty()) return std::nullopt;
    // "/tmp/cc1.o: in function `main':" only says where the next message comes from.
    if (body.find("in function `") != std::string::npos && endsWith(body, "':")) return std::nullopt;
    CompilerMessage m;
    if (startsWith(body, "warning: ")) {
        m.kind = "warning";
        m.message = trimmed(std::string_view(body).substr(9));
    } else {
        m.kind = "error";
        m.message = body;
    }
    return m;
}

// "gcc: error: ...", "collect2: error: ...", "clang: warning: ...": a program name without
// spaces or "/", then a kind the drivers use.
std::optional<CompilerMessage> driverMessage(std::string_view line)
{
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view program = line.substr(0, colon);
    if (program.find_first_of(" \t/") != std::string_view::npos) return std::nullopt;
    const std::string_view rest = line.substr(colon + 2);
    for (std::string_view kind : {"fatal error", "error", "warning"}) {
        if (startsWith(rest, kind) && rest.substr(kind.size(), 1) == ":") {
            CompilerMessage m;
            m.kind = std::string(kind);
            m.message = trimmed(rest.substr(kind.size() + 1));
            return m;
        }
    }
    return std::nullopt;
}

// "classes.m:(.text+0xd8): undefined reference to `x'": an object file's section.
std::optional<CompilerMessage> linkerObjectMessage(std::string_view line)
{
    const std::size_t open = line.find(":(");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = line.find("): ", open);
    if (close == std::string_view::npos) return std::nullopt;
    if (line.substr(0, open).find(' ') != std::string_view::npos) return std::nullopt;
    return linkerMessage(line.substr(close + 3));
}

// The first part of the selector a message quotes ("'NSSound' may not respond to
// '-uppercaseString'", "... may not respond to 'setStringValue:'", "instance method
// '-insertObject:at:' not found"); empty when it quotes none.
std::string_view quotedSelectorName(std::string_view message)
{
    constexpr std::string_view respond = "may not respond to '";
    std::size_t at = message.find(respond);
    if (at != std::string_view::npos) {
        at += respond.size();
    } else {
        at = message.find("'-");
        if (at == std::string_view::npos) at = message.find("'+");
        if (at == std::string_view::npos) return {};
        ++at;
    }
    std::string_view rest = message.substr(at);
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) rest.remove_prefix(1);
    return rest.substr(0, rest.find_first_of(":'"));
}

// Whether a member of the elements below element (classes and their members, to a
// bounded depth) is a method, property or object named name.
bool definesMember(const VornDocCore::ElementPtr& element, std::string_view name, int depth)
{
    if (!element || depth > 8) return false;
    // The children as read: nothing is made for the question.
    for (const vorn::Variant& item : *element->childElements()) {
        const auto child = item.as<VornDocCore::Element>();
        if (!child) continue;
        const std::string type = child->type();
        if (vorn::equalsIgnoreCase(type, "class") || vorn::equalsIgnoreCase(type, "informal_protocol")) {
            if (definesMember(child, name, depth + 1)) return true;
            continue;
        }
        for (std::string_view kind : {"method", "classMethod", "property", "classProperty", "object", "action", "event"})
            if (vorn::equalsIgnoreCase(type, kind) && vorn::equalsIgnoreCase(child->name(), name)) return true;
        if (vorn::equalsIgnoreCase(type, "object") && definesMember(child, name, depth + 1)) return true;
    }
    return false;
}

// Whether a class of the project or of the frameworks defines a message of that name.
bool someClassDefines(std::string_view name, const VornDocCore::DocumentPtr& project)
{
    if (name.empty()) return false;
    if (project && definesMember(project->root(), name, 0)) return true;
    for (const vorn::Variant& item : *VornDocCore::catalogueFrameworks())
        if (auto framework = item.as<VornDocCore::Document>(); framework && definesMember(framework->root(), name, 0))
            return true;
    return false;
}

// Warnings about code that is certain to go wrong when the product runs: a number
// stored into, passed as or returned for an object (or the other way round), a text
// compared with a number, a Return that does not match its method's result, or a
// message that no class of the project or the frameworks defines (the product would
// end with "does not recognize selector"). The build stops there as on an error. A
// message the receiver's class does not declare but another class defines may be
// meant for an object of that class the receiver holds: it stays a warning.
bool stopsTheBuild(const std::string& message, const VornDocCore::DocumentPtr& project)
{
    for (std::string_view sign : {"[-Wint-conversion]", "[-Wpointer-integer-compare]",
                                  "comparison between pointer and integer", "'return' with a value",
                                  "'return' with no value"})
        if (message.find(sign) != std::string::npos) return true;
    for (std::string_view sign : {"may not respond to", "[-Wobjc-method-access]"})
        if (message.find(sign) != std::string::npos) return !someClassDefines(quotedSelectorName(message), project);
    // gcc's word for a message to an id that no class declares: "no '-name:' method found".
    return startsWith(message, "no '") && endsWith(message, "' method found");
}

// The name in "undefined reference to `name'", or "".
std::string_view undefinedName(std::string_view message)
{
    constexpr std::string_view head = "undefined reference to `";
    const std::size_t start = message.find(head);
    if (start == std::string_view::npos) return {};
    const std::size_t from = start + head.size();
    const std::size_t end = message.find('\'', from);
    return end == std::string_view::npos ? std::string_view() : message.substr(from, end - from);
}

// The driver's word that the link failed, after the linker has said why.
bool isLinkSummary(const CompilerMessage& m)
{
    return m.path.empty() && ((startsWith(m.message, "ld returned ") && endsWith(m.message, " exit status")) ||
                              startsWith(m.message, "linker command failed"));
}

bool isIdentifierByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The numbers (from 1) of the lines of text that call the C function name: its name, as
// a whole word, then "(".
std::vector<std::int32_t> callingLines(std::string_view text, std::string_view name)
{
    std::vector<std::int32_t> lines;
    std::int32_t line = 1;
    std::size_t lineStart = 0;
    std::size_t at = text.find(name);
    while (!name.empty() && at != std::string_view::npos) {
        for (std::size_t i = lineStart; i < at; ++i)
            if (text[i] == '\n' || text[i] == '\r') {
                // A "\r\n" ends one line.
                if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) ++line;
            }
        lineStart = at;
        std::size_t after = at + name.size();
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t')) ++after;
        const bool wordStart = at == 0 || !isIdentifierByte(text[at - 1]);
        if (wordStart && after < text.size() && text[after] == '(' &&
            (lines.empty() || lines.back() != line))
            lines.push_back(line);
        at = text.find(name, at + name.size());
    }
    return lines;
}

// The name a message says is unknown ("unknown type name 'X'", "'X' undeclared (first
// use in this function)", "use of undeclared identifier 'X'"); empty for other messages.
std::string_view unknownName(std::string_view message)
{
    for (std::string_view head : {"unknown type name '", "use of undeclared identifier '"})
        if (startsWith(message, head)) {
            const std::string_view rest = message.substr(head.size());
            const std::size_t end = rest.find('\'');
            return end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
        }
    if (startsWith(message, "'")) {
        const std::size_t end = message.find("' undeclared", 1);
        if (end != std::string_view::npos) return message.substr(1, end - 1);
    }
    return {};
}

// What the compiler says only because of a name it did not know, once that is listed:
// its note that it names each such identifier once, and a message to a variable whose
// unknown type it took for an int.
bool followsAnUnknownName(std::string_view message)
{
    return startsWith(message, "each undeclared identifier is reported only once") ||
           startsWith(message, "invalid receiver type 'int") || startsWith(message, "receiver type 'int");
}

}  // namespace

std::vector<CompilerMessage> readCompilerMessages(std::string_view output, const std::filesystem::path& workingFolder,
                                                  const std::vector<std::filesystem::path>& knownFiles)
{
    std::vector<CompilerMessage> messages;
    bool skipping = false;

    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;

        std::string path;
        std::string_view rest;  // what follows the path and its ":"
        if (line.front() == '/' || startsWith(line, "./") || startsWith(line, "../")) {
            bool known = false;
            for (const auto& file : knownFiles) {
                const std::string prefix = file.string() + ":";
                if (startsWith(line, prefix)) {
                    path = file.string();
                    rest = line.substr(prefix.size());
                    known = true;
                    break;
                }
            }
            if (!known) {
                const std::size_t colon = line.find(':');
                const std::string_view first = line.substr(0, colon);
                if (isLinkerName(first)) {
                    if (colon == std::string_view::npos) continue;
                    if (auto m = linkerMessage(line.substr(colon + 1))) messages.push_back(std::move(*m));
                    continue;
                }
                path = std::string(first);
                rest = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
                if (line.front() == '.') path = (workingFolder / path).lexically_normal().string();
            }
        } else {
            if (auto m = driverMessage(line)) messages.push_back(std::move(*m));
            else if (auto o = linkerObjectMessage(line)) messages.push_back(std::move(*o));
            continue;
        }

        // rest: "<line>:<column>: <kind>: <message>" or "<line>: <kind>: <message>".
        const std::string_view lineField = field(rest, 1);
        if (startsWithIgnoreCase(lineField, " In function '")) continue;
        const bool plainForm = startsWith(field(rest, 2), " ");
        const int kindField = plainForm ? 2 : 3;
        const std::string_view kind = field(rest, kindField);
        const std::string_view message = afterColon(rest, kindField).value_or(std::string_view());

        if (skipping) {
            if (endsWith(message, ")")) skipping = false;
            continue;
        }
        if (startsWith(message, " (")) {
            // A parenthesised note: one that closes on this line goes alone; one that
            // opens here takes every message up to the one that closes it.
            if (!endsWith(message, ")")) skipping = true;
            continue;
        }
        CompilerMessage m;
        m.path = std::move(path);
        m.line = leadingNumber(lineField);
        m.kind = trimmed(kind);
        m.message = trimmed(message);
        messages.push_back(std::move(m));
    }
    return messages;
}

}  // namespace VornCodeCore

// ---- mapping messages to elements and posting them

namespace VornCodeCore {

void ObjectiveCCompiler::addBuilder(const std::shared_ptr<ObjectiveCBuilder>& builder)
{
    if (!builder) throw vorn::NilObjectException("ObjectiveCCompiler.addBuilder (no builder)");
    for (DocumentWriter* writer : {builder->writerH.get(), builder->writerM.get()}) {
        if (!writer || writer->file.empty()) continue;
        MappedSourceFile source;
        std::error_code ec;
        source.file = std::filesystem::absolute(writer->file, ec).lexically_normal();
        source.getSourceLineForNumber = [writer](std::int32_t line) -> std::optional<SourceLineRecord> {
            const ObjectiveCSourceLine* record = writer->getSourceLineForNumber(line);
            if (!record) return std::nullopt;
            return SourceLineRecord{record->lineNumber, record->theElement};
        };
        source.owner = builder;
        cBuilders.push_back(std::move(source));
    }
}

std::optional<SourceLineRecord> ObjectiveCCompiler::findElementForLineNumber(const std::string& path,
                                                                             std::int32_t line) const
{
    for (const MappedSourceFile& source : cBuilders) {
        if (!source.getSourceLineForNumber || !vorn::equalsIgnoreCase(source.file.string(), path)) continue;
        auto record = source.getSourceLineForNumber(line);
        // A line before the first record belongs to no element (the map's fallback to its
        // last record would blame the wrong one with a negative line).
        if (record && record->theElement && record->lineNumber <= line) return record;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SourceLineRecord> ObjectiveCCompiler::findCallOf(std::string_view name, std::size_t index) const
{
    std::optional<SourceLineRecord> found;
    std::size_t seen = 0;
    for (const MappedSourceFile& source : cBuilders) {
        std::ifstream in(source.file, std::ios::binary);
        if (!in) continue;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::int32_t line : callingLines(text, name)) {
            auto record = findElementForLineNumber(source.file.string(), line);
            if (!record) continue;
            found = SourceLineRecord{line - record->lineNumber, record->theElement};
            if (seen++ == index) return found;
        }
    }
    return found;
}

void ObjectiveCCompiler::decodeErrors(const std::string& output, const vorn::ProcessExit& exit)
{
    auto document = mainDocument.lock();
    if (!document) return;
    std::vector<std::filesystem::path> knownFiles;
    for (const MappedSourceFile& source : cBuilders) knownFiles.push_back(source.file);

    bool failurePosted = false;
    bool linkFailurePosted = false;
    // How many times the linker has named each missing function so far.
    std::map<std::string, std::size_t, std::less<>> undefinedSeen;
    // The unknown names listed so far, each with the element it was listed against: a
    // stale class name is one row, not the compiler's cascade after it.
    std::set<std::pair<const VornDocCore::Element*, std::string>> unknownListed;
    std::set<const VornDocCore::Element*> withUnknownName;
    for (const CompilerMessage& m : readCompilerMessages(output, command.workingDirectory, knownFiles)) {
        VornDocCore::ElementPtr element;
        std::int32_t line = m.line;
        if (!m.path.empty()) {
            if (auto record = findElementForLineNumber(m.path, m.line)) {
                element = record->theElement;
                line = m.line - record->lineNumber;
            }
        } else if (linkFailurePosted && isLinkSummary(m)) {
            continue;
        } else if (const std::string_view name = undefinedName(m.message); !name.empty()) {
            linkFailurePosted = true;
            // A function a method calls that nothing defines: the n-th time the linker
            // names it goes on the n-th line that calls it (the last, past those).
            if (auto record = findCallOf(name, undefinedSeen[std::string(name)]++)) {
                element = record->theElement;
                line = record->lineNumber;
            }
        }
        // A message about no element of the project (the linker's, a generated file the
        // line maps do not cover, a system header) is the target's, at no line of it.
        if (!element) {
            element = builtTarget();
            line = 0;
        }
        if (const std::string_view unknown = unknownName(m.message); !unknown.empty()) {
            if (!unknownListed.emplace(element.get(), std::string(unknown)).second) continue;
            withUnknownName.insert(element.get());
        } else if (withUnknownName.count(element.get()) && followsAnUnknownName(m.message)) {
            continue;
        }
        // Every row keeps the compiler's own kind.
        document->postError("compiler", m.kind, line, m.message, element);
        if (vorn::equalsIgnoreCase(m.kind, "error")) {
            failurePosted = true;
        } else if (vorn::equalsIgnoreCase(m.kind, "fatal error") ||
                   (vorn::equalsIgnoreCase(m.kind, "warning") && stopsTheBuild(m.message, document))) {
            // Posted as the compiler printed it, but it stops the build like an error. The
            // warnings that did are counted, so that the build's summary can say so.
            if (VornDocCore::ElementPtr target = builtTarget()) {
                const auto atts = target->temporaryAtts();
                atts->setValue(vorn::Variant("errorReported"), vorn::Variant(true));
                if (vorn::equalsIgnoreCase(m.kind, "warning"))
                    atts->setValue(vorn::Variant("warningsThatStopped"),
                                   vorn::Variant(atts->value(vorn::Variant("warningsThatStopped")).toInt64() + 1));
            }
            failurePosted = true;
        }
    }
    if (exit.succeeded() || failurePosted) return;

    std::string message;
    switch (exit.kind) {
    case vorn::ProcessExit::Kind::exited:
        message = "compiler exited with status " + std::to_string(exit.exitCode);
        break;
    case vorn::ProcessExit::Kind::signalled:
        message = "compiler was ended by signal " + std::to_string(exit.signal);
        break;
    case vorn::ProcessExit::Kind::timedOut:
        message = "compiler took too long and was stopped";
        break;
    case vorn::ProcessExit::Kind::failedToStart:
        message = "compiler could not be started: " + exit.error;
        break;
    }
    document->postError("compiler", "error", 0, message, builtTarget());
}

VornDocCore::ElementPtr ObjectiveCCompiler::builtTarget() const
{
    if (VornDocCore::ElementPtr target = compiledTarget.lock()) return target;
    auto document = mainDocument.lock();
    return document ? document->activeTarget() : nullptr;
}

}  // namespace VornCodeCore
