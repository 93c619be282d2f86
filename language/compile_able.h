#pragma once

// The syntax tree of a BASIC method body or value expression. Every node is a
// CompileAble; the tree is driven from its root Method in three passes:
// linkParents (parent links), applySemantics (names resolved against the project)
// and getObjC (the Objective-C text). getBasic gives a node back as BASIC.
//
// Nodes live in shared_ptrs made by the parser; a node owns what its fields and
// lists hold, and links back to its parent weakly.

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/ci_text.h"
#include "language/folded_text.h"
#include "foundation/variant.h"
#include "foundation/vorn_array.h"
#include "model/model_fwd.h"

namespace VornCodeCore {

using vorn::Variant;
using VornAppCore::VornArray;
using VornDocCore::DocumentPtr;
using VornDocCore::ElementPtr;

// The end of every line of generated Objective-C: a line feed, as the compilers and the
// tools that read the sources on Linux expect. (BASIC text keeps the carriage returns
// the code editor stores.)
inline constexpr char LF = '\n';

class Block;
class CompileAble;
class FunctionSymbol;
class MathmaticalStatement;

// The classes of node the translation asks for by exact type (exactly<T>), told by a tag
// each node carries: a test of the tag costs less than a comparison of the types, which
// compares their names where they differ. A class with a tag of its own is final.
enum class NodeKind : std::uint8_t { other, booleanLogic, booleanValue, arithmetic, statement, unit, declaration };

// Visits the direct children of a node, in the order the passes take them.
class ChildVisitor {
public:
    virtual void visit(CompileAble& child) = 0;

protected:
    ~ChildVisitor() = default;
};

// The line a posting names for a node or parser position that has passed lines line
// breaks: counted from 1, as the results list shows it, the method editor selects it and
// the compiler's postings count it.
inline std::int32_t postedLine(std::int32_t linesPassed) { return linesPassed + 1; }

class CompileAble : public vorn::Object {
public:
    explicit CompileAble(std::int32_t line = 0, NodeKind kind = NodeKind::other) : lineNumber(line), kind_(kind) {}
    ~CompileAble() override = default;

    // Every node has these; what only the root or a code unit needs lives there, so
    // that a tree of many thousand nodes stays small.
    std::string symbol;
    Variant represented;
    ElementPtr representedResolved;
    std::int32_t lineNumber = 0;
    bool semanticsApplied = false;
    bool notIncludeable = false;
    NodeKind nodeKind() const { return kind_; }

    std::string getBasic() { return Event_getBasic(); }
    // The node's Objective-C; the writers of a tree append into one buffer instead of
    // joining a string per node.
    std::string getObjC()
    {
        std::string text;
        appendObjC(text);
        return text;
    }
    void appendObjC(std::string& out) { Event_appendObjC(out); }
    // The top of the tree; the node itself when it has no parent. Defined below, where
    // the checks that climb to it can inline it.
    CompileAble* root();
    void linkParents() { Event_linkParents(); }
    void applySemantics() { Event_applySemantics(); }
    // linkParents then applySemantics, in one walk where the node's class allows: each
    // child is linked just before it is resolved. Resolution reads, of the parent
    // links, only those from a node up to the root, which are set by then.
    void prepare() { Event_prepare(); }
    // The innermost block at or above the node; nullptr when there is none.
    Block* rootBlock();

    // A parent that is gone has expired its link; one that lives owns this node.
    CompileAble* parentCompileable() const { return parentLink_.expired() ? nullptr : parent_; }
    void setParentCompileable(CompileAble* parent);

    virtual bool isBlock() const { return false; }
    // A Dim or Static declaration, or a declared parameter.
    virtual bool isDeclaration() const { return false; }
    // The root of a method body or value expression.
    virtual bool isMethod() const { return false; }
    // The direct children, in pass order; none by default.
    virtual void forEachChild(ChildVisitor& /*visitor*/) {}

    // The node held by a list item, or nullptr for a word or operator item.
    static CompileAble* nodeOf(const Variant& item)
    {
        return item.isObject() ? static_cast<CompileAble*>(item.object().get()) : nullptr;
    }

protected:
    // Handlers of the four events; a class without a handler answers "" and does nothing.
    virtual std::string Event_getBasic() { return {}; }
    virtual std::string Event_getObjC() { return {}; }
    // A class that writes into the buffer itself overrides this instead of Event_getObjC.
    virtual void Event_appendObjC(std::string& out) { out += Event_getObjC(); }
    // By default: each child takes this node as its parent and links its own children.
    virtual void Event_linkParents();
    // By default: each child resolves its names.
    virtual void Event_applySemantics();
    // By default: Event_linkParents, then Event_applySemantics.
    virtual void Event_prepare()
    {
        Event_linkParents();
        Event_applySemantics();
    }
    // The one walk of a class that links and resolves by the defaults: each child
    // takes this node as its parent, then is prepared. Defined below, so that a node's
    // own walk over its children inlines it.
    void prepareChildren();

