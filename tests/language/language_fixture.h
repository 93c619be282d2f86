#pragma once

// A tiny in-memory project for the language tests: a document that records what is
// posted to it, a class "Counter" under the project root and a method "run" of it.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "language/basic_code_parser.h"
#include "model/data_holder.h"
#include "model/document.h"
#include "model/element.h"

namespace vorn_test {

struct Posting {
    std::string category;
    std::string kind;
    int line = 0;
    std::string message;
    bool operator==(const Posting&) const = default;
};


class RecordingDocument : public VornDocCore::Document {
public:
    std::vector<Posting> postings;
    std::vector<VornDocCore::ElementPtr> elements;

protected:
    void errorPosted(const std::string& category, const std::string& kind, std::int32_t line,
                     const std::string& message, const VornDocCore::ElementPtr& element) override
    {
        postings.push_back({category, kind, line, message});
        elements.push_back(element);
    }
};

struct TinyProject {
    std::shared_ptr<RecordingDocument> document = std::make_shared<RecordingDocument>();
    VornDocCore::ElementPtr root;
    VornDocCore::ElementPtr counter;
    VornDocCore::ElementPtr method;

    explicit TinyProject(const std::string& methodKind = "method")
    {
        root = element("Project", "Project");
        document->addChildElementPrimitive(root);
        counter = element("class", "Counter");
        root->addChildElementPrimitive(counter);
        method = element(methodKind, "run");
        counter->addChildElementPrimitive(method);
    }

    VornDocCore::ElementPtr element(const std::string& type, const std::string& name)
    {
        auto e = document->newElement();
        e->setType(type);
        e->setName(name);
        return e;
    }

    void setParamaters(const std::string& text)
    {
        auto holder = element("paramaters", "paramaters");
        holder->value()->changeValuePrimitive(text);
        method->addChildElementPrimitive(holder);
    }

    void setReturnType(const std::string& text)
    {
        auto holder = element("returnType", "returnType");
        holder->value()->changeValuePrimitive(text);
        method->addChildElementPrimitive(holder);
    }

    VornCodeCore::MethodPtr parseBody(const std::string& text)
    {
        VornCodeCore::VornBasicCodeParser parser(method, text, counter, nullptr, nullptr);
        return std::static_pointer_cast<VornCodeCore::Method>(parser.retrieveBlock("method"));
    }

    // The Objective-C text of a method body.
    std::string translate(const std::string& text) { return parseBody(text)->getObjC(); }
};

// CR and LF made visible, for readable failure messages.
inline std::string visible(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

inline std::ostream& operator<<(std::ostream& out, const Posting& p)
{
    return out << p.category << " | " << p.kind << " | " << p.line << " | " << visible(p.message);
}

// A BASIC method body with the exact Objective-C and postings it translates to; an
// object's code when inObject is set, its class's code otherwise.
struct TranslationCase {
    const char* name;
    std::string basic;
    std::string objC;
    std::vector<Posting> postings = {};
    bool inObject = false;
    // Translated in a method that declares a return type (Integer), where Return gives a value.
    bool withResult = false;
};

inline void PrintTo(const TranslationCase& c, std::ostream* out) { *out << c.name; }

// The warning for a name that resolves to nothing.
inline Posting unknown(int line, const std::string& name)
{
    return {"semantic check", "warning", line, "unknown symbol '" + name + "'"};
}

}  // namespace vorn_test
