#pragma once

// What a superclass link by name that finds nothing, and met itself on the way, names
// after all. Such a link leads back to itself only when the project holds nothing of
// that name where its path goes; when it names a member that the active target leaves
// out, or one that the path reaches only through a subclass, it names something that is
// missing where it looks, and is kept as it is.

#include <memory>

#include "model/model_fwd.h"

namespace VornDocCore {

class superClassAssociation;

// Answers, for the links of one document judged together, whether the project holds
// what a link's path names though the link's own resolution does not find it: each
// segment a member of the class before it, of a class that class takes links to, or of
// one of its subclasses, whatever the target. The classes and their links are gathered
// once, at the first question, from the whole project.
class LinksOutOfReach {
public:
    explicit LinksOutOfReach(Document& document);
    ~LinksOutOfReach();
    bool namesSomethingLeftOut(const superClassAssociation& link);

private:
    struct LinkGraph;
    Document& document_;
    std::unique_ptr<LinkGraph> graph_;
};

}  // namespace VornDocCore
