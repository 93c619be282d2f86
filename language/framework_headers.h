#pragma once

// What the headers of the frameworks a project's target imports declare, read where the
// shipped descriptions say nothing: C functions (and macros called like them), and the
// argument types of framework methods. The headers of a folder are read once while
// Vorn runs.

#include <string>
#include <string_view>
#include <vector>

#include "model/model_fwd.h"

namespace VornCodeCore {

// Whether a header of a framework the project's target imports declares name as a
// function, or as a macro called like one.
bool importedHeaderDeclaresFunction(const std::string& name, const VornDocCore::DocumentPtr& project);

// The type a header of an imported framework declares for argument index (from 0) of
// the method whose selector is selector ("writeToFile:atomically:encoding:error:"), as
// written between its parentheses ("NSError **"); "" when no header declares it.
std::string importedHeaderArgumentType(const std::string& selector, std::size_t index,
                                       const VornDocCore::DocumentPtr& project);

// One declaration of an object's method in the headers of an imported framework: the
// class or protocol that declares it, and its result and argument types as written
// between their parentheses ("NSString *", "NSUInteger").
struct HeaderMethodDeclaration {
    std::string owner;
    std::string result;
    std::vector<std::string> arguments;
};

// The texts of the headers of the frameworks the project's target imports, each folder
// read once while Vorn runs.
std::vector<const std::string*> importedHeaderTexts(const VornDocCore::DocumentPtr& project);

// Every declaration of the object method (or, with ofClass, the class method) whose
// selector is selector ("name", "objectAtIndex:") in those header texts, one per
// declaring class or protocol, by the name of that class or protocol. Read once per
// selector and set of headers while Vorn runs.
const std::vector<HeaderMethodDeclaration>& importedHeaderMethodDeclarations(
    const std::string& selector, bool ofClass, const std::vector<const std::string*>& texts);

// Whether a type whose name begins with a capital, as objects' classes do, is a value
// ("NSRange", "NSInteger", "BOOL"): a pointer to one is no object.
bool isValueTypeName(std::string_view name);

// The key of a type named in one word (or "unsigned int") and pointed to stars times,
// the same for the types one value is passed as: an object is "@" and its class in one
// letter case ("@nsstring"), an object of any class "@id"; a pointer to anything else
// "&" and what it points to; CGFloat and NSTimeInterval are "double".
std::string frameworkTypeKey(std::string base, int stars);

// A type as a header writes it ("NSString *", "const char*", "id<NSCopying>",
// "GS_GENERIC_TYPE(ObjectT)"), keyed as frameworkTypeKey does.
std::string headerTypeKey(std::string_view written);

// headerTypeKey of a type, where the type is one name, of what a typedef in those
// header texts makes it ("NSNotificationName" is "@nsstring").
std::string importedHeaderTypeKey(const std::string& written, const std::vector<const std::string*>& texts);

}  // namespace VornCodeCore
