#include "model/value_text_tokenizer.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "foundation/ci_text.h"
#include "foundation/delimiter_sets.h"
#include "foundation/string_operations.h"

namespace VornDocCore {

namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// How a byte shows up in a message: printable ASCII as itself, the rest by code.
std::string describeByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f) return std::string("'") + c + "'";
    return "byte " + std::to_string(u);
}

}  // namespace

void UncompileString::loadString(std::string text)
{
    data_ = std::move(text);
    iteration_ = data_.empty() ? 0 : 1;
    nesting_ = 0;
    stopped_ = false;
    problem_.clear();
}

bool UncompileString::loadFolderItem(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec) text.reserve(static_cast<std::size_t>(size));
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const bool ok = in.is_open() && !in.bad();
    loadString(ok ? std::move(text) : std::string());
    if (!ok) problem_ = "The value text file \"" + file.string() + "\" cannot be read.";
    return ok;
}

std::string_view UncompileString::letter1() const
{
    if (atEnd()) return {};
    return std::string_view(data_).substr(iteration_ - 1, 1);
}

void UncompileString::note(std::size_t position, const std::string& what)
{
    if (problem_.empty()) problem_ = "Damaged value text at byte " + std::to_string(position) + ": " + what + ".";
}

void UncompileString::iterateProgress(std::size_t n)
{
    // Never beyond one past the end, so that positions stay meaningful and nothing wraps.
    const std::size_t end = data_.size() + 1;
    iteration_ = (n >= end - iteration_) ? end : iteration_ + n;
}

void UncompileString::iteratePastWhiteSpaces()
{
    while (!atEnd() && isWhiteSpace(current())) ++iteration_;
}

std::string UncompileString::retrieveWord()
{
    if (atEnd()) return {};
    const auto& delimiters = standardWordDelimiters();
    const std::size_t start = iteration_;
    while (iteration_ <= data_.size() && !delimiters.contains(data_[iteration_ - 1])) ++iteration_;
    return data_.substr(start - 1, iteration_ - start);
}

std::string UncompileString::retrieveNumber()
{
    if (atEnd()) return {};
    std::string result;
    const std::size_t start = iteration_;
    if (current() == '-') ++iteration_;
    const auto& numbers = standardNumberDelimiters();
    while (iteration_ <= data_.size() && numbers.contains(data_[iteration_ - 1])) ++iteration_;
    return data_.substr(start - 1, iteration_ - start);
}

std::string UncompileString::retrieveBracketedStringData()
{
    const std::size_t opening = iteration_;
    iterateProgress(1);
    const std::string digits = retrieveNumber();
    // The count is the run of decimal digits; a negative count counts as 0, and a
    // count larger than what is left is cut to what is left.
    const std::size_t P = iteration_;
    const std::size_t remaining = atEnd() ? 0 : data_.size() - P;
    const bool negative = !digits.empty() && digits[0] == '-';
    std::size_t count = 0;
    bool tooLarge = false;
    for (std::size_t i = negative ? 1 : 0; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        count = count * 10 + static_cast<std::size_t>(digits[i] - '0');
        if (count > remaining) {
            tooLarge = true;
            break;
        }
    }
    if (negative) {
        note(opening, "the string's byte count " + digits + " is negative");
        count = 0;
    } else if (tooLarge) {
        note(opening, "the string's byte count " + digits + " runs past the end of the text");
        count = remaining;
    }
    std::string result = atEnd() ? std::string() : data_.substr(P, count);
    // The writer puts "]" right after the counted bytes (1-based position P + count + 1).
    if (P + count + 1 > data_.size())
        note(opening, "the bracketed string is cut short");
    else if (data_[P + count] != ']')
        note(P + count + 1, "a bracketed string of " + std::to_string(count) + " bytes ends in " +
                                describeByte(data_[P + count]) + " instead of ']'");
    iteration_ = P;
    iterateProgress(count + 2);
    return result;
}

