#pragma once

// A project for the resolution and translation tests, resolved against the
// framework descriptions Vorn ships (Foundation, AppKit, Cocoa), loaded once per
// test program through the catalogue:
//
//   Project (Mac OS X, x86_64, includes Foundation and AppKit)
//     class Counter
//       method reset                      method sum(a, b) As Integer
//       method describe As String         method run(items, other, total, frame, entry, color)
//       property title As String          property count As Integer
//       property items As NSMutableArray  classMethod shared As Counter
//       classMethod defaultFrame As NSRect
//       event Changed(value As Integer, reason As String named why)
//       object label (an NSTextField) with its handler "refresh"
//     class Shapes
//       class Circle: classMethod shared As Shapes.Circle
//
// "run" is the method whose body the tests translate; its parameters are the
// locals of the worked examples.

#include <filesystem>
#include <string>

#include "document/framework_catalogue.h"
#include "foundation/file_item.h"
#include "language_fixture.h"
#include "model/super_class_association.h"

namespace vorn_test {

// What the generator would declare for the fixture's class Counter, up to its
// implementation's first method.
inline constexpr const char* counterInterface = R"(#import <Foundation/Foundation.h>
#import <AppKit/AppKit.h>
@interface Counter : NSObject {
    NSString *title;
    int count;
    NSMutableArray *items;
}
@property (retain) NSString *title;
@property (assign) int count;
@property (retain) NSMutableArray *items;
+ (Counter *)shared;
+ (NSRect)defaultFrame;
- (id)constructor:(int)start;
- (id)automatic_assignIvarValues;
- (id)automatic_setupObjects;
- (void)reset;
- (int)sum:(int)a :(int)b;
- (NSString *)describe;
- (void)raiseEvent_Changed_Counter:(int)value why:(NSString *)reason;
@end
@implementation Counter
@synthesize title, count, items;
)";

inline std::filesystem::path shippedFrameworks()
{
    return std::filesystem::path(VORN_SOURCE_DIR) / "resources" / "frameworks";
}

// Loads the shipped frameworks into the catalogue the first time it is asked.
inline void loadShippedFrameworks()
{
    static const bool loaded = [] {
        VornDocCore::installFrameworkCatalogue();
        VornDocCore::loadFrameworks(vorn::FileItem(shippedFrameworks()), nullptr);
        return true;
    }();
    (void)loaded;
}

// The framework document whose root has that name, or nullptr.
inline VornDocCore::ElementPtr frameworkRoot(const std::string& name)
{
    for (const vorn::Variant& item : *VornDocCore::frameworks)
        if (auto document = item.as<VornDocCore::Document>())
            if (auto root = document->root(); root && root->name() == name) return root;
    return nullptr;
}

struct FixtureProject {
    std::shared_ptr<RecordingDocument> document = std::make_shared<RecordingDocument>();
    VornDocCore::ElementPtr root, counter, run, shapes, circle, label, refresh, changed;

    FixtureProject()
    {
        loadShippedFrameworks();
        root = element("Project", "Project");
        document->addChildElementPrimitive(root);
        root->architecturesForEditing()->append(vorn::Variant("x86_64"));
        root->platformsForEditing()->append(vorn::Variant("Mac OS X"));
        for (const char* name : {"Foundation", "AppKit"})
            if (auto framework = frameworkRoot(name))
                root->includedFrameworksForEditing()->append(framework->attributeValue("frameworkPath"));

        counter = addTo(root, "class", "Counter");
        member(counter, "method", "reset", "", "");
        member(counter, "method", "sum", "Integer", "a As Integer, b As Integer");
        member(counter, "method", "describe", "String", "");
        property(counter, "title", "String");
        property(counter, "count", "Integer");
        property(counter, "items", "NSMutableArray");
        member(counter, "classMethod", "shared", "Counter", "");
        member(counter, "classMethod", "defaultFrame", "NSRect", "");
        changed = member(counter, "event", "Changed", "", "value As Integer, reason As String named why");
        changed->setRole("definition");
        label = addTo(counter, "object", "label");
        label->addSuperClass(vorn::Variant(std::make_shared<VornDocCore::superClassAssociation>(
                                 vorn::Variant("NSTextField"), "weak")),
                             false);
        refresh = member(label, "event", "refresh", "", "");
        refresh->setRole("handler");
        run = member(counter, "method", "run", "",
                     "items As NSMutableArray, other As Counter, total As Integer, frame As NSRect, "
                     "entry As NSString, color As NSColor");

        shapes = addTo(root, "class", "Shapes");
        circle = addTo(shapes, "class", "Circle");
        member(circle, "classMethod", "shared", "Shapes.Circle", "");
    }

    VornDocCore::ElementPtr element(const std::string& type, const std::string& name)
    {
        auto e = document->newElement();
        e->setType(type);
        e->setName(name);
        return e;
    }

    VornDocCore::ElementPtr addTo(const VornDocCore::ElementPtr& parent, const std::string& type,
                                  const std::string& name)
    {
        auto e = element(type, name);
        parent->addChildElementPrimitive(e);
        return e;
    }

    // A child element holding one text value ("returnType", "dataType", "paramaters").
    void valueChild(const VornDocCore::ElementPtr& owner, const std::string& name, const std::string& text)
    {
        auto holder = addTo(owner, name, name);
        holder->value()->changeValuePrimitive(vorn::Variant(text));
    }

    VornDocCore::ElementPtr member(const VornDocCore::ElementPtr& owner, const std::string& type,
                                   const std::string& name, const std::string& returnType,
                                   const std::string& paramaters)
    {
        auto e = addTo(owner, type, name);
        valueChild(e, "returnType", returnType);
        if (!paramaters.empty()) valueChild(e, "paramaters", paramaters);
        return e;
    }

    VornDocCore::ElementPtr property(const VornDocCore::ElementPtr& owner, const std::string& name,
                                     const std::string& dataType)
    {
        auto e = addTo(owner, "property", name);
        e->setRole("definition");
        valueChild(e, "dataType", dataType);
        return e;
    }

    // The Objective-C text of a body of Counter.run, or of the label's handler.
    std::string translate(const std::string& text, bool inObject = false)
    {
        VornCodeCore::VornBasicCodeParser parser(inObject ? refresh : run, text, counter,
                                                 inObject ? label : nullptr, nullptr);
        return parser.retrieveBlock("method")->getObjC();
    }
};

// Translates a case's BASIC over a fresh fixture project and checks the exact text and
// postings.
inline void expectTranslation(const TranslationCase& c)
{
    FixtureProject project;
    if (c.withResult) project.run->elementByName("returnType")->value()->changeValuePrimitive(vorn::Variant("Integer"));
    EXPECT_EQ(visible(project.translate(c.basic, c.inObject)), visible(c.objC));
    EXPECT_EQ(project.document->postings, c.postings);
}

}  // namespace vorn_test
