#pragma once

// The block nodes of the syntax tree: the root Method, an If with its branches, a
// For loop and a While loop.

#include "language/compile_able.h"
#include "language/expression_nodes.h"
#include "language/lookup_memo.h"

namespace VornCodeCore {

// The base of the root and of every block statement: unlike a plain Block, it links
// and resolves its children.
class LinkingBlock : public Block {
public:
    explicit LinkingBlock(std::int32_t line = 0) : Block(line) {}
    LinkingBlock(std::int32_t line, std::pmr::memory_resource* memory) : Block(line, memory) {}

protected:
    void Event_linkParents() override { CompileAble::Event_linkParents(); }
    void Event_applySemantics() override { CompileAble::Event_applySemantics(); }
    void Event_prepare() override { prepareChildren(); }
};

// The root of every tree: a method body, or the frame of a single value
// expression. Its getObjC links and resolves the whole tree first.
class Method : public LinkingBlock {
public:
    explicit Method(std::int32_t line = 0) : LinkingBlock(line) {}
    Method(std::int32_t line, std::pmr::memory_resource* memory) : LinkingBlock(line, memory) {}
    ~Method() override;
    bool isMethod() const override { return true; }
    void forEachChild(ChildVisitor& visitor) override;
    // Whether a block below the root may declare variables; the parser clears it for a
    // text that has none there, so its names are looked up among the root's alone.
    bool declaresInBlocks = true;
    // The memo of this translation's name lookups, or the shared one of a live scope.
    LookupMemo& lookups();
    // The line (lines passed, as lineNumber counts them) of the body's last text: where
    // a path that reaches the end of the method ends.
    std::int32_t lastLine = 0;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;

private:
    // The Return a method with a result gets after its last line when a path reaches
    // its end without one: its result type's zero. Empty when every path returns (or
    // the method has no result). Worked out, and warned about, once.
    const std::string& endReturn();

    std::unique_ptr<LookupMemo> lookups_;
    std::string endReturn_;
    bool endChecked_ = false;
};

// If ... End If; its lines are its branches.
class BlockIf : public LinkingBlock {
public:
    explicit BlockIf(std::int32_t line = 0) : LinkingBlock(line) {}
    BlockIf(std::int32_t line, std::pmr::memory_resource* memory) : LinkingBlock(line, memory) {}
    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

// One if / elseif / else branch; symbol is the word as written.
class BlockIfNode : public LinkingBlock {
public:
    explicit BlockIfNode(std::int32_t line = 0) : LinkingBlock(line) {}
    BlockIfNode(std::int32_t line, std::pmr::memory_resource* memory) : LinkingBlock(line, memory) {}
    BooleanLogicExpressionPtr argument;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

// For c To|DownTo l [Step s] ... Next, or For c While t With|Using u ... Next.
class BlockFor : public LinkingBlock {
public:
    explicit BlockFor(std::int32_t line = 0) : LinkingBlock(line) {}
    BlockFor(std::int32_t line, std::pmr::memory_resource* memory) : LinkingBlock(line, memory) {}
    BooleanLogicExpressionPtr counter;
    BooleanLogicExpressionPtr toDownTo;
    // "to" or "downto" as written, "while", or "" when the head had none of them.
    std::string incrimentType;
    BooleanLogicExpressionPtr incrimenter;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;

private:
    std::string countingHead();
    std::string conditionalHead();
    void reportUncompilable();
    // Posts an error on the loop's line.
    void report(const char* category, const std::string& message);
};

// While ... Wend.
class BlockWhile : public LinkingBlock {
public:
    explicit BlockWhile(std::int32_t line = 0) : LinkingBlock(line) {}
    BlockWhile(std::int32_t line, std::pmr::memory_resource* memory) : LinkingBlock(line, memory) {}
    BooleanLogicExpressionPtr argument;
    // Declared; nothing sets it and the Objective-C text ignores it.
    BooleanLogicExpressionPtr endArgument;
    void forEachChild(ChildVisitor& visitor) override;

protected:
    std::string Event_getBasic() override;
    void Event_appendObjC(std::string& out) override;
};

// Whether running lines can come to their end: no line of them returns on every path.
bool reachesEnd(VornArray& lines);

using MethodPtr = std::shared_ptr<Method>;
using BlockPtr = std::shared_ptr<Block>;

}  // namespace VornCodeCore
