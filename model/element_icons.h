#pragma once

// The 16-pixel picture that stands for an element in the element browser, on
// editor tabs, in the class browser and in the class lists. The model answers the
// picture's name ("window_16", "folder_16", ...); the GUI maps names to pictures.

#include <string>

#include "model/model_fwd.h"

namespace VornDocCore {

// The picture's name, or the empty text when the element gets no picture (a file
// element of a kind other than "file" or "folder", or no element).
std::string getSize16IconForElement(const ElementPtr& element);

}  // namespace VornDocCore
