#pragma once

// Materialised inheritance. A class holds, for every inheritable member of each of
// its superclasses, a child element of role "handler" whose "definition" is that
// member. Strong links hand new members on at once (to subclasses and their own
// subclasses); weak links and the element kinds' type structures are brought up to
// date by InheritanceRefresh, which compares change dates so that it can run each
// time an element's children are needed. The operations are Element members
// (element.h).
//
// Keeping handlers in step is maintenance, not an edit of the user's: it records no
// undo step (the document's recording is suspended meanwhile), though the handlers
// it makes or changes are marked for the next save like any other change.

#include <string>
#include <string_view>

#include "model/element.h"

namespace VornDocCore {

// The type structure of an element kind: the "eleTypeStruct" member of that name at
// the root of the built-in framework; nullptr for an empty kind, when no built-in
// framework is loaded, or when it defines none.
ElementPtr getElementTypeStructure(const std::string& type);

// Whether a member of this role is handed on to the elements that inherit its module.
bool isInheritableRole(std::string_view role);

// Tells the elements that inherit a module weakly that its inheritable members
// changed (one was added, removed or renamed by the user, or by Undo and Redo): the
// next conditional refresh of each brings its handlers up to date. The modules
// around this one are told too: a handler takes handlers for the members of the
// member it stands for. Stamps the dates while a project is edited, as reading
// stamps them.
void noteInheritedMembersChanged(Element& module);

// Gives the superclass links that named the class by its old name (objects of the
// class, subclasses) its new name, as maintenance of the user's rename: the rename is
// the one undo step, and undoing it names the links back. Links that, so renamed,
// would not find the class keep their name.
void renameLinksToClass(Element& renamed, const std::string& oldName, const std::string& newName);

}  // namespace VornDocCore
