/*
 * Cuts value text into a tree of units by recursive descent. retrieveCodeUnit resets the nesting
 * count and calls readUnit, which lets startHere pick a form from the byte at the cursor; lists go
 * through openMembers and nextMember and lead back to readUnit. skipUnit walks lists with the same
 * two methods, so both note the same problems. The methods share one 1-based cursor, iteration_,
 * while data_ is indexed from 0, hence the many "- 1" terms. Damage is noted and worked around
 * rather than thrown, but a list nested too deep ends the reading.
 */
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
    // char may be signed, so the byte is widened as unsigned: 0xE9 gives "byte 233", not a
    // negative number. A space (0x20) falls below the printable range and is named "byte 32".
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f) return std::string("'") + c + "'";
    return "byte " + std::to_string(u);
}

}  // namespace

void UncompileString::loadString(std::string text)
{
    // The text must be in owned_ before the view is taken, because data_ points into owned_ from
    // here on.
    owned_ = std::move(text);
    loadView(owned_);
}

void UncompileString::loadView(std::string_view text)
{
    data_ = text;
    // An empty text puts the cursor at 0, which atEnd() treats as the end just like a position
    // past the last byte.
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
        // The size only saves regrowing the buffer; if it cannot be had, the file is still read in
        // full.
        if (!ec) text.reserve(static_cast<std::size_t>(size));
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const bool ok = in.is_open() && !in.bad();
    loadString(ok ? std::move(text) : std::string());
    // Set after loadString, since loading clears problem_ and would wipe the message.
    if (!ok) problem_ = "The value text file \"" + file.string() + "\" cannot be read.";
    return ok;
}

std::string_view UncompileString::letter1() const
{
    if (atEnd()) return {};
    return data_.substr(iteration_ - 1, 1);
}

void UncompileString::note(std::size_t position, const std::string& what)
{
    // Only the first problem is kept, because later ones are often consequences of it. Reading
    // goes on either way.
    if (problem_.empty()) problem_ = "Damaged value text at byte " + std::to_string(position) + ": " + what + ".";
}

void UncompileString::iterateProgress(std::size_t n)
{
    // Never beyond one past the end, so that positions stay meaningful and nothing wraps.
    const std::size_t end = data_.size() + 1;
    // Comparing n with the distance left, instead of adding first, keeps a huge n from wrapping
    // round. With 9 bytes and the cursor at 3, end is 10, so any n of 7 or more lands on 10.
    iteration_ = (n >= end - iteration_) ? end : iteration_ + n;
}

void UncompileString::iteratePastWhiteSpaces()
{
    while (!atEnd() && isWhiteSpace(current())) ++iteration_;
}

// Unlike takeWord, this copies the word and leaves the white space after it unread.
std::string UncompileString::retrieveWord()
{
    if (atEnd()) return {};
    const auto& delimiters = *words_;
    const std::size_t start = iteration_;
    while (iteration_ <= data_.size() && !delimiters.contains(data_[iteration_ - 1])) ++iteration_;
    return std::string(data_.substr(start - 1, iteration_ - start));
}

std::string_view UncompileString::takeNumber()
{
    if (atEnd()) return {};
    const std::size_t start = iteration_;
    // A minus sign is taken here whether or not the number set holds it, so the result can be a
    // lone "-". Nothing checks that the bytes form a valid number.
    if (current() == '-') ++iteration_;
    const auto& numbers = *numbers_;
    while (iteration_ <= data_.size() && numbers.contains(data_[iteration_ - 1])) ++iteration_;
    return data_.substr(start - 1, iteration_ - start);
}

std::string UncompileString::retrieveNumber() { return std::string(takeNumber()); }

