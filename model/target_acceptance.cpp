/*
 * Decides whether an element takes part in a build target, and edits and queries an element's own
 * platform list. acceptedByTarget runs a series of refusals: disconnected definition, disabled
 * classes, platforms, then architectures, with effectiveList first settling which element's list
 * counts. The framework check and firstSuperForTarget build on that answer. The platformHas group
 * reads the same "platforms" list but follows its own deferring words and does not go through
 * effectiveList. An absent element, target, document or root throws NilObjectException where it is
 * needed, so a false answer means a real refusal.
 */
#include "model/target_acceptance.h"

#include "foundation/ci_text.h"
#include "model/document.h"
#include "model/element.h"
#include "model/super_class_association.h"

namespace VornCodeCore {

using VornDocCore::Element;
using VornDocCore::ElementPtr;
using VornAppCore::VornArrayPtr;
using vorn::Variant;
using vorn::equalsIgnoreCase;

namespace {

ElementPtr projectRootOf(const Element& e)
{
    auto doc = e.mainDocument();
    if (!doc) throw vorn::NilObjectException("acceptedByTarget (the element belongs to no document)");
    auto root = doc->root();
    if (!root) throw vorn::NilObjectException("acceptedByTarget (the document has no project root)");
    return root;
}

// The list that counts for an element: its own, or the one it defers to.
template <class Getter>
VornArrayPtr effectiveList(const ElementPtr& element, Getter own)
{
    // The getter is passed in so that one deferring rule serves both platforms and architectures.
    // The list it finds comes back as it stands: a parent whose list is empty hands back that
    // empty list, and the root is not asked in its place.
    VornArrayPtr list = own(*element);
    if (list->count() == 0 || list->hasObject(Variant("Project Default"))) {
        ElementPtr root = projectRootOf(*element);
        return root == element ? list : own(*root);
    }
    // Without a parent the element's own list stands, the deferring word still in it.
    if (list->hasObject(Variant("Same As Parent")))
        if (auto parent = element->parentElement()) return own(*parent);
    return list;
}

}  // namespace

bool acceptedByTarget(const ElementPtr& element, const ElementPtr& target, bool checkClass)
{
    if (!element) throw vorn::NilObjectException("acceptedByTarget (no element)");
    if (!target) throw vorn::NilObjectException("acceptedByTarget (no target)");
    if (element->disconnectedFromDefinition()) return false;

    const std::string type = element->type();
    // The target names its disabled classes by element id, so the lookup uses the id and not the
    // name.
    if ((checkClass && equalsIgnoreCase(type, "class")) || equalsIgnoreCase(type, "project"))
        if (target->listForReading("disabledClasses")->hasObject(Variant(element->id()))) return false;

    // A target with no platforms skips this test altogether, while one with no architectures is
    // refused further down unless the element takes "all".
    VornArrayPtr targetPlatforms = target->listForReading("platforms");
    if (targetPlatforms->count() > 0) {
        VornArrayPtr platforms = effectiveList(element, [](Element& e) { return e.listForReading("platforms"); });
        if (!platforms->hasObject(Variant("all"))) {
            if (platforms->hasObject(Variant("none"))) return false;
            // Only the target's first platform is looked up: for a target listing A and B, an
            // element listing A passes and one listing just B does not.
            if (!platforms->hasObject(targetPlatforms->item(0))) return false;
        }
    }

    VornArrayPtr architectures = effectiveList(element, [](Element& e) { return e.listForReading("architectures"); });
    if (architectures->hasObject(Variant("all"))) return true;
    if (architectures->hasObject(Variant("none"))) return false;
    VornArrayPtr targetArchitectures = target->listForReading("architectures");
    if (targetArchitectures->count() == 0) return false;
    // Every architecture of the target must be listed: a target with X and Y refuses an element
    // that has only X.
    for (const Variant& arch : *targetArchitectures)
        if (!architectures->hasObject(arch)) return false;
    return true;
}

bool frameworkIsAcceptedByTarget(const ElementPtr& frameworkRoot, const ElementPtr& target)
{
    if (!acceptedByTarget(frameworkRoot, target, false)) return false;
    return target->listForReading("includedFrameworks")->hasObject(frameworkRoot->attributeValue("frameworkPath"));
}

}  // namespace VornCodeCore

