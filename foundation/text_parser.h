#pragma once

// The cursor scanner from which Vorn's readers of program text and of the binary
// project store derive: the BASIC parser, the code colouring, the Objective-C header
// parser and the binary project reader.
//
// Text mode: the cursor is a 1-based byte position in the text and `length` is the
// end position, one past the last byte. After every move the scanner refreshes its
// derived fields (the next one, two and ten bytes, the word or number at the cursor,
// the byte after it, the end flag), which subclasses read while they parse. Positions
// are bytes: a UTF-8 character of several bytes takes several positions.
//
// Stream mode: the cursor is a 0-based offset in a binary stream and the stream reads
// (getChr, getString, getUInt64) do not refresh.
//
// The derived texts are views into the scanned text (or into the scanner itself);
// they stay valid until the scanner loads another text or is destroyed. Copy what
// must live longer.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/binary_stream.h"
#include "foundation/delimiter_sets.h"
#include "foundation/dictionary.h"

namespace ParsingServices {

using VornDocCore::DelimiterSet;
using VornDocCore::DelimiterSetPtr;
using VornDocCore::DelimiterSetRef;

class TextParser {
public:
    // Text mode over text; the word set cuts the current word (nil: no current word).
    TextParser(std::string text, DelimiterSetPtr wordSet);
    // Stream mode over stream, with no current word. A nil stream is a nil-object error.
    explicit TextParser(vorn::BinaryInputStreamPtr stream);
    virtual ~TextParser();

    TextParser(const TextParser&) = delete;
    TextParser& operator=(const TextParser&) = delete;

    // ---- Fields ----
    const std::string& data() const { return data_; }
    const vorn::BinaryInputStreamPtr& dataB() const { return dataB_; }

    // The cursor. A subclass may set it (and the end position) directly, for instance to
    // stop parsing or to narrow the scan to a range; it then calls iterateUpdate(true)
    // before it reads the derived fields again.
    std::uint64_t iteration() const { return iteration_; }
    void setIteration(std::uint64_t position) { iteration_ = position; }
    // Text mode: the byte length of the text plus 1; stream mode: the stream's length.
    std::uint64_t length() const { return length_; }
    void setLength(std::uint64_t endPosition) { length_ = endPosition; }

    // The 1, 2 and 10 bytes from the cursor; fewer near the end, empty at the end.
    std::string_view letter1() const { return firstBytes(1); }
    std::string_view letter2() const { return firstBytes(2); }
    std::string_view letter10() const { return firstBytes(10); }
    // The cursor has reached the end position; once true it stays true.
    bool canNotProgress() const { return canNotProgress_; }

    const DelimiterSetPtr& currentWordDelimiters() const { return currentWordDelimiters_; }
    void setCurrentWordDelimiters(DelimiterSetPtr set) { currentWordDelimiters_ = std::move(set); }
    // The word or number that starts at the cursor; empty on a delimiter or at the end.
    std::string_view currentWord() const { return currentWord_; }
    bool currentPositionIsWord() const { return !currentWord_.empty(); }
    // The byte after currentWord (letter1 when there is no word); empty at the end.
    std::string_view nextLetter1() const { return nextLetter1_; }

    // Line breaks passed by the operations that count them; starts at 0.
    std::int32_t lineNumber() const { return lineNumber_; }
    void setLineNumber(std::int32_t line) { lineNumber_ = line; }

    // Scratch flags of the subclass's parse; the scanner never reads it.
    vorn::Dictionary& currentEnvironment() { return currentEnvironment_; }
    const vorn::Dictionary& currentEnvironment() const { return currentEnvironment_; }

    // ---- Loading ----
    // A new text: cursor 1, end position its length + 1, letters refreshed; the current
    // word, nextLetter1, lineNumber and canNotProgress keep their values.
    void loadString(std::string text);
    // A new stream: cursor 0, end position its length. A nil stream is a nil-object error.
    void loadBinaryStream(vorn::BinaryInputStreamPtr stream);

    // ---- Moving ----
    // Moves the cursor by count bytes (never before position 0), then refreshes.
    void iterateProgress(std::int64_t count);
    // Moves the cursor without refreshing.
    void iterateProgressPrimitive(std::int64_t count);
    // Recomputes the letters and the end flag; with full also the current word.
    void iterateUpdate(bool full);
    // Moves past currentWord, by its byte length.
    void acceptWord();
    // Skips spaces and TABs (and CR and LF when asked, counting each); refreshes only
    // when it moved.
    void iteratePastWhiteSpaces(bool includeLineBreaks);
    // Moves just past the next CR or LF and counts it; without one, to end position + 2.
    void iterateToNextLine();
    // Moves just past the next byte equal to character (ignoring case), counting it
    // when it is CR or LF; without one, to end position + 1.
    void iterateToNextCharacter(std::string_view character);

    // ---- Finding (the cursor stays) ----
    // The first position from the cursor to the end position whose byte's membership
    // in set equals wanted; end position + 1 when none. Past the text a byte reads as
    // the empty string, which is never a member.
    std::uint64_t nextDelimiter(DelimiterSetRef set, bool wanted) const;
    std::uint64_t getNextDelimiterPosition(DelimiterSetRef set, bool wanted) const { return nextDelimiter(set, wanted); }
    // The first position whose byte equals character (ignoring case); end position + 1
    // when none. A string of two or more bytes never matches.
    std::uint64_t nextDelimiterChr(std::string_view character) const;
    // The bytes from the cursor to the next member of set equal word (ignoring case).
    bool isWhereWordEquals(DelimiterSetRef set, std::string_view word) const;
    // The member of set that ends the word at the cursor equals symbol (ignoring case).
    bool isWhereWordIsFollowedBySymbol(DelimiterSetRef set, std::string_view symbol) const;
    // The bytes from the cursor to the next member of set.
    std::string retrieveCurrentWord(DelimiterSetRef set) const;
    // The run of digits, "." and "e"/"E" at the cursor.
    std::string retrieveCurrentNumber() const;
    // Text mode: count bytes from byte position start, clipped to the text. Stream
    // mode: the next count bytes of the stream wherever it stands (start is not used).
    std::string midBytes(std::int64_t start, std::int64_t count);

