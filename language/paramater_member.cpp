/*
 * Turns the BASIC text of a parameter list into ParamaterMember objects, and writes those as BASIC
 * again or as Objective-C. getParamatersFromString evens out the blanks and splits at commas, the
 * constructor takes one piece apart word by word, and convertBasicParamatersToObjectiveC runs both
 * and joins the members into a method head. A syntax error is kept in the member's own fields,
 * neither thrown nor posted, so a caller learns of it only by looking there.
 */
#include "language/paramater_member.h"

#include <string_view>

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "foundation/string_operations.h"
#include "language/basic_language.h"

namespace BasicLanguage {

namespace {

// Written into a new text rather than replaced in place: GCC 12 warns of an overlap that
// cannot happen in std::string::replace once it is inlined.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to)
{
    // from must not be empty: find would match at start again and the loop would never advance.
    // The search goes on behind each match, so text just written is not searched again.
    std::string replaced;
    std::string::size_type start = 0;
    for (std::string::size_type at; (at = text.find(from, start)) != std::string::npos; start = at + from.size())
        replaced.append(text, start, at - start).append(to);
    return replaced.append(text, start);
}

std::string withoutByte(std::string text, char byte)
{
    std::erase(text, byte);
    return text;
}

// Words are the fields between single spaces, numbered from 1; past the end, "".
std::string word(std::string_view text, std::int64_t n) { return std::string(vorn::nthField(text, " ", n)); }

}  // namespace

ParamaterMember::ParamaterMember(const std::string& declaration, const std::string& language)
{
    std::string text = StringOperations::SingleAllSpaces(declaration);
    text = withoutByte(std::move(text), '\r');
    text = withoutByte(std::move(text), '\n');
    // For another language the fields stay empty and error stays false.
    if (!VornCodeCore::sameWord(language, "Basic")) return;

    // A leading or trailing blank would shift or add a word; the stored text keeps it.
    std::string_view trimmed = text;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);

    // "with:y As String" gives the label "with" and the name "y"; without a colon the whole word
    // is the name and the label stays empty.
    std::string first = word(trimmed, 1);
    auto colon = first.find(':');
    if (colon == std::string::npos) {
        Name = first;
    } else {
        std::string label = first.substr(0, colon);
        std::string rest = first.substr(colon + 1);
        // A second colon ends the name: "a:b:c" gives label "a" and name "b".
        std::string name = rest.substr(0, rest.find(':'));
        if (!name.empty()) {
            paramaterName = label;
            Name = name;
        } else {
            // "with:" has a label but no name. Name and paramaterName stay empty, while the type
            // words below are still read.
            error = true;
            errorMessage = "Syntax Error";
        }
    }
    AsType = word(trimmed, 2);
    DataType = word(trimmed, 3);
    // Comes after the label so that it wins: "a:x As Integer named b" ends with the label "b".
    if (VornCodeCore::sameWord(word(trimmed, 4), "named")) paramaterName = word(trimmed, 5);
}

std::string ParamaterMember::ConvertToString(const std::string& language, const VornDocCore::ElementPtr& contextClass,
                                             const VornDocCore::ElementPtr& target) const
{
    if (VornCodeCore::sameWord(language, "Basic")) return Name + " " + AsType + " " + DataType;
    if (VornCodeCore::sameWord(language, "Objective-C") || VornCodeCore::sameWord(language, "ObjC") ||
        VornCodeCore::sameWord(language, "Obj-C"))
        return convertDataTypeToObjectiveC(DataType, contextClass, target) + " " + objectiveCSpelling(Name);
    return {};
}

VornAppCore::VornArrayPtr getParamatersFromString(const std::string& declarations)
{
    std::string text = StringOperations::SingleAllSpaces(declarations);
    // The passes rely on blanks being single already; afterwards "x As Integer , y" reads "x As
    // Integer,y".
    text = replaceAll(std::move(text), " , ", ",");
    text = replaceAll(std::move(text), ", ", ",");
    text = replaceAll(std::move(text), " ,", ",");

    auto result = std::make_shared<VornAppCore::VornArray>();
    const std::size_t pieces = vorn::fieldCount(text, ",");
    for (std::size_t i = 1; i <= pieces; ++i) {
        std::string_view piece = vorn::nthField(text, ",", static_cast<std::int64_t>(i));
        // Only an empty first piece is dropped, which makes "" an empty list; "a,,b" still yields
        // a nameless member in the middle.
        if (i == 1 && piece.empty()) continue;
        result->append(std::make_shared<ParamaterMember>(std::string(piece), "Basic"));
    }
    return result;
}

std::string convertBasicParamatersToObjectiveC(const std::string& declarations,
                                               const VornDocCore::ElementPtr& contextClass,
                                               const VornDocCore::ElementPtr& target)
{
    std::string head;
    bool first = true;
    const VornAppCore::VornArrayPtr members = getParamatersFromString(declarations);
    for (const vorn::Variant& item : *members) {
        auto member = item.as<ParamaterMember>();
        if (!member) continue;
        const bool star = VornCodeCore::sameWord(member->AsType, "AsRef") ||
                          variableIsRef(member->DataType, contextClass, target);
        // The first label is left out; later ones precede their colon, and an unlabelled parameter
        // adds just the colon.
        if (!first) head += member->paramaterName;
        // The closing blank parts this parameter from the next label.
        head += ":(" + convertDataTypeToObjectiveC(member->DataType, contextClass, target) + " " +
                (star ? "*" : "") + ")" + objectiveCSpelling(member->Name) + " ";
        first = false;
    }
    return head;
}

}  // namespace BasicLanguage
