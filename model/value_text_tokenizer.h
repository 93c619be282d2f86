#pragma once

// The first stage of reading value text: a byte cursor over one text that cuts it
// into a tree of UncompileCodeUnit (strings, numbers, Booleans, composites, calls).
//
// The reader is lenient the way the format asks (missing separators, whitespace,
// unknown bytes inside lists), but it never moves backwards, never hangs and never
// nests deeper than maxNesting. Whatever it had to work around in a text the writer
// would not have written (a count running past the end, a stray byte, a list left
// open, nesting too deep) is remembered as a problem naming the byte position.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimiter_sets.h"
#include "model/model_fwd.h"
#include "model/value_text_evaluator.h"

namespace VornDocCore {

class UncompileString {
public:
    // Composites and calls nested deeper than this make the text damaged.
    static constexpr std::size_t maxNesting = 1000;

    UncompileString() = default;
    // The text read may be the reader's own: a copy would look into the original's.
    UncompileString(const UncompileString&) = delete;
    UncompileString& operator=(const UncompileString&) = delete;

    // Loads the text to read; the cursor goes to its first byte.
    void loadString(std::string text);
    // The same without a copy: the text must stay unchanged while it is read.
    void loadView(std::string_view text);
    // Loads a whole file. False when it cannot be read; the tokenizer then holds the
    // empty text and problem() says which file and why.
    bool loadFolderItem(const std::filesystem::path& file);

    // Reads one unit at the cursor and leaves the cursor after it. Always answers a
    // unit (an empty one where nothing begins).
    std::unique_ptr<UncompileCodeUnit> retrieveCodeUnit();

    // Steps of retrieveCodeUnit, usable on their own.
    // Both answer false when the list nests too deep to be opened.
    bool retrieveParenthetical(UncompileCodeUnit& unit);
    bool retrieveParentheticalCurlyBracketData(UncompileCodeUnit& unit);
    std::string retrieveBracketedStringData();
    std::string retrieveQuotedStringData();
    std::string retrieveNumber();
    // retrieveNumber without a copy: a view into data().
    std::string_view takeNumber();
    std::string retrieveWord();
    void iteratePastWhiteSpaces();
    void iterateProgress(std::size_t n);
    void iterateUpdate() {}

    // The text being read and its byte count.
    std::string_view data() const { return data_; }
    std::size_t length() const { return data_.size(); }
    // The cursor: a 1-based byte position; 0 while no non-empty text is loaded, and
    // length() + 1 or more once everything is read.
    std::size_t iteration() const { return iteration_; }
    // The byte at the cursor as a one-byte text; empty past the end.
    std::string_view letter1() const;

    // Whether anything was worked around or the text was cut short.
    bool damaged() const { return !problem_.empty(); }
    // The first problem met, naming its byte position; empty while there is none.
    const std::string& problem() const { return problem_; }

    // The document element ids are resolved in; handed to every unit made.
    DocumentPtr mainDocument;

    // Reading without units: the members of a list one at a time, so that a reader
    // can build its values as the text goes by. Open the list at its opening byte
    // ("{" or "("), then call nextMember until it answers false; after each true
    // the cursor stands on a member that is not empty, and the reader takes exactly
    // one unit there (its own reading of it, or skipUnit). The problems met are
    // those retrieveCodeUnit meets on the same text, at the same positions.
    struct MemberCursor {
        char closing = '}';
        std::size_t opening = 0;
        std::size_t before = 0;
        bool inMember = false;
        bool closed = false;
        bool done = false;
        // The list would have nested deeper than maxNesting: it was not opened, and
        // what it stands for comes to nothing (a writer could not write it back).
        bool tooDeep = false;
    };
    MemberCursor openMembers(char closing);
    bool nextMember(MemberCursor& members);
    // Steps over one unit without building anything.
    void skipUnit();
    // Where the next unit begins: how retrieveCodeUnit would cut it.
    enum class Start { Empty, Quoted, Number, Bracketed, List, Word };
    Start startHere() const;
    // Reads the word of a Word unit and the white space after it; the word is a
    // view into data().
    std::string_view takeWord();
    // The byte at the cursor, or 0 past the end.
    char currentByte() const { return current(); }
    // A place to come back to after looking ahead; problems noted meanwhile stay.
    struct Mark {
        std::size_t iteration = 0;
        std::size_t nesting = 0;
        bool stopped = false;
    };
    Mark mark() const { return {iteration_, nesting_, stopped_}; }
    void restore(const Mark& m)
    {
        iteration_ = m.iteration;
        nesting_ = m.nesting;
        stopped_ = m.stopped;
    }
    // The records a store is made of, as the writer writes them, read in one step:
    // an attribute record a{[n name],v{[m value]}} and a value record v{[m value]},
    // with nothing else in them and more text after them. True with the texts (views
    // into data()) and the cursor after the record; false, with nothing read, for
    // anything else (which is then read member by member, with the same outcome for
    // the same text).
    bool takePlainAttribute(std::string_view& name, std::string_view& value);
    bool takePlainValue(std::string_view& value);
    // Starts a fresh read of one unit (the nesting count and the stop set back).
    void beginUnit()
    {
        nesting_ = 0;
        stopped_ = false;
    }

private:
    // The byte at the cursor, or 0 past the end (a NUL byte in the text is a byte
    // like any other; callers that care test atEnd()).
    char current() const { return iteration_ >= 1 && iteration_ <= data_.size() ? data_[iteration_ - 1] : '\0'; }
    bool atEnd() const { return iteration_ == 0 || iteration_ > data_.size(); }
    bool readMembers(UncompileCodeUnit::UnitList& list, char closing, std::size_t opening);
    void note(std::size_t position, const std::string& what);
    // A bracketed string that needs nothing worked around, at the 0-based index at:
    // its text, and at moved past its "]"; false when it is anything else.
    bool plainBracketed(std::size_t& at, std::string_view& text) const;
    // Whether two more lists can open here without passing maxNesting.
    bool roomForRecord() const { return !stopped_ && nesting_ + 2 <= maxNesting; }
    std::unique_ptr<UncompileCodeUnit> readUnit();

    // The delimiter sets, looked up once.
    const DelimiterSet* words_ = &standardWordDelimiters();
    const DelimiterSet* numbers_ = &standardNumberDelimiters();
    // The text read: owned_, or a caller's text that outlives the reading (loadView).
    std::string owned_;
    std::string_view data_;
    std::size_t iteration_ = 0;
    std::size_t nesting_ = 0;
    bool stopped_ = false;
    std::string problem_;
};

}  // namespace VornDocCore
