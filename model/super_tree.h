#pragma once

// Superclass links and prototypes, and the walks over an element's super tree: the
// base link, the further links in "supers" and everything they lead to. The
// operations are Element members (element.h); every walk visits each link or class
// once, so links that lead in a circle end the walk instead of repeating it.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/element.h"
#include "model/super_class_association.h"

namespace VornDocCore {

// What the refresh and the lookups of inherited members need of a class's whole super
// tree (all links, of every manner): how many links it holds, whether one is weak, the
// latest change date of the classes it reaches, and, in tree order, the links whose
// class hands members on. A class whose one link leads to a class already summed up
// takes that summary and adds its own link, so a chain costs one step per class
// instead of one walk of the chain per class; any other tree is walked as
// superTreeBuild walks it.
struct SuperTreeSummary {
    struct Supplier {
        superClassAssociationPtr link;
        ElementPtr super;
    };
    std::int32_t links = 0;
    bool anyWeak = false;
    bool haveLatest = false;
    Element::Clock::time_point latest{};
    // Calls f(supplier) for each link whose class hands members on, in tree order, until
    // f answers true.
    template <class F>
    void forEachSupplier(F f) const;
    // Makes the inherited members of every class of the tree, from the top down, unless
    // the memo knows them made.
    void loadClasses() const;

private:
    friend class SuperTreeMemo;
    friend SuperTreeSummary superTreeSummary(Element& e);
    // The tree of e when it ends at e: e has no link, or its one link (unfound) finds
    // nothing.
    static SuperTreeSummary endingAt(const ElementPtr& e, const superClassAssociation* unfound = nullptr,
                                     bool baseOnly = false);
    std::shared_ptr<const class SuperTreeMemo> memo_;
    std::int32_t firstSupplier_ = -1;
    ElementPtr keep_;
    bool composable_ = false;
    // The class the one link leads to, in a summary made from the one above; the
    // classes of the tree in order, in one made from a walk.
    ElementPtr above_;
    std::shared_ptr<const std::vector<ElementPtr>> walkedClasses_;
};

// The summaries made while one stands are kept and shared: expanding a row shows many
// classes of one chain, and each takes the summary of its superclass made for the one
// before. Hold one only where nothing but looking and inheritance maintenance happens
// meanwhile (showing rows); a change of any class's superclass links drops what it
// knows. Without one, each summary is made anew.
class SuperTreeMemoScope {
public:
    SuperTreeMemoScope();
    ~SuperTreeMemoScope();
    SuperTreeMemoScope(const SuperTreeMemoScope&) = delete;
    SuperTreeMemoScope& operator=(const SuperTreeMemoScope&) = delete;

private:
    std::shared_ptr<class SuperTreeMemo> outer_;
};

// The summary of e's super tree (links of every manner), from the memo of the scope
// standing, or made now. Resolves e's links as superTreeBuild does.
SuperTreeSummary superTreeSummary(Element& e);

// Drops what the scope standing knows of super trees: a superclass link changed.
void superTreesChanged();

class SuperTreeMemo {
public:
    // The summary of e, made once (its memo_ is left to the caller to fill).
    const SuperTreeSummary& of(Element& e);
    const SuperTreeSummary::Supplier& supplier(std::int32_t index) const { return suppliers_[index].supplier; }
    void loadClasses(const Element& e);
    std::int32_t nextSupplier(std::int32_t index) const { return suppliers_[index].next; }

private:
    struct Node {
        SuperTreeSummary::Supplier supplier;
        std::int32_t next;
    };
    // The summary made from a walk of e's whole tree, as superTreeBuild walks it.
    SuperTreeSummary walked(Element& e);
    // Puts a supplier before the one at next, when super hands members on.
    std::int32_t supplierBefore(const superClassAssociationPtr& link, const ElementPtr& super, std::int32_t next);
    bool handsOn(Element& super);
    // Counts link among the links met; true while no other link met is equal to it.
    bool onlyOneLike(const superClassAssociationPtr& link);

    std::vector<Node> suppliers_;
    std::unordered_map<const Element*, SuperTreeSummary> summaries_;
    std::unordered_map<const Element*, bool> handsOn_;
    std::unordered_set<const Element*> treesLoaded_;
    struct LinkCount;
    std::shared_ptr<LinkCount> counts_;
};

template <class F>
void SuperTreeSummary::forEachSupplier(F f) const
{
    for (std::int32_t i = firstSupplier_; i >= 0 && memo_; i = memo_->nextSupplier(i))
        if (f(memo_->supplier(i))) return;
}

// After a store has been read whole: every element in memory that holds a
// superclass link by name has the links that cannot be resolved without themselves
// taken out (Element::cutSuperclassLoops); answers what was taken out, as damage.
// Links kept that name something out of their lookup's reach are named in keptButNamed,
// for a notice: the store holds them whole.
std::vector<std::string> cutSuperclassLoopsAfterReading(Document& document, std::vector<std::string>& keptButNamed);
// The same after a read that knows which elements may hold such a link (those it gave
// a "superBase" or "supers" record), when the document held nothing before it: only
// they are looked at, in the registry's order, with the same verdict.
std::vector<std::string> cutSuperclassLoopsAfterReading(Document& document, const std::vector<ElementPtr>& mayHoldLinks,
                                                        std::vector<std::string>& keptButNamed);

}  // namespace VornDocCore
