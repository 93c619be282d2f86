/*
 * Walks a cursor over program text, cutting words, numbers and quoted strings at delimiter sets,
 * and reads bytes at the cursor from a binary stream. Positions come from scan and findCharacter,
 * which report a miss as the end position plus 1; slice clips such positions, so the taking
 * methods need no test for a missing delimiter. Those methods find the end, copy the bytes and
 * only then call moveTo, because the copy starts at the old cursor and moveTo refreshes the
 * derived fields.
 */
#include "foundation/text_parser.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/ci_text.h"
#include "foundation/interfaces.h"

namespace ParsingServices {

namespace {

constexpr std::uint64_t kMaxPosition = std::numeric_limits<std::uint64_t>::max();

// Adds without wrapping. The test subtracts because position + n could already have wrapped: at
// kMaxPosition - 2, adding 5 finds 5 > 2 and answers kMaxPosition.
std::uint64_t plus(std::uint64_t position, std::uint64_t n)
{
    return n > kMaxPosition - position ? kMaxPosition : position + n;
}

const DelimiterSet& numberSet()
{
    const auto& set = VornDocCore::acceptedNumberDelimiters;
    return set ? *set : VornDocCore::standardNumberDelimiters();
}

const DelimiterSet& wordSet()
{
    const auto& set = VornDocCore::wordDelimiter;
    return set ? *set : VornDocCore::standardWordDelimiters();
}

const DelimiterSet& quoteSet()
{
    const auto& set = VornDocCore::quoteDelimiter;
    return set ? *set : VornDocCore::standardQuoteDelimiters();
}

}  // namespace

TextParser::TextParser(std::string text, DelimiterSetPtr wordSet) : currentWordDelimiters_(std::move(wordSet))
{
    loadString(std::move(text));
    // loadString refreshes only the letters, so this full refresh is what cuts the first word; the
    // word set must be in place before it.
    iterateUpdate(true);
}

TextParser::TextParser(vorn::BinaryInputStreamPtr stream)
{
    loadBinaryStream(std::move(stream));
    iterateUpdate(true);
}

TextParser::~TextParser() = default;

// ---- Loading ----

void TextParser::loadString(std::string text)
{
    // The word and the byte after it keep their values, which must not point into the
    // text that is about to go.
    std::string word(currentWord_);
    std::string next(nextLetter1_);
    // After an earlier load the views already point into keptWord_ and keptNextLetter_, so the
    // bytes go through locals before those strings are overwritten.
    keptWord_ = std::move(word);
    keptNextLetter_ = std::move(next);
    currentWord_ = keptWord_;
    nextLetter1_ = keptNextLetter_;

    data_ = std::move(text);
    length_ = plus(data_.size(), 1);
    iteration_ = 1;
    // The cache key holds the set and the end position but not the text, so another text of the
    // same length would get the old text's answers.
    cache_[0].valid = cache_[1].valid = false;
    iterateUpdate(false);
}

void TextParser::loadBinaryStream(vorn::BinaryInputStreamPtr stream)
{
    if (!stream) throw vorn::NilObjectException("TextParser.loadBinaryStream");
    dataB_ = std::move(stream);
    length_ = dataB_->length();
    iteration_ = 0;
    iterateUpdate(false);
}

// ---- Reading the text ----

std::string_view TextParser::byteAt(std::uint64_t position) const
{
    if (position < 1 || position > data_.size()) return {};
    return std::string_view(data_).substr(static_cast<std::size_t>(position - 1), 1);
}

std::string_view TextParser::slice(std::uint64_t from, std::uint64_t to) const
{
    // Position 0 lies before the text and, like the positions after it, holds nothing.
    if (from < 1) return {};
    // Turns a miss into the end of the text: in "ab cd" a scan for a space from 4 answers 7, which
    // becomes 6 here, and the slice is "cd".
    to = std::min<std::uint64_t>(to, plus(data_.size(), 1));
    if (to <= from) return {};
    return std::string_view(data_).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
}

std::uint64_t TextParser::scanUncached(const DelimiterSet& set, bool wanted, std::uint64_t from) const
{
    std::uint64_t p = from;
    if (p == 0) {
        // Position 0 holds no byte: it reads as the empty string, a non-member.
        if (!wanted) return 0;
        p = 1;
    }
    // A subclass may set the end position on either side of the real end, so bytes are read only
    // up to the smaller of the two. The end position itself is still searched: in "ab cd", with
    // end position 6, a non-member from 6 is found at 6, while a member gives 7.
    const std::uint64_t last = std::min<std::uint64_t>(length_, data_.size());
    const char* bytes = data_.data();
    for (; p <= last; ++p)
        if (set.contains(bytes[p - 1]) == wanted) return p;
    // Positions past the text read as the empty string, which is never a member.
    if (!wanted && p <= length_) return p;
    return plus(length_, 1);
}

std::uint64_t TextParser::scan(const DelimiterSet* set, bool wanted, std::uint64_t from) const
{
    if (from > length_) return plus(length_, 1);
    if (!set) return wanted ? plus(length_, 1) : from;
    // Members and non-members have separate slots, so alternating searches do not evict each
    // other. In "alpha beta" a search for a space from 1 stores 6, and one from 3 then answers 6
    // without reading a byte. The end position is in the key because setLength can change it.
    ScanCache& c = cache_[wanted ? 1 : 0];
    // No position in [c.from, c.result) qualified, so from any cursor in that range the
    // answer is the same. The range is tested first: a walk from word to word leaves it
    // at every new word.
    if (c.from <= from && from <= c.result && c.valid && c.serial == set->serial() && c.length == length_)
        return c.result;
    const std::uint64_t result = scanUncached(*set, wanted, from);
    c = ScanCache{true, set->serial(), length_, from, result};
    return result;
}

std::uint64_t TextParser::findCharacter(std::string_view character) const
{
    const std::uint64_t none = plus(length_, 1);
    if (iteration_ > length_) return none;
    const std::uint64_t last = std::min<std::uint64_t>(length_, data_.size());
    if (character.empty()) {
        // Only the positions that hold no byte read as the empty string.
        if (iteration_ == 0) return 0;
        if (last < length_) return std::max<std::uint64_t>(iteration_, last + 1);
        return none;
    }
    if (character.size() > 1) return none;
    const std::uint64_t first = std::max<std::uint64_t>(iteration_, 1);
    if (first > last) return none;
    const std::string_view range(data_.data() + (first - 1), static_cast<std::size_t>(last - first + 1));
    const char c = character[0];
    const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    const char lower = vorn::foldAscii(c);
    const char both[2] = {lower, upper};
    // A letter is searched in both cases, other bytes as they are. In "x=Y;" a search for "y" from
    // 1 gives at = 2 and so position 3.
    const std::size_t at = (upper == lower) ? range.find(c) : range.find_first_of(std::string_view(both, 2));
    if (at == std::string_view::npos) return none;
    return first + at;
}

std::string TextParser::midBytes(std::int64_t start, std::int64_t count)
{
    // Has to come before the casts to unsigned, where a negative count would become a huge one.
    if (count <= 0) return {};
    if (dataB_) return dataB_->read(static_cast<std::uint64_t>(count));
    if (start < 1) return {};
    const std::uint64_t from = static_cast<std::uint64_t>(start);
    return std::string(slice(from, plus(from, static_cast<std::uint64_t>(count))));
}

// ---- Moving ----

void TextParser::refreshWord(const DelimiterSet& set, std::string_view rest)
{
    // rest has at least one byte, as iterateUpdate checks before calling. A leading digit makes it
    // a number, which ends at the first byte outside the number set.
    const bool number = rest[0] >= '0' && rest[0] <= '9';
    const std::uint64_t end = number ? scan(&numberSet(), false, iteration_) : scan(&set, true, iteration_);
    std::size_t wordLength = 0;
    // With the end position narrowed to 3 and the cursor at 5, the scan answers 4 and the
    // subtraction would wrap, hence the test. A miss lies past the last byte, hence the cut to
    // rest: at "cd" in "ab cd", 7 - 4 = 3 becomes 2.
    if (end > iteration_) wordLength = static_cast<std::size_t>(std::min<std::uint64_t>(end - iteration_, rest.size()));
    setCurrentWord(rest, wordLength);
}

void TextParser::moveTo(std::uint64_t position)
{
    iteration_ = position;
    iterateUpdate(true);
}

void TextParser::countLines(std::int64_t lines)
{
    // Wraps like the 32-bit field it is rather than overflowing.
    lineNumber_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(lineNumber_) + static_cast<std::uint32_t>(lines));
}

