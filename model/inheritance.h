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

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/element.h"
#include "model/super_class_association.h"

namespace VornDocCore {

// The type structure of an element kind: the "eleTypeStruct" member of that name at
// the root of the built-in framework; nullptr for an empty kind, when no built-in
// framework is loaded, or when it defines none.
ElementPtr getElementTypeStructure(const std::string& type);

// Whether a member of this role is handed on to the elements that inherit its module.
bool isInheritableRole(std::string_view role);

// Whether a module has any member that it hands on to the elements inheriting it.
bool handsOnAnyMember(Element& module);

// A strong link by name enters its class among the subclasses of the class it finds,
// so that members added there later are handed on at once. Reading a store enters it
// where the name is found then; a name found only once the whole project is read (a
// class read later, or through a member path) is entered when a walk of a super tree
// follows it. A class of another document (a framework's) never holds the project's
// classes.
void registerAsSubclassOf(const superClassAssociation& link, const ElementPtr& super);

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

// What Undo of an addition took from the elements that inherit what it added: the
// handlers it removed, where they stood, and those it kept but marked disconnected
// because they hold the user's work. The step keeps it, so that Redo gives back the
// very handlers, and the steps recorded on them later still find them.
struct HandlersTakenBack {
    struct Removed {
        ElementPtr holder;
        ElementPtr handler;
        std::int32_t index = -1;
        // The member it stood for, when it followed it strongly.
        ElementPtr strongDefinition;
    };
    std::vector<Removed> removed;
    std::vector<ElementPtr> disconnected;
};

// Undo of an addition takes the inheriting elements back to before it, over strong and
// weak links alike: a handler of an added member (or of one inside an added group) that
// holds nothing of the user's goes; one holding the user's work (text in it, a child of
// their own) stays, marked disconnected, so that nothing written is lost. Call it
// before the addition leaves the tree.
std::shared_ptr<HandlersTakenBack> takeBackHandlersOf(const ElementPtr& added);
// Redo: the handlers taken back stand again as they were. Call it before the addition
// comes back, so that it finds them and makes no second ones.
void putBackHandlers(const HandlersTakenBack& taken);

// A member the user removes, or that is removed with what holds it, leaves its strong
// handlers marked disconnected (false), as the next refresh marks its weak ones; when it
// comes back (Undo), they are connected again (true). Marks what changes only.
void connectStrongHandlersOf(const ElementPtr& movedOrReturned, bool connected);

// A member's weak handlers find it by name: when the user renames it, the handlers of it
// that still bear its old name take the new one with it, as its strong handlers do,
// keeping what they hold.
void renameWeakHandlersOf(Element& member, const std::string& oldName, const std::string& newName);

}  // namespace VornDocCore