std::string UncompileString::retrieveBracketedStringData()
{
    // Kept so that a bad count or a cut-off string is reported at its "[" and not where the
    // reading ran out.
    const std::size_t opening = iteration_;
    iterateProgress(1);
    const std::string_view digits = takeNumber();
    // The count is the run of decimal digits; a negative count counts as 0, and a
    // count larger than what is left is cut to what is left.
    const std::size_t P = iteration_;
    // P is the 1-based position of the byte after the count, and so also the 0-based index of the
    // first counted byte. In "[5 hello]" P is 3, the text is data_[3] to data_[7], and "]" is
    // data_[8]. The separator byte itself is not checked.
    const std::size_t remaining = atEnd() ? 0 : data_.size() - P;
    const bool negative = !digits.empty() && digits[0] == '-';
    std::size_t count = 0;
    bool tooLarge = false;
    for (std::size_t i = negative ? 1 : 0; i < digits.size() && digits[i] >= '0' && digits[i] <= '9'; ++i) {
        count = count * 10 + static_cast<std::size_t>(digits[i] - '0');
        // Stopping as soon as the count exceeds what is left also keeps a very long run of digits
        // from overflowing.
        if (count > remaining) {
            tooLarge = true;
            break;
        }
    }
    if (negative) {
        note(opening, "the string's byte count " + std::string(digits) + " is negative");
        count = 0;
    } else if (tooLarge) {
        note(opening, "the string's byte count " + std::string(digits) + " runs past the end of the text");
        count = remaining;
    }
    std::string result = atEnd() ? std::string() : std::string(data_.substr(P, count));
    // The writer puts "]" right after the counted bytes (1-based position P + count + 1).
    if (P + count + 1 > data_.size())
        note(opening, "the bracketed string is cut short");
    else if (data_[P + count] != ']')
        note(P + count + 1, "a bracketed string of " + std::to_string(count) + " bytes ends in " +
                                describeByte(data_[P + count]) + " instead of ']'");
    // Back to the separator, then over it, the counted bytes and the closing byte: for "[5 hello]"
    // that is 3 + 7 = 10, one past the end. The closing byte is passed even when it is not "]".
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
        text = data_.substr(start - 1);
        iteration_ = data_.size() + 1;
    } else {
        text = data_.substr(start - 1, close - (start - 1));
        // close is a 0-based index, so the quote stands at position close + 1 and reading resumes
        // at close + 2. Without a closing quote, everything up to the end becomes the text.
        iteration_ = close + 2;
    }
    // Only a text with an ampersand goes through encodeFromVDFString; any other is returned as it
    // stands.
    if (text.find('&') == std::string_view::npos) return std::string(text);
    return StringOperations::encodeFromVDFString(text);
}

// Notes nothing and writes at and text only on success, so a caller can give up and have the same
// bytes read the lenient way.
bool UncompileString::plainBracketed(std::size_t& at, std::string_view& text) const
{
    // "[", a decimal count, one space, the counted bytes, "]".
    const std::size_t size = data_.size();
    std::size_t i = at;
    if (i >= size || data_[i] != '[') return false;
    ++i;
    const std::size_t digits = i;
    std::size_t count = 0;
    while (i < size && data_[i] >= '0' && data_[i] <= '9') {
        count = count * 10 + static_cast<std::size_t>(data_[i] - '0');
        // No count larger than the whole text can fit, and leaving here keeps the multiplication
        // from overflowing.
        if (count > size) return false;
        ++i;
    }
    if (i == digits || i >= size || data_[i] != ' ') return false;
    ++i;
    // Needs one byte beyond the counted ones for the "]". In "[3 abc]" i is 3 and 4 bytes are
    // left, so a count of 3 passes and a count of 4 fails.
    if (count >= size - i || data_[i + count] != ']') return false;
    text = data_.substr(i, count);
    at = i + count + 1;
    return true;
}

// Matches the whole record on a local index and moves the cursor only at the end, so a false
// answer leaves it untouched. For "a{[1 x],v{[1 y]}}," the index reaches the first closing "}" at
// 15 and the cursor ends at 18, on the comma.
bool UncompileString::takePlainAttribute(std::string_view& name, std::string_view& value)
{
    if (atEnd() || !roomForRecord()) return false;
    const std::size_t size = data_.size();
    std::size_t i = iteration_ - 1;
    if ((data_[i] != 'a' && data_[i] != 'A') || i + 2 >= size || data_[i + 1] != '{') return false;
    i += 2;
    std::string_view first, second;
    if (!plainBracketed(i, first)) return false;
    if (i + 2 >= size || data_[i] != ',' || (data_[i + 1] != 'v' && data_[i + 1] != 'V') || data_[i + 2] != '{')
        return false;
    i += 3;
    if (!plainBracketed(i, second)) return false;
    // Both lists closed, and more text after them (as in every stored tree; a record
    // at the very end is left to the member-by-member reading).
    if (i + 2 >= size || data_[i] != '}' || data_[i + 1] != '}') return false;
    name = first;
    value = second;
    iteration_ = i + 3;
    return true;
}

