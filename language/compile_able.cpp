#include "language/compile_able.h"

#include <algorithm>
#include <typeinfo>

#include "foundation/ci_text.h"
#include "language/basic_language.h"
#include "language/folded_text.h"
#include "language/function_symbol.h"
#include "model/element.h"

namespace VornCodeCore {

namespace {

class Linker final : public ChildVisitor {
public:
    explicit Linker(CompileAble& parent) : parent_(parent) {}
    void visit(CompileAble& child) override
    {
        child.setParentCompileable(&parent_);
        child.linkParents();
    }

private:
    CompileAble& parent_;
};

class Resolver final : public ChildVisitor {
public:
    void visit(CompileAble& child) override { child.applySemantics(); }
};

// A meaning that is a node of the tree is always a declaration (a Variable), and only
// a declaration's own type and initial value can reach back to it; so a cycle always
// runs through the subtree of a declaration. Outside declarations only the blocks,
// which hold them, are searched; a body's many statements are passed over.
class MeaningReleaser final : public ChildVisitor {
public:
    void visit(CompileAble& child) override
    {
        if (insideDeclaration_) {
            // Most meanings are elements of the model: their exact type says so without
            // a cast across the two hierarchies.
            const vorn::ObjectPtr& meaning = child.represented.object();
            if (meaning && !exactly<VornDocCore::Element>(meaning) && dynamic_cast<CompileAble*>(meaning.get()))
                child.represented = Variant();
            child.forEachChild(*this);
        } else if (child.isDeclaration()) {
            insideDeclaration_ = true;
            visit(child);
            insideDeclaration_ = false;
        } else if (child.isBlock()) {
            child.forEachChild(*this);
        }
    }

private:
    bool insideDeclaration_ = false;
};

// The starting value of a local of the declared type: nil for an object, NO for a
// Boolean, 0 for a number, and a value of all zeros for a structure or any other type.
const char* zeroValue(const FunctionSymbol& type)
{
    if (type.type == classReference) return "=nil";
    if (type.type == intrinsicType) {
        if (sameWord(type.symbol, "boolean") || sameWord(type.symbol, "BOOL")) return "=NO";
        if (BasicLanguage::isNumberType(type.symbol)) return "=0";
        if (sameWord(type.symbol, "id") || sameWord(type.symbol, "Class")) return "=nil";
    }
    return "={0}";
}

// The declaration a list item holds, or nullptr. Most lines are statements: asking
// the node first spares them a failing type cast.
std::shared_ptr<Variable> declarationOf(const Variant& item)
{
    const CompileAble* node = CompileAble::nodeOf(item);
    // Only a Variable is a declaration, and nothing derives from it.
    return node && node->isDeclaration() ? std::static_pointer_cast<Variable>(item.object()) : nullptr;
}

}  // namespace

void CompileAble::setParentCompileable(CompileAble* parent)
{
    // The writers set parents that the link pass has already set; a live link to the
    // same node needs no new weak reference.
    if (parent && parent == parent_ && !parentLink_.expired()) return;
    if (parent)
        parent->adopt(*this);
    else {
        parentLink_.reset();
        parent_ = nullptr;
    }
}

Block* CompileAble::rootBlock()
{
    for (CompileAble* node = this; node; node = node->parentCompileable()) {
        if (node->isBlock()) return static_cast<Block*>(node);
        if (node->parentCompileable() == node) break;
    }
    return nullptr;
}

void CompileAble::Event_linkParents()
{
    Linker linker(*this);
    forEachChild(linker);
}

void CompileAble::Event_applySemantics()
{
    Resolver resolver;
    forEachChild(resolver);
}

void CompileAble::releaseMeanings()
{
    MeaningReleaser releaser;
    forEachChild(releaser);
}

std::uint64_t Block::headOf(std::string_view name)
{
    // The length in the top byte, then up to seven folded bytes: two names of up to
    // seven bytes are the same word exactly when their heads are equal.
    std::uint64_t head = static_cast<std::uint64_t>(std::min<std::size_t>(name.size(), 255)) << 56;
    const std::size_t bytes = std::min<std::size_t>(name.size(), 7);
    for (std::size_t i = 0; i < bytes; ++i)
        head |= static_cast<std::uint64_t>(static_cast<unsigned char>(vorn::foldAscii(name[i]))) << (8 * i);
    return head;
}

std::shared_ptr<Variable> Block::findVariable(std::string_view name) const
{
    constexpr std::size_t fewDeclarations = 16;
    if (indexedParamaters_ != paramaters.count() || indexedLines_ != lines.count()) {
        variablesByName_.clear();
        fewVariables_.clear();
        fewVariables_.reserve(fewDeclarations);
        variablesInMap_ = false;
        for (const VornArray* list : {&paramaters, &lines})
            for (const Variant& item : *list) {
                auto variable = declarationOf(item);
                if (!variable) continue;
                if (!variablesInMap_ && fewVariables_.size() == fewDeclarations) {
                    for (FewVariable& known : fewVariables_)
                        variablesByName_.emplace(std::move(known.name), std::move(known.variable));
                    fewVariables_.clear();
                    variablesInMap_ = true;
                }
                // The first declaration of a name wins.
                if (variablesInMap_) {
                    variablesByName_.emplace(variable->symbol, variable);
                } else {
                    const std::uint64_t head = headOf(variable->symbol);
                    if (std::none_of(fewVariables_.begin(), fewVariables_.end(), [&](const FewVariable& known) {
                            return known.head == head && sameWord(known.name, variable->symbol);
                        }))
                        fewVariables_.push_back({head, variable->symbol, variable});
                }
            }
        indexedParamaters_ = paramaters.count();
        indexedLines_ = lines.count();
    }
    std::shared_ptr<Variable> variable;
    if (variablesInMap_) {
        auto found = variablesByName_.find(name);
        if (found == variablesByName_.end()) return nullptr;
        variable = found->second.lock();
    } else {
        const std::uint64_t head = headOf(name);
        const bool headIsWord = name.size() <= 7;
        auto found = std::find_if(fewVariables_.begin(), fewVariables_.end(), [&](const FewVariable& known) {
            return known.head == head && (headIsWord || sameWord(known.name, name));
        });
        if (found == fewVariables_.end()) return nullptr;
        variable = found->variable.lock();
    }
    // A declaration renamed or replaced since the index was made: search the lists.
    if (!variable || !sameWord(variable->symbol, name)) {
        for (const VornArray* list : {&paramaters, &lines})
            for (const Variant& item : *list)
                if (auto candidate = declarationOf(item); candidate && sameWord(candidate->symbol, name))
                    return candidate;
        return nullptr;
    }
    return variable;
}

void Variable::forEachChild(ChildVisitor& visitor)
{
    if (dataType) visitor.visit(*dataType);
    if (initialValue) visitor.visit(*initialValue);
}

void Variable::Event_prepare()
{
    prepareChildren();
    if (!initialValue || !dataType || dataType->type != classReference) return;
    const FunctionSymbol* last = dataType.get();
    while (last->nextCall) last = last->nextCall.get();
    if (last->representedResolved) checkObjectGiven(*this, last->representedResolved, "'" + symbol + "'", initialValue.get());
}

std::string Variable::Event_getBasic()
{
    std::string text = varType + " " + symbol + " as " + (dataType ? dataType->getBasic() : std::string());
    if (initialValue) text += "=" + initialValue->getBasic();
    return text;
}

void Variable::Event_appendObjC(std::string& out)
{
    if (!dataType) return;
    if (sameWord(varType, "static")) out += "static ";
    dataType->appendObjC(out);
    out += dataType->type == classReference ? "* " : " ";
    out += BasicLanguage::objectiveCSpelling(symbol);
    if (initialValue) {
        out += '=';
        initialValue->appendObjC(out);
    } else if (!sameWord(varType, "static")) {
        // A local starts at its type's zero, as a BASIC user expects; C would leave it
        // holding whatever the stack held. (A static one starts at zero anyway.)
        out += zeroValue(*dataType);
    }
}

}  // namespace VornCodeCore
