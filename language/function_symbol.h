#pragma once

// One code unit of a member chain: a literal, a name, a call with its arguments, a
// {...} list, a parenthesised group, an @-directive or one of the keywords new,
// raiseEvent and return. Links written with "." form a chain through nextCall and
// lastCall; the first link stands wherever the tree expects a value.

#include <typeinfo>

#include "language/basic_language.h"
#include "language/compile_able.h"
#include "language/expression_nodes.h"
#include "language/lookup_memo.h"
#include "language/node_arena.h"

namespace VornCodeCore {

// The type codes of a unit (field `type`).
enum FunctionSymbolType : std::int32_t {
    stringLiteral = 0,
    structureValue = 1,
    callWithArguments = 2,
    plainName = 3,
    booleanLiteral = 4,
    classReference = 5,
    numberLiteral = 6,
    implicitReceiver = 7,
    intrinsicType = 10,
    structureMember = 11,
    objectValue = 13,
    atDirective = 14,
    parenthesized = 15,
};

// Whether a unit carries a list in curly brackets that the parser read to its "}":
// a bare list ({1, 2, x}) or one after a name (NSRect{0, 0, w, h}).
enum class CurlyList : std::uint8_t { none, bare, named };

class FunctionSymbol;
using FunctionSymbolPtr = std::shared_ptr<FunctionSymbol>;

// The node as a T when it is exactly one, or nullptr. No class derives from the
// expression nodes and the code unit, and the writers ask this of every operand: their
// tag (or, for another class, a type comparison) costs less than a cast that searches the
// hierarchy.
template <class T>
bool isExactly(const CompileAble& node)
{
    if constexpr (requires { T::kind; })
        return node.nodeKind() == T::kind;
    else
        return typeid(node) == typeid(T);
}
template <class T>
T* exactly(CompileAble* node)
{
    return node && isExactly<T>(*node) ? static_cast<T*>(node) : nullptr;
}
template <class T>
const T* exactly(const CompileAble* node)
{
    return node && isExactly<T>(*node) ? static_cast<const T*>(node) : nullptr;
}
// The same for what a variant holds. The type is read through a reference: in typeid,
// the shared pointer's dereference is a call, and a call there is evaluated.
template <class T>
const T* exactly(const vorn::ObjectPtr& object)
{
    if (!object) return nullptr;
    const vorn::Object& value = *object;
    return typeid(value) == typeid(T) ? static_cast<const T*>(object.get()) : nullptr;
}

class FunctionSymbol final : public CompileAble {
public:
    static constexpr NodeKind kind = NodeKind::unit;
    explicit FunctionSymbol(std::int32_t line = 0) : CompileAble(line, kind) {}

    std::int32_t type = stringLiteral;
    // The project, for the warnings of resolution.
    DocumentPtr mainDocument;
    std::string representedReturnTypeString;
    FunctionSymbolPtr nextCall;
    std::weak_ptr<FunctionSymbol> lastCall;
    bool needsSelf = false;
    bool isDelceration = false;
    std::string directiveString;
    bool isKeyWord = false;
    ElementPtr objectNeeded;
    bool isNewStatement = false;
    FunctionSymbolPtr newClass;
    FunctionSymbolPtr eventToCall;
    bool useDotNotation = false;
    CurlyList curlyList = CurlyList::none;
    // Declared; nothing reads or sets it.
    bool needsContainerObject = false;
    // A class created with constructor arguments that is set up before its
    // constructor runs (a class the project generates).
    bool setUpBeforeConstructor = false;
    // The class of the project whose method this link sends, where the receiver is an
    // object of no known class (an id) or of a framework class: the receiver is written
    // cast to it, so that the compiler takes the method as that class declares it.
    ElementPtr sentAs;