    // ---- Taking (the cursor moves, the scanner is refreshed) ----
    // The word up to the next member of set; the cursor lands on that member.
    std::string retrieveWordUsingDelimiter(DelimiterSetRef set);
    // The number at the cursor (no sign); the cursor lands after it.
    std::string retrieveNumber();
    // Skips the byte at the cursor (an at sign) and takes the word after it.
    std::string getAtDirectiveWord();
    // Skips the opening quote and answers the text up to the next double quote (no
    // escapes); the cursor lands past the closing quote, or at end position + 2.
    std::string retrieveQuotedStringData();
    // Like retrieveQuotedStringData with a given closing character; tells the user
    // "Error!" when the opening string is not at the cursor, and carries on.
    std::string retrieveWordEncompassedBy(std::string_view opening, std::string_view closing);

    // ---- Stream reads (stream mode; no refresh) ----
    // Each reads at the cursor and moves it by the count asked for, even where the
    // stream had fewer bytes left. In text mode they answer empty or 0 and stay.
    std::string getChr();
    std::string getString(std::int32_t count);
    // Eight bytes, least significant first; 0 when fewer than eight are left.
    std::uint64_t getUInt64();
    // One byte; the cursor stays.
    std::string checkChr();

private:
    struct ScanCache {
        bool valid = false;
        std::uint64_t serial = 0;
        std::uint64_t length = 0;
        std::uint64_t from = 0;
        std::uint64_t result = 0;
    };

    // The first count bytes of rest_, or all of it when shorter. Built directly rather
    // than with substr, whose range check keeps the parsers' letter tests from inlining.
    std::string_view firstBytes(std::size_t count) const { return {rest_.data(), std::min(rest_.size(), count)}; }
    // Position arithmetic that neither wraps below 0 nor above the largest position.
    static std::uint64_t advance(std::uint64_t position, std::int64_t count);
    std::string_view byteAt(std::uint64_t position) const;
    std::string_view slice(std::uint64_t from, std::uint64_t to) const;
    std::uint64_t scan(const DelimiterSet* set, bool wanted, std::uint64_t from) const;
    std::uint64_t scanUncached(const DelimiterSet& set, bool wanted, std::uint64_t from) const;
    std::uint64_t findCharacter(std::string_view character) const;
    // The current word's part of a full refresh, given the text from the cursor.
    // refreshWord runs when rest[0] is not in set and scans for the end of the word or
    // number; setCurrentWord stores the word of that length and the byte after it.
    void refreshWord(const DelimiterSet& set, std::string_view rest);
    void setCurrentWord(std::string_view rest, std::size_t wordLength)
    {
        currentWord_ = rest.substr(0, wordLength);
        nextLetter1_ = rest.substr(wordLength, 1);
    }
    void moveTo(std::uint64_t position);
    void countLines(std::int64_t lines);

    std::string data_;
    vorn::BinaryInputStreamPtr dataB_;
    std::uint64_t iteration_ = 1;
    std::uint64_t length_ = 1;
    // The text from the cursor at the last refresh (empty before position 1 and past the
    // last byte). The letters are its first bytes, cut when they are read rather than
    // stored at every move.
    std::string_view rest_;
    bool canNotProgress_ = false;
    DelimiterSetPtr currentWordDelimiters_;
    std::string_view currentWord_;
    std::int32_t lineNumber_ = 0;
    std::string_view nextLetter1_;
    vorn::Dictionary currentEnvironment_;

    // The word and the byte after it survive loadString, so they are copied here.
    std::string keptWord_;
    std::string keptNextLetter_;
    // The last scan for members [1] and for non-members [0]: a forward walk through a
    // long word finds the same end again without rescanning it.
    mutable ScanCache cache_[2];
};

// The refresh and the plain moves are defined here, where a scanner's loop can inline
// them: it moves about once per byte of its text, and the calls alone took about a
// third of a word-by-word walk. The scan for the end of a word stays out of line.

inline std::uint64_t TextParser::advance(std::uint64_t position, std::int64_t count)
{
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    if (count < 0) {
        const std::uint64_t back = static_cast<std::uint64_t>(-(count + 1)) + 1;
        return back > position ? 0 : position - back;
    }
    const std::uint64_t forward = static_cast<std::uint64_t>(count);
    return forward > largest - position ? largest : position + forward;
}

inline void TextParser::iterateUpdate(bool full)
{
    // Once set the flag stays set; it is written only when it changes.
    if (length_ <= iteration_) canNotProgress_ = true;
    // The text from the cursor on; empty before position 1 (where iteration_ - 1 wraps)
    // and past the last byte.
    std::string_view rest;
    const std::uint64_t offset = iteration_ - 1;
    if (offset < data_.size()) rest = std::string_view(data_.data() + offset, data_.size() - offset);
    rest_ = rest;
    if (!full) return;

    const DelimiterSet* set = currentWordDelimiters_.get();
    if (set && !rest.empty() && !set->contains(rest[0]))
        refreshWord(*set, rest);
    else
        setCurrentWord(rest, 0);
}

inline void TextParser::iterateProgress(std::int64_t count)
{
    iteration_ = advance(iteration_, count);
    iterateUpdate(true);
}

inline void TextParser::acceptWord() { iterateProgress(static_cast<std::int64_t>(currentWord_.size())); }

}  // namespace ParsingServices
