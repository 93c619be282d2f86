#pragma once

// Superclass links and prototypes, and the walks over an element's super tree: the
// base link, the further links in "supers" and everything they lead to. The
// operations are Element members (element.h); every walk visits each link or class
// once, so links that lead in a circle end the walk instead of repeating it.

#include "model/element.h"

namespace VornDocCore {

// After a store has been read whole: every element in memory that holds a
// superclass link by name has the links that cannot be resolved without themselves
// taken out (Element::cutSuperclassLoops); answers what was taken out, and links that
// went too deep to follow, as damage. Links kept that still find nothing only through
// themselves are named in keptButNamed, for a notice: the store holds them whole.
std::vector<std::string> cutSuperclassLoopsAfterReading(Document& document, std::vector<std::string>& keptButNamed);
// The same after a read that knows which elements may hold such a link (those it gave
// a "superBase" or "supers" record), when the document held nothing before it: only
// they are looked at, in the registry's order, with the same verdict.
std::vector<std::string> cutSuperclassLoopsAfterReading(Document& document, const std::vector<ElementPtr>& mayHoldLinks,
                                                        std::vector<std::string>& keptButNamed);

}  // namespace VornDocCore