    // The arguments of a call (one BooleanLogicExpression each), or the expression of
    // a return; made empty on first read.
    VornArray& paramaters();
    // The units kept from a {...} list.
    VornArray& arrayMembers();
    // One label per argument, "" when the argument has none.
    VornArray& paramaterNames();
    // The same lists, made in the arena of the unit's tree when the unit has none yet:
    // a parser keeps them beside its nodes instead of asking the allocator for each.
    VornArray& paramaters(const NodeAllocator<CompileAble>& arena);
    VornArray& paramaterNames(const NodeAllocator<CompileAble>& arena);
    void setParamaters(std::shared_ptr<VornArray> list) { paramaters_ = std::move(list); }
    void setArrayMembers(std::shared_ptr<VornArray> list) { arrayMembers_ = std::move(list); }
    void setParamaterNames(std::shared_ptr<VornArray> list) { ParamaterNames_ = std::move(list); }
    bool hasParamaters() const { return paramaters_ && paramaters_->count() > 0; }
    // The selector this link sends: its name, then one part per argument, each after
    // the first with its label ("insertObject:atIndex:").
    std::string sentSelector() const;
    // Whether the last link of the chain sends a framework message that a header of an
    // imported framework declares answering an NSInteger or an NSUInteger.
    bool chainAnswersFrameworkInteger();