void TextParser::iterateProgressPrimitive(std::int64_t count) { iteration_ = advance(iteration_, count); }

void TextParser::iteratePastWhiteSpaces(bool includeLineBreaks)
{
    if (iteration_ < 1) return;
    std::uint64_t p = iteration_;
    std::int64_t lines = 0;
    for (; p <= data_.size(); ++p) {
        const char b = data_[static_cast<std::size_t>(p - 1)];
        if (b == ' ' || b == '\t') continue;
        if (includeLineBreaks && (b == '\r' || b == '\n')) {
            ++lines;
            continue;
        }
        break;
    }
    if (p == iteration_) return;
    countLines(lines);
    moveTo(p);
}

void TextParser::iterateToNextLine()
{
    if (iteration_ > length_) {
        iterateUpdate(true);
        return;
    }
    const std::uint64_t first = std::max<std::uint64_t>(iteration_, 1);
    const std::uint64_t last = std::min<std::uint64_t>(length_, data_.size());
    if (first <= last) {
        const std::string_view range(data_.data() + (first - 1), static_cast<std::size_t>(last - first + 1));
        const std::size_t at = range.find_first_of("\r\n");
        if (at != std::string_view::npos) {
            countLines(1);
            // first + at is the break itself, so one more lands on the byte after it. In "a\r\nb"
            // from 1 the cursor stops at 3, on the LF; the next call counts that too and moves to
            // 4.
            moveTo(first + at + 1);
            return;
        }
    }
    moveTo(plus(length_, 2));
}