bool UncompileString::takePlainValue(std::string_view& value)
{
    // Asks for room for two lists although a value record opens one; at the last allowed level the
    // record is therefore read member by member.
    if (atEnd() || !roomForRecord()) return false;
    const std::size_t size = data_.size();
    std::size_t i = iteration_ - 1;
    if ((data_[i] != 'v' && data_[i] != 'V') || i + 1 >= size || data_[i + 1] != '{') return false;
    i += 2;
    std::string_view text;
    if (!plainBracketed(i, text)) return false;
    if (i + 1 >= size || data_[i] != '}') return false;
    value = text;
    iteration_ = i + 2;
    return true;
}

std::unique_ptr<UncompileCodeUnit> UncompileString::retrieveCodeUnit()
{
    // Only the nesting state starts afresh. The cursor and any problem noted stay, so units can be
    // read one after another from the same text.
    nesting_ = 0;
    stopped_ = false;
    return readUnit();
}

UncompileString::Start UncompileString::startHere() const
{
    if (atEnd() || stopped_) return Start::Empty;
    const char c = current();
    if (c == '"') return Start::Quoted;
    // A leading "e" or "E" never starts a number, even if the number set holds it, so keywords
    // such as "eleRef" are read as words.
    if (c == '-' || (c != 'e' && c != 'E' && numbers_->contains(c))) return Start::Number;
    if (c == '{') return Start::List;
    if (c == '[') return Start::Bracketed;
    return Start::Word;
}

std::string_view UncompileString::takeWord()
{
    std::string_view word;
    if (!atEnd()) {
        const auto& delimiters = *words_;
        const std::size_t start = iteration_;
        while (iteration_ <= data_.size() && !delimiters.contains(data_[iteration_ - 1])) ++iteration_;
        word = data_.substr(start - 1, iteration_ - start);
    }
    // Skipping white space here lets the caller see a "(" or "{" that is set apart from its word,
    // as in "pair {".
    iteratePastWhiteSpaces();
    return word;
}

std::unique_ptr<UncompileCodeUnit> UncompileString::readUnit()
{
    auto unit = std::make_unique<UncompileCodeUnit>();
    unit->mainDocument = mainDocument;
    // Recorded before anything is read, so it is the position of the unit's first byte.
    unit->position = iteration_;
    switch (startHere()) {
    case Start::Empty: break;
    case Start::Quoted:
        unit->symbol = retrieveQuotedStringData();
        unit->type = UncompileCodeUnit::StringUnit;
        break;
    case Start::Number:
        unit->symbol = retrieveNumber();
        unit->type = UncompileCodeUnit::NumberUnit;
        break;
    case Start::List:
        unit->symbol = "array";
        // A list too deep to open stands for nothing, as in the direct reading.
        if (retrieveParentheticalCurlyBracketData(*unit)) unit->type = UncompileCodeUnit::CompositeUnit;
        break;
    case Start::Bracketed:
        unit->symbol = retrieveBracketedStringData();
        unit->type = UncompileCodeUnit::StringUnit;
        break;
    case Start::Word: {
        unit->symbol = takeWord();
        const char next = atEnd() ? '\0' : current();
        if (next == '(') {
            retrieveParenthetical(*unit);
            // A call keeps its type even when its list is too deep to open, whereas a composite
            // gets its type only if the list opened.
            unit->type = UncompileCodeUnit::CallUnit;
        } else if (next == '{') {
            if (retrieveParentheticalCurlyBracketData(*unit)) unit->type = UncompileCodeUnit::CompositeUnit;
        } else if (vorn::equalsIgnoreCase(unit->symbol, "true") || vorn::equalsIgnoreCase(unit->symbol, "false")) {
            unit->type = UncompileCodeUnit::BooleanUnit;
        } else if (!unit->symbol.empty()) {
            unit->type = UncompileCodeUnit::StringUnit;
        }
        break;
    }
    }
    return unit;
}