namespace VornDocCore {

using vorn::Variant;

void Element::platformAdd(const std::string& platform)
{
    // The tree is noted as changed before the list is touched, even when the platform turns out to
    // be there already.
    noteTreeChanged();
    platformsForEditing()->addUniqueObject(Variant(platform));
}

void Element::platformRemove(const std::string& platform)
{
    noteTreeChanged();
    platformsForEditing()->removeObject(Variant(platform));
}

bool Element::platformHas(const std::string& platform)
{
    const Variant wanted(platform);
    const Variant all("All");
    VornArrayPtr own = listForReading("platforms");
    auto self = std::static_pointer_cast<Element>(selfAsWeakRef().lock());
    auto holds = [&](const VornArrayPtr& list) { return list->hasObject(all) || list->hasObject(wanted); };

    // The deferring words are tried in a fixed order, so "Project" wins over "Parent", and
    // "Parent" over "Module". Each branch leaves out the element itself, whose own list is read at
    // the end anyway.
    if (own->count() == 0 || own->hasObject(Variant("Project"))) {
        auto doc = mainDocument();
        if (!doc) throw vorn::NilObjectException("Element.platformHas (the element belongs to no document)");
        auto root = doc->root();
        if (!root) throw vorn::NilObjectException("Element.platformHas (the document has no project root)");
        if (root != self) {
            VornArrayPtr rootList = root->listForReading("platforms");
            // An empty root list, reached from another element, stands for every platform.
            if (rootList->count() == 0 || holds(rootList)) return true;
        }
    } else if (own->hasObject(Variant("Parent"))) {
        auto parent = parentElement();
        if (parent && parent != self && holds(parent->listForReading("platforms"))) return true;
    } else if (own->hasObject(Variant("Module"))) {
        auto module = moduleNode();
        if (module && module != self && holds(module->listForReading("platforms"))) return true;
    }
    // The element's own entries still count when the list deferred to has said no: with "Project"
    // and "X" in the list, "X" is answered true even if the root lacks it.
    return holds(own);
}

bool Element::platformMatches(const VornArray& list)
{
    VornArrayPtr own = listForReading("platforms");
    if (own->count() == list.count()) {
        // With equal counts, membership of each own entry decides, so order does not matter and
        // two empty lists match.
        for (const Variant& entry : *own)
            if (!list.hasObject(entry)) return false;
        return true;
    }
    return list.hasObject(Variant("any"));
}

bool Element::platformsAreForTarget(const ElementPtr& target)
{
    if (!target) throw vorn::NilObjectException("Element.platformsAreForTarget (no target)");
    return platformMatches(*target->listForReading("platforms"));
}

// Further links are tried before the base link, and the first superclass that both resolves and is
// accepted wins; null means none did. Classes the target disables are passed over, since the check
// is made with checkClass set.
ElementPtr Element::firstSuperForTarget(const ElementPtr& target)
{
    ElementPtr t = target;
    if (!t) {
        auto doc = mainDocument();
        if (!doc) throw vorn::NilObjectException("Element.firstSuperForTarget (the element belongs to no document)");
        t = doc->activeTarget();
    }
    auto links = listForReading("supers");
    const std::int32_t n = links->count();
    for (std::int32_t i = 0; i < n; ++i) {
        auto link = links->item(i).as<superClassAssociation>();
        if (!link) continue;
        if (auto s = link->resolve(); s && VornCodeCore::acceptedByTarget(s, t, true)) return s;
    }
    if (auto base = superClassBaseNode())
        if (auto s = base->resolve(); s && VornCodeCore::acceptedByTarget(s, t, true)) return s;
    return nullptr;
}

}  // namespace VornDocCore