    // The Objective-C text of the chain from this unit on: implicit receivers,
    // message sends, properties, structure fields, calls, creation and return.
    std::string buildObjC();
    // The chain less the class references that only qualify the unit after them.
    static std::vector<FunctionSymbolPtr> truncate(const std::vector<FunctionSymbolPtr>& chain);
    // Records what the unit stands for: a model element, a declared Variable or nil.
    void applyMeaning(const Variant& value, bool followType);
    // The same for a value known to be an element (or nil), or a declared Variable:
    // resolution knows which it found and needs no cast to tell them apart.
    void applyMeaning(const ElementPtr& element, bool followType);
    void applyMeaning(const std::shared_ptr<Variable>& variable, bool followType);
    // The representedResolved of the chain's last link.
    Variant absoluteRepresentedResolve() const;
    // What the chain from this unit on answers when its last link is a framework
    // method whose result the translator knows (a text, an unsigned number), sent to an
    // object of a framework class or of no known class, or a field of a range; other
    // for anything else.
    BasicLanguage::FrameworkResult chainFrameworkResult() const;

    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
    void Event_linkParents() override;
    void Event_applySemantics() override;
    void Event_prepare() override;

private:
    // Resolves the unit and the units below it; with linking, each child is first
    // made this unit's child and then prepared, as one walk of linkParents and
    // applySemantics.
    void resolveIn(bool linking);
    // Makes nextCall's lastCall this unit.
    void linkNext();
    // applyMeaning of an element, for a unit whose tree's top and memo are at hand.
    void applyMeaningIn(const ElementPtr& element, bool followType, CompileAble* top, LookupMemo& memo);
    // The meaning of this unit's name from the project model: a keyword's, that of a
    // name at the head of its chain, or that of a link after a receiver.
    void resolveName();
    void resolveKeyword(CompileAble* top, LookupMemo& memo, const Block& frame);
    void resolveHead(CompileAble* top, LookupMemo& memo, const Block& frame);
    void resolveAfter(FunctionSymbol& previous, CompileAble* top, LookupMemo& memo, const Block& frame);
    // Rewrites Me, Self and Super as the receivers Objective-C knows, and gives Me and
    // Self their meaning: the object in an object's code, the class in a class method,
    // else an object of the class; and Super its superclass in a class method. False
    // when the name is none of them, or Super elsewhere.
    bool resolveReceiverWord(CompileAble* top, LookupMemo& memo, const Block& frame);
    // The declaration this first link's name stands for: the innermost enclosing
    // block's, then each enclosing block's out to the method's, a declaration being
    // seen from its own line on; nullptr when there is none.
    std::shared_ptr<Variable> visibleVariable(CompileAble& top) const;
    // Posts an error when member, a method of receiver found by this link's name, takes
    // neither the number of arguments given nor their labels, and no other method of
    // that name does: the message would find no method at run time; and when member is a
    // property or an object given arguments, which would be dropped.
    void checkArguments(const ElementPtr& member, const ElementPtr& receiver, LookupMemo& memo, const Block& frame);
    // Posts an error when the message this link sends to receiver (its objects, or the
    // class itself when toClass), a class of the project whose superclasses are all known,
    // can be taken by none of them: a name no member has, or one of the other side.
    void checkMessageTaken(const ElementPtr& receiver, bool toClass, const FunctionSymbol& previous, LookupMemo& memo,
                           const Block& frame);
    // Whether the arguments given fit the parameters signature names.
    bool argumentsFit(const LookupMemo::Signature& signature) const;
    // Sends this link's message as a class of the project defines it, when the receiver
    // is of no known class (base nullptr) or of the framework class base and a class of
    // the project (a subclass of base) defines the message: the first whose method takes
    // the arguments given, or else the first, whose method's error is posted. Where
    // another class's method that takes them declares other types, the object reached
    // would answer with types the cast does not give: an error names both. Where a
    // class of the frameworks declares the message too, alike says what is done: a
    // subclass's object held by a reference of its framework class is cast to the
    // project's class; an object of no known class (an id, whatever holds it) may be of
    // either, so it is cast only where every framework declaration takes and answers
    // the project's types, and otherwise the line is refused naming both (where only the
    // framework's method takes the arguments given, it is left to it); a framework
    // method's answer of a known class is taken for the framework's object (byAnswer
    // asks which of the two the framework message before this link answers). False
    // when the message is not sent as the project's.
    enum class FrameworksAlike { castToProject, compareTypes, leaveToFramework, byAnswer };
    bool sendAsProjectMethod(const ElementPtr& base, CompileAble* top, LookupMemo& memo, const Block& frame,
                             FrameworksAlike alike = FrameworksAlike::castToProject);
    // Posts an error when this Return gives a value and its method declares no return
    // type, or gives none and the method declares one.
    void checkReturn(LookupMemo& memo, const Block& frame);
    std::string argumentText(std::int32_t index);
    void appendArgument(std::int32_t index, std::string& out);
    // The same for an argument that no declared parameter types (a C function's, a
    // format's values): a count or a length of the frameworks that the format in quotes
    // at format (-1 for none) prints with a plain "%d" is given as an int; any other is
    // passed as it is, for the prototype or the format's own width ("%lu") to take.
    void appendIntegerArgument(std::int32_t index, std::int32_t format, std::string& out);
    // The first argument written as a text in quotes (a C function's format), or -1.
    std::int32_t formatArgument();
    // Writes this unit where the chain starts; last says no link follows it.
    void appendChainHead(FunctionSymbol& unit, bool last, const Block& frame, std::string& text);
    // Wraps text, the receiver written so far, in this unit's message or member.
    void appendChainLink(std::string& text);
    std::string label(std::int32_t index);
    std::string objectiveCName() const;
    // A parameter declared AsRef whose type is no class: the method receives a pointer
    // to the value, so the body reads and writes the value through it.
    bool standsForValueByReference() const;
    std::string raiseEventText(const std::string& receiver);
    void appendCreation(std::string& text);
    std::int32_t variadicStart();
    // Types the link as a structure when the selector it sends is known to answer one.
    void resolveStructureResult();
    std::vector<std::string> passedByReference();
    // Whether argument index is nil given where the framework method this link sends
    // declares a pointer to something that is no object ("error:", an NSError **).
    bool givesNilForPointer(std::int32_t index);
    std::string curlyListText();
    void checkCurlyListPlacement();

    // Posts an error for each argument, given to a method or an event (RaiseEvent) of
    // the project, that cannot be an object of the class of the project its parameter
    // declares; and the same for the value of a Return.
    void checkObjectsGiven(LookupMemo& memo, const Block& frame);

    std::shared_ptr<VornArray> paramaters_;
    std::shared_ptr<VornArray> arrayMembers_;
    std::shared_ptr<VornArray> ParamaterNames_;
};

// The class of the project the value of expression is declared as (a local, a property
// or a method's result of such a class, or an object made with new), or nullptr; name
// takes the value as written.
ElementPtr declaredProjectClass(const CompileAble* expression, std::string* name = nullptr);

// Posts an error on the line of at when value is declared as an object of a class of the
// project that is neither slotClass (a class of the project) nor a subclass or a
// superclass of it: the object would not take the messages slot is sent. slot names
// what takes the value ("'buyer'", "argument 1 of 'pay'").
void checkObjectGiven(CompileAble& at, const ElementPtr& slotClass, const std::string& slot,
                      const CompileAble* value);

}  // namespace VornCodeCore