// Must branch exactly as readUnit does, or skipping would leave the cursor elsewhere than reading
// the same unit.
void UncompileString::skipUnit()
{
    switch (startHere()) {
    case Start::Empty: return;
    case Start::Quoted: retrieveQuotedStringData(); return;
    case Start::Number: retrieveNumber(); return;
    case Start::Bracketed: retrieveBracketedStringData(); return;
    case Start::List: break;
    case Start::Word: {
        takeWord();
        const char next = atEnd() ? '\0' : current();
        if (next != '(' && next != '{') return;
        break;
    }
    }
    // The cursor stands on the opening byte here, which decides the closing one: "(" needs ")",
    // and a "{" with or without a word needs "}".
    MemberCursor members = openMembers(current() == '(' ? ')' : '}');
    while (nextMember(members)) skipUnit();
}

bool UncompileString::retrieveParentheticalCurlyBracketData(UncompileCodeUnit& unit)
{
    return readMembers(unit.ArrayMembers(), '}', iteration_);
}

bool UncompileString::retrieveParenthetical(UncompileCodeUnit& unit)
{
    return readMembers(unit.paramaters(), ')', iteration_);
}

bool UncompileString::readMembers(UncompileCodeUnit::UnitList& list, char closing, std::size_t /*opening*/)
{
    MemberCursor members = openMembers(closing);
    while (nextMember(members)) list.push_back(readUnit());
    // False only for a list nested too deep. A list left open still answers true and keeps the
    // members read so far.
    return !members.tooDeep;
}

UncompileString::MemberCursor UncompileString::openMembers(char closing)
{
    MemberCursor members;
    members.closing = closing;
    members.opening = iteration_;
    iterateProgress(1);
    if (nesting_ >= maxNesting) {
        note(members.opening, "values are nested more than " + std::to_string(maxNesting) + " levels deep");
        stopped_ = true;
        // Sending the cursor past the end makes all enclosing lists finish too. done is set
        // without raising nesting_, so nextMember returns before lowering a count that was never
        // raised.
        iteration_ = data_.size() + 1;
        members.done = true;
        members.tooDeep = true;
        return members;
    }
    ++nesting_;
    // The last byte of the text, when it closes the list, is not consumed; the list
    // is complete all the same.
    if (iteration_ == data_.size() && current() == closing) members.closed = true;
    return members;
}

bool UncompileString::nextMember(MemberCursor& m)
{
    if (m.done) return false;
    for (;;) {
        if (m.inMember) {
            // What follows the member just read: the end of the list, a separator, or
            // a byte nothing begins with.
            m.inMember = false;
            if (atEnd()) break;
            const char c = current();
            if (c == m.closing) {
                ++iteration_;
                m.closed = true;
                break;
            }
            if (c == ',') {
                // A missing separator is tolerated: when the byte is neither a comma nor the
                // closing one but the last member moved the cursor, the next member simply begins
                // here.
                ++iteration_;
            } else if (iteration_ == m.before) {
                // The cursor has not moved since the member began, so this byte must be stepped
                // over or the loop would never end.
                note(iteration_, describeByte(c) + " cannot start a value and was skipped");
                ++iteration_;
            }
            if (iteration_ == data_.size() && current() == m.closing) {
                m.closed = true;
                break;
            }
        }
        // A member is not begun on the last byte of the text: in "{1,2" the 2 is left unread and
        // the list is noted as having no closing "}".
        if (stopped_ || iteration_ >= data_.size()) break;
        iteratePastWhiteSpaces();
        m.before = iteration_;
        m.inMember = true;
        const Start start = startHere();
        // The next pass finds the end of the text and leaves the loop through the atEnd() test.
        if (start == Start::Empty) continue;
        if (start != Start::Word) return true;
        // A word unit is empty when it has no word and opens no list; it consumes the
        // white space after it all the same.
        const std::size_t at = iteration_;
        const std::string_view word = takeWord();
        const char next = atEnd() ? '\0' : current();
        if (word.empty() && next != '(' && next != '{') continue;
        // The word was read only to look ahead; the cursor returns to it so that the caller reads
        // the unit itself.
        iteration_ = at;
        return true;
    }
    m.done = true;
    // Undoes the increment in openMembers, so a caller that leaves a list early must reset or
    // restore the nesting count.
    --nesting_;
    if (!m.closed && !stopped_)
        note(m.opening, std::string("the list opened here has no closing '") + m.closing + "'");
    return false;
}

}  // namespace VornDocCore
