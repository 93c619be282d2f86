#pragma once

// The BASIC of a node of the syntax tree as its user would write it, for messages that
// quote a value or give the line to write: names joined by dots, arguments in
// parentheses with their labels, operators and comparison signs between blanks.

#include <string>

#include "language/compile_able.h"

namespace VornCodeCore {

std::string writtenBasic(CompileAble* node);

// A word with "a" or "an" before it, as a message names a type ("an Integer").
std::string withArticle(const std::string& word);

}  // namespace VornCodeCore
