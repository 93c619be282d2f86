#pragma once

// Superclass links and prototypes, and the walks over an element's super tree: the
// base link, the further links in "supers" and everything they lead to. The
// operations are Element members (element.h); every walk visits each link or class
// once, so links that lead in a circle end the walk instead of repeating it.

#include "model/element.h"