    // Makes this node the parent of child.
    void adopt(CompileAble& child)
    {
        child.parentLink_ = weak_from_this();
        child.parent_ = this;
    }

private:
    friend class Method;
    // Drops every meaning held by the nodes below, so that a node standing for a
    // declaration of its own tree never keeps that declaration alive.
    void releaseMeanings();

    // The parent as a weak link, which says whether it still lives, and as a pointer,
    // which reaches it without taking a reference: the passes climb to the root often.
    std::weak_ptr<vorn::Object> parentLink_;
    CompileAble* parent_ = nullptr;
    NodeKind kind_;
};

using CompileAblePtr = std::shared_ptr<CompileAble>;

inline CompileAble* CompileAble::root()
{
    CompileAble* node = this;
    for (CompileAble* up = node->parentCompileable(); up && up != node; up = node->parentCompileable()) node = up;
    return node;
}

// The visitor of prepareChildren.
class ChildPreparer final : public ChildVisitor {
public:
    explicit ChildPreparer(CompileAble& parent) : parent_(parent) {}
    void visit(CompileAble& child) override
    {
        child.setParentCompileable(&parent_);
        child.prepare();
    }

private:
    CompileAble& parent_;
};

inline void CompileAble::prepareChildren()
{
    ChildPreparer preparer(*this);
    forEachChild(preparer);
}

// A node that holds statement lines and declared parameters.
class Block : public CompileAble {
public:
    explicit Block(std::int32_t line = 0) : CompileAble(line) {}
    // A block whose lists keep their items in memory (the arena of its tree).
    Block(std::int32_t line, std::pmr::memory_resource* memory) : CompileAble(line), lines(memory), paramaters(memory)
    {
    }

    // The frame of the translation, set on the root: the project, class, method and
    // object whose code the tree is.
    DocumentPtr mainDocument;
    ElementPtr mainClass;
    ElementPtr mainMethod;
    // Declared for the build target; nothing sets it, consumers fall back to the
    // document's active target.
    ElementPtr mainTarget;
    ElementPtr newKeywordObject;
    ElementPtr mainObject;
    // Declared; never set or read.
    std::int32_t parentBlock = 0;
    VornArray lines;
    VornArray paramaters;

    bool isBlock() const override { return true; }
    // The parameter or line Variable of that name (letter case ignored), parameters
    // first; nested blocks and enclosing blocks are not searched.
    std::shared_ptr<class Variable> findVariable(std::string_view name) const;

protected:
    // A plain block handles none of the events.
    void Event_linkParents() override {}
    void Event_applySemantics() override {}
    void Event_prepare() override {}

private:
    // The declarations by name, letter case ignored, first one winning; made on the
    // first search and again when either list has grown or shrunk since. Declarations
    // keep the names the parser gave them. A search needs no folded copy of its name.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return vorn::hashIgnoreCase(name); }
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return sameWord(a, b); }
    };
    mutable std::unordered_map<std::string, std::weak_ptr<class Variable>, NameHash, NameEqual> variablesByName_;
    // A frame of few declarations (most methods) keeps them in a list instead, searched
    // in order: cheaper than hashing the name for each of its many lookups. Each name
    // is kept with its length and its first seven bytes, folded, in one number, so
    // that an entry of another name is passed over with one comparison.
    struct FewVariable {
        std::uint64_t head = 0;
        std::string name;
        std::weak_ptr<class Variable> variable;
    };
    static std::uint64_t headOf(std::string_view name);
    mutable std::vector<FewVariable> fewVariables_;
    mutable bool variablesInMap_ = false;
    mutable std::int32_t indexedParamaters_ = -1;
    mutable std::int32_t indexedLines_ = -1;
};

// A Dim or Static declaration, or a declared parameter; its name is its symbol.
class Variable final : public CompileAble {
public:
    static constexpr NodeKind kind = NodeKind::declaration;
    explicit Variable(std::int32_t line = 0) : CompileAble(line, kind) {}

    std::shared_ptr<FunctionSymbol> dataType;
    // "static" for a Static declaration, "" for Dim and parameters.
    std::string varType;
    // The value written after the type ("Dim n As Integer = 5"), or nullptr.
    std::shared_ptr<MathmaticalStatement> initialValue;
    // A parameter declared "AsRef": its head declares a pointer to the type.
    bool passedByReference = false;

    bool isDeclaration() const override { return true; }
    void forEachChild(ChildVisitor& visitor) override;

protected:
    // Links and resolves the type and the initial value; an object of a class of the
    // project given to a local of an unrelated one is refused.
    void Event_prepare() override;
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

}  // namespace VornCodeCore