void TextParser::iterateToNextCharacter(std::string_view character)
{
    if (iteration_ > length_) return;
    const std::uint64_t p = findCharacter(character);
    if (p > length_) {
        moveTo(plus(length_, 1));
        return;
    }
    if (character == "\r" || character == "\n") countLines(1);
    moveTo(plus(p, 1));
}

// ---- Finding ----

std::uint64_t TextParser::nextDelimiter(DelimiterSetRef set, bool wanted) const
{
    return scan(set.get(), wanted, iteration_);
}

std::uint64_t TextParser::nextDelimiterChr(std::string_view character) const { return findCharacter(character); }

bool TextParser::isWhereWordEquals(DelimiterSetRef set, std::string_view word) const
{
    return vorn::equalsIgnoreCase(slice(iteration_, nextDelimiter(set, true)), word);
}

bool TextParser::isWhereWordIsFollowedBySymbol(DelimiterSetRef set, std::string_view symbol) const
{
    const std::uint64_t p = nextDelimiter(set, true);
    const std::string_view delimiter = p > length_ ? std::string_view() : byteAt(p);
    return vorn::equalsIgnoreCase(delimiter, symbol);
}

std::string TextParser::retrieveCurrentWord(DelimiterSetRef set) const
{
    return std::string(slice(iteration_, nextDelimiter(set, true)));
}

std::string TextParser::retrieveCurrentNumber() const
{
    return std::string(slice(iteration_, scan(&numberSet(), false, iteration_)));
}

// ---- Taking ----

std::string TextParser::retrieveWordUsingDelimiter(DelimiterSetRef set)
{
    // With the cursor already on a member, p equals the cursor: the answer is empty and the cursor
    // stays, so a loop over words has to step past the delimiter itself.
    const std::uint64_t p = nextDelimiter(set, true);
    std::string word(slice(iteration_, p));
    moveTo(p);
    return word;
}

std::string TextParser::retrieveNumber()
{
    const std::uint64_t p = scan(&numberSet(), false, iteration_);
    std::string number(slice(iteration_, p));
    moveTo(p);
    return number;
}

std::string TextParser::getAtDirectiveWord()
{
    iterateProgress(1);
    return retrieveWordUsingDelimiter(wordSet());
}

std::string TextParser::retrieveQuotedStringData()
{
    iterateProgress(1);
    // The cursor is now on the first byte inside the quotes. If the opening quote was at 1 and the
    // text is ab, the closing quote is at 4: slice(2, 4) gives ab and the cursor goes to 5.
    const std::uint64_t p = scan(&quoteSet(), true, iteration_);
    std::string text(slice(iteration_, p));
    moveTo(plus(p, 1));
    return text;
}

std::string TextParser::retrieveWordEncompassedBy(std::string_view opening, std::string_view closing)
{
    if (!vorn::equalsIgnoreCase(letter1(), opening)) vorn::userNotifier().showMessage("Error!");
    iterateProgress(1);
    const std::uint64_t p = findCharacter(closing);
    std::string text(slice(iteration_, p));
    moveTo(plus(p, 1));
    return text;
}

// ---- Stream reads ----

std::string TextParser::getChr()
{
    if (!dataB_) return {};
    // The stream keeps its own position, and dataB() lets others move it, so the read first sets
    // it to the cursor.
    dataB_->setPosition(iteration_);
    std::string byte = dataB_->read(1);
    iteration_ = plus(iteration_, 1);
    return byte;
}

std::string TextParser::getString(std::int32_t count)
{
    if (!dataB_ || count <= 0) return {};
    dataB_->setPosition(iteration_);
    // The read is clipped to what the stream holds, so a damaged count cannot make
    // the scanner allocate more than the stream's own size.
    std::string bytes = dataB_->read(static_cast<std::uint64_t>(count));
    iteration_ = plus(iteration_, static_cast<std::uint64_t>(count));
    return bytes;
}

std::uint64_t TextParser::getUInt64()
{
    if (!dataB_) return 0;
    dataB_->setPosition(iteration_);
    const auto value = dataB_->readUInt64();
    iteration_ = plus(iteration_, 8);
    // value is empty on a short read, which the caller therefore cannot tell from a stored 0.
    return value.value_or(0);
}

std::string TextParser::checkChr()
{
    if (!dataB_) return {};
    dataB_->setPosition(iteration_);
    return dataB_->read(1);
}

}  // namespace ParsingServices
