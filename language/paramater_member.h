#pragma once

// One declared parameter of a method, class method or event, as the member's
// "paramaters" text holds it ("label:name As Type named label", "AsRef" for a value
// passed through a pointer), and the conversion of a whole list into the parameter
// part of an Objective-C method head.

#include <memory>
#include <string>

#include "foundation/variant.h"
#include "foundation/vorn_array.h"
#include "model/model_fwd.h"

namespace BasicLanguage {

class ParamaterMember : public vorn::Object {
public:
    ParamaterMember() = default;
    // Parses one declaration; only the language "Basic" is parsed.
    ParamaterMember(const std::string& declaration, const std::string& language);

    std::string Name;
    std::string AsType;
    std::string DataType;
    std::string paramaterName;
    bool error = false;
    std::string errorMessage;

    // "Basic": name, AsType and type; "Objective-C"/"ObjC"/"Obj-C": the Objective-C
    // type and the name; any other language: "".
    std::string ConvertToString(const std::string& language, const VornDocCore::ElementPtr& contextClass,
                                const VornDocCore::ElementPtr& target) const;
};

using ParamaterMemberPtr = std::shared_ptr<ParamaterMember>;

// The declarations of a "paramaters" text, in order; an empty list for "".
VornAppCore::VornArrayPtr getParamatersFromString(const std::string& declarations);

// The parameter part of an Objective-C method head, e.g. ":(int )x with:(NSString *)y ".
std::string convertBasicParamatersToObjectiveC(const std::string& declarations,
                                               const VornDocCore::ElementPtr& contextClass,
                                               const VornDocCore::ElementPtr& target);

}  // namespace BasicLanguage
