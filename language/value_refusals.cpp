/*
 * Posts semantic errors that carry a replacement the user can write instead. refuseMessageToNumber
 * looks at the link before a message and asks numberTypeOf for its number type, while
 * refuseMisspeltClass looks up a similar class name through the memo. Both need the unit's
 * mainDocument to post, and only the first tells its caller the outcome.
 */
#include "language/value_refusals.h"


#include "language/basic_language.h"
#include "language/block_nodes.h"
#include "language/folded_text.h"
#include "language/lookup_memo.h"
#include "language/written_basic.h"
#include "model/document.h"
#include "model/element.h"

namespace VornCodeCore {

namespace {

// The number type a link holds: a local's or a parameter's declared type, or the type of
// the property or method it names; "" for anything else.
std::string numberTypeOf(const FunctionSymbol& link)
{
    // Here the link itself carries the type name; a name that is not a number type gives "".
    if (link.type == intrinsicType)
        return isNumberTypeName(link.representedReturnTypeString) ? link.representedReturnTypeString : std::string();
    if (link.type != structureValue) return {};
    // The type is read from the variable's declaration, and only when that is a single intrinsic
    // name with no further link.
    const auto* variable = exactly<Variable>(link.represented.object());
    if (!variable || !variable->dataType || variable->dataType->nextCall || variable->dataType->type != intrinsicType)
        return {};
    return isNumberTypeName(variable->dataType->symbol) ? variable->dataType->symbol : std::string();
}

}  // namespace

bool refuseMessageToNumber(FunctionSymbol& unit, const FunctionSymbol& previous, const Block& frame)
{
    // Objects and structures, the most links, are turned away by their type alone.
    if (previous.type != intrinsicType && previous.type != structureValue) return false;
    const std::string type = numberTypeOf(previous);
    if (type.empty()) return false;
    // Without a document nothing is posted, yet the answer is still true.
    if (unit.mainDocument) {
        // The kind picks the format: for a fraction 'price' sent 'length' the advice is
        // NSString.stringWithFormat("%f", price).length.
        const bool fraction = BasicLanguage::numberKindOf(type) == BasicLanguage::NumberKind::fraction;
        unit.mainDocument->postError(
            "semantic check", "error", postedLine(unit.lineNumber),
            "Semantic Error: '" + previous.symbol + "' is " + withArticle(type) + ", a number, which takes no "
                "messages such as '" + unit.symbol + "': to use it as a text, write 'NSString.stringWithFormat(\"" +
                (fraction ? "%f" : "%d") + "\", " + previous.symbol + ")." + unit.symbol + "'",
            frame.mainMethod);
    }
    return true;
}

void refuseMisspeltClass(FunctionSymbol& unit, const Block& frame, LookupMemo& memo)
{
    // That the name is unknown is not tested here; the caller must have established it, since the
    // message states it as fact.
    if (!unit.mainDocument || unit.nextCall || BasicLanguage::isIntrinsicType(unit.symbol)) return;
    const std::string& closest = memo.projectClassSpeltLike(unit.mainDocument, unit.symbol);
    if (closest.empty()) return;
    // Under a variable the whole declaration is offered, "Dim c As Customer" for "Custmer";
    // elsewhere just the class name.
    const auto* variable = exactly<Variable>(unit.parentCompileable());
    const std::string instead = variable ? "Dim " + variable->symbol + " As " + closest : closest;
    unit.mainDocument->postError("semantic check", "error", postedLine(unit.lineNumber),
                                 "Semantic Error: '" + unit.symbol + "' is no class of the project or the frameworks: "
                                 "write '" + instead + "'",
                                 frame.mainMethod);
}

}  // namespace VornCodeCore
