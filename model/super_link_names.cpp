/*
 * Tells whether the project holds anything a link's dotted path could mean, comparing names alone
 * and resolving no link. The first question that needs it gathers the classes, their nesting and
 * their superclass links into one graph, and later questions reuse it. A question then follows the
 * path segment by segment, widening each class reached to its superclasses and subclasses before
 * looking among their members. The graph holds raw pointers and is not refreshed, so it owns no
 * element and shows the project as it stood when gathered.
 */
#include "model/super_link_names.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"

namespace VornDocCore {

namespace {

bool isClassLike(Element& e)
{
    const std::string type = e.type();
    return vorn::equalsIgnoreCase(type, "class") || vorn::equalsIgnoreCase(type, "project");
}

// Gives "widget" for "Lib.Widget", and the whole text in lower case when it has no dot.
std::string lastSegment(std::string_view path)
{
    const auto dot = path.rfind('.');
    return vorn::lowerAscii(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

// Empty names are kept: "A..B" gives "a", "", "b", and an empty text gives one empty segment, so
// the result has a first entry for any input.
std::vector<std::string> segmentsOf(std::string_view path)
{
    std::vector<std::string> segments;
    for (std::size_t from = 0;;) {
        const auto dot = path.find('.', from);
        segments.push_back(vorn::lowerAscii(path.substr(from, dot == std::string_view::npos ? path.npos : dot - from)));
        if (dot == std::string_view::npos) return segments;
        from = dot + 1;
    }
}

// The classes of the project by name, and the classes each class's links name (a link
// by name names every class of its path's last name: nothing is resolved here, as the
// resolution is what is in doubt).
}  // namespace

struct LinksOutOfReach::LinkGraph {
    std::unordered_map<std::string, std::vector<Element*>> byName;
    std::unordered_map<Element*, std::vector<Element*>> supers;
    std::unordered_map<Element*, std::vector<Element*>> subclasses;

    // Holds class-like members only, under their direct holder; the root is a key here though it
    // is never listed in byName itself.
    std::unordered_map<Element*, std::vector<Element*>> children;

    // Made from the members of every class as the stores hold them, read where they
    // wait, without making anything inherited: the same whatever was read so far.
    explicit LinkGraph(Document& document)
    {
        // Links are set aside until the walk ends, since one may name a class not yet met and
        // byName must be complete before it is asked.
        std::vector<std::pair<Element*, Variant>> links;
        std::vector<ElementPtr> pending;
        if (auto root = document.root()) pending.push_back(root);
        std::unordered_set<Element*> seen;
        while (!pending.empty()) {
            ElementPtr module = std::move(pending.back());
            pending.pop_back();
            // A module reached twice is expanded once, which also ends the walk should members
            // form a circle.
            if (!seen.insert(module.get()).second) continue;
            const VornArrayPtr members = module->moduleMembersAsRead();
            for (const Variant& item : *members) {
                auto member = item.as<Element>();
                if (!member || !isClassLike(*member)) continue;
                Element* e = member.get();
                children[module.get()].push_back(e);
                byName[vorn::lowerAscii(e->name())].push_back(e);
                e->loadAttributes();
                if (const Variant* base = e->attributeValueInMemory("superBase")) links.emplace_back(e, *base);
                if (const Variant* list = e->attributeValueInMemory("supers"))
                    if (auto items = list->as<VornArray>())
                        for (const Variant& link : *items) links.emplace_back(e, link);
                pending.push_back(std::move(member));
            }
        }
        for (const auto& [owner, value] : links) {
            auto link = value.as<superClassAssociation>();
            if (!link) continue;
            // A hard link gives one edge. A name gives one to each class sharing its last segment,
            // so with two classes called Widget, "Lib.Widget" leads to both.
            std::vector<Element*> named;
            if (auto hard = link->value.as<Element>()) named.push_back(hard.get());
            else if (link->value.isText())
                if (auto at = byName.find(lastSegment(link->value.text())); at != byName.end()) named = at->second;
            for (Element* super : named) {
                supers[owner].push_back(super);
                subclasses[super].push_back(owner);
            }
        }
    }

    // The class, the classes above it and those below it, through links of any manner.
    std::vector<Element*> familyOf(Element* c)
    {
        std::vector<Element*> family;
        // Going up and going down are separate walks from c, so siblings stay out: if B and C both
        // link to A, the family of B is B, A, B, without C. The repeated c is harmless, as the
        // caller drops members met twice.
        for (auto* edges : {&supers, &subclasses}) {
            std::unordered_set<Element*> met{c};
            std::vector<Element*> pending{c};
            while (!pending.empty()) {
                Element* e = pending.back();
                pending.pop_back();
                family.push_back(e);
                if (auto at = edges->find(e); at != edges->end())
                    for (Element* next : at->second)
                        if (met.insert(next).second) pending.push_back(next);
            }
        }
        return family;
    }
};

LinksOutOfReach::LinksOutOfReach(Document& document) : document_(document) {}

// Defined here because the unique_ptr needs the complete LinkGraph to destroy it, and the header
// only declares that type.
LinksOutOfReach::~LinksOutOfReach() = default;

bool LinksOutOfReach::namesSomethingLeftOut(const superClassAssociation& link)
{
    if (!link.value.isText()) return false;
    const std::vector<std::string> segments = segmentsOf(link.value.text());
    auto root = document_.root();
    if (!root) return false;
    if (!graph_) graph_ = std::make_unique<LinkGraph>(document_);
    LinkGraph& graph = *graph_;
    auto membersNamed = [&](Element* holder, const std::string& name, std::vector<Element*>& into,
                            std::unordered_set<Element*>& met) {
        if (auto at = graph.children.find(holder); at != graph.children.end())
            for (Element* m : at->second)
                if (vorn::lowerAscii(m->name()) == name && met.insert(m).second) into.push_back(m);
    };
    // The first name is one of the project's own top level.
    std::vector<Element*> current;
    std::unordered_set<Element*> first;
    membersNamed(root.get(), segments[0], current, first);
    // For "App.Main.Button", Main is sought in App and its family, then Button in each Main found
    // and its family. A segment matching nothing empties the set and ends the search.
    for (std::size_t s = 1; s < segments.size() && !current.empty(); ++s) {
        std::vector<Element*> next;
        std::unordered_set<Element*> met;
        for (Element* c : current)
            for (Element* holder : graph.familyOf(c)) membersNamed(holder, segments[s], next, met);
        current = std::move(next);
    }
    return !current.empty();
}

}  // namespace VornDocCore
