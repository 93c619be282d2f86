#pragma once

// Colouring of BASIC code for the code editors: the text of a range is walked token
// by token and every token gets the colour of its class (numbers, labels, keywords
// and intrinsic types, @-directives, comments, string literals, everything else).
// The result is a list of runs in byte offsets from 0; the editor maps them onto its
// own character positions. White space between tokens gets no run and keeps the
// colour it has.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text_parser.h"

namespace VornCodeCore {

struct CodeColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const CodeColour&) const = default;
};

namespace CodeColours {
inline constexpr CodeColour number{50, 100, 150};
inline constexpr CodeColour label{2, 125, 7};
inline constexpr CodeColour keyword{0, 0, 255};
inline constexpr CodeColour directive{171, 21, 120};
inline constexpr CodeColour plain{0, 0, 0};
inline constexpr CodeColour comment{123, 4, 0};
inline constexpr CodeColour string{100, 0, 250};
}  // namespace CodeColours

// One coloured run: offset and length in bytes, the offset counted from 0.
struct ColouredRun {
    std::size_t offset = 0;
    std::size_t length = 0;
    CodeColour colour;
    bool operator==(const ColouredRun&) const = default;
};

// One colouring pass. start and end are scanner positions as the editor passes them
// (1-based; the scan stops before end); a value of 0 or less leaves that side of the
// text open. The constructor does the whole pass.
class EditFieldCodeColorSetter : public ParsingServices::TextParser {
public:
    EditFieldCodeColorSetter(std::string text, std::int64_t start, std::int64_t end);

    // The runs, in text order.
    std::vector<ColouredRun> runs;

    // The colouring pass over the current range; the constructor runs it once.
    void applyColors();

    // Whether word is one of the 42 words coloured as keywords (letter case ignored).
    static bool isKeyword(std::string_view word);

private:
    void colour(std::uint64_t from, std::uint64_t to, CodeColour colour);
};

// The runs of a whole text (no start or end) or of a range of it.
std::vector<ColouredRun> codeColourRuns(std::string text, std::int64_t start = -1, std::int64_t end = -1);

}  // namespace VornCodeCore