std::string UncompileString::retrieveQuotedStringData()
{
    const std::size_t opening = iteration_;
    iterateProgress(1);
    if (atEnd()) {
        note(opening, "the quoted string has no closing quote");
        return {};
    }
    const std::size_t start = iteration_;
    const std::size_t close = data_.find('"', start - 1);
    std::string_view text;
    if (close == std::string::npos) {
        note(opening, "the quoted string has no closing quote");
        text = std::string_view(data_).substr(start - 1);
        iteration_ = data_.size() + 1;
    } else {
        text = std::string_view(data_).substr(start - 1, close - (start - 1));
        iteration_ = close + 2;
    }
    if (text.find('&') == std::string_view::npos) return std::string(text);
    return StringOperations::encodeFromVDFString(text);
}

std::unique_ptr<UncompileCodeUnit> UncompileString::retrieveCodeUnit()
{
    nesting_ = 0;
    stopped_ = false;
    return readUnit();
}

std::unique_ptr<UncompileCodeUnit> UncompileString::readUnit()
{
    auto unit = std::make_unique<UncompileCodeUnit>();
    unit->mainDocument = mainDocument;
    unit->position = iteration_;
    if (atEnd() || stopped_) return unit;

    const char c = current();
    if (c == '"') {
        unit->symbol = retrieveQuotedStringData();
        unit->type = UncompileCodeUnit::StringUnit;
    } else if (c == '-' || (c != 'e' && c != 'E' && standardNumberDelimiters().contains(c))) {
        unit->symbol = retrieveNumber();
        unit->type = UncompileCodeUnit::NumberUnit;
    } else if (c == '{') {
        unit->symbol = "array";
        retrieveParentheticalCurlyBracketData(*unit);
        unit->type = UncompileCodeUnit::CompositeUnit;
    } else if (c == '[') {
        unit->symbol = retrieveBracketedStringData();
        unit->type = UncompileCodeUnit::StringUnit;
    } else {
        unit->symbol = retrieveWord();
        iteratePastWhiteSpaces();
        const char next = atEnd() ? '\0' : current();
        if (next == '(') {
            retrieveParenthetical(*unit);
            unit->type = UncompileCodeUnit::CallUnit;
        } else if (next == '{') {
            retrieveParentheticalCurlyBracketData(*unit);
            unit->type = UncompileCodeUnit::CompositeUnit;
        } else if (vorn::equalsIgnoreCase(unit->symbol, "true") || vorn::equalsIgnoreCase(unit->symbol, "false")) {
            unit->type = UncompileCodeUnit::BooleanUnit;
        } else if (!unit->symbol.empty()) {
            unit->type = UncompileCodeUnit::StringUnit;
        }
    }
    return unit;
}

void UncompileString::retrieveParentheticalCurlyBracketData(UncompileCodeUnit& unit)
{
    readMembers(unit.ArrayMembers(), '}', iteration_);
}

void UncompileString::retrieveParenthetical(UncompileCodeUnit& unit)
{
    readMembers(unit.paramaters(), ')', iteration_);
}

void UncompileString::readMembers(UncompileCodeUnit::UnitList& list, char closing, std::size_t opening)
{
    iterateProgress(1);
    if (nesting_ >= maxNesting) {
        note(opening, "values are nested more than " + std::to_string(maxNesting) + " levels deep");
        stopped_ = true;
        iteration_ = data_.size() + 1;
        return;
    }
    ++nesting_;
    bool closed = false;
    // The last byte of the text, when it closes the list, is not consumed; the list
    // is complete all the same.
    if (iteration_ == data_.size() && current() == closing) closed = true;
    while (!stopped_ && iteration_ < data_.size()) {
        iteratePastWhiteSpaces();
        const std::size_t before = iteration_;
        auto member = readUnit();
        if (member->type != UncompileCodeUnit::EmptyUnit) list.push_back(std::move(member));
        if (atEnd()) break;
        const char c = current();
        if (c == closing) {
            ++iteration_;
            closed = true;
            break;
        }
        if (c == ',') {
            ++iteration_;
        } else if (iteration_ == before) {
            // Nothing begins here and nothing ends the list: step over the byte.
            note(iteration_, describeByte(c) + " cannot start a value and was skipped");
            ++iteration_;
        }
        if (iteration_ == data_.size() && current() == closing) {
            closed = true;
            break;
        }
    }
    --nesting_;
    if (!closed && !stopped_)
        note(opening, std::string("the list opened here has no closing '") + closing + "'");
}

}  // namespace VornDocCore
