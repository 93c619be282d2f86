#pragma once

// The corpus: small programs as users write them, each made through the API into a
// shared project. A program adds its classes and answers the class whose class method
// "main" runs it; what it prints with NSLog is compared with its expected lines.

#include <functional>
#include <string>
#include <vector>

#include "corpus_project.h"

namespace corpus {

struct Program {
    std::string name;
    std::function<ElementPtr(CorpusProject&)> build;
    std::string expected;  // the lines the program prints, each ended by "\n"
};

// The BASIC lines of a body, each ended by a carriage return as the code editor
// stores them.
inline std::string lines(std::initializer_list<const char*> text)
{
    std::string body;
    for (const char* line : text) body += std::string(line) + "\r";
    return body;
}

inline ElementPtr entry(CorpusProject& p, const std::string& name, std::initializer_list<const char*> body)
{
    ElementPtr c = p.cls(name, Variant("NSObject"));
    p.method(c, "main", "", "", lines(body), "classMethod");
    return c;
}

inline std::vector<Program> programs()
{
    std::vector<Program> all;

    // Objects made with new, with and without constructor arguments, kept in locals
    // whose names differ from their class's only in letter case.
    all.push_back({"Counters",
                   [](CorpusProject& p) {
                       ElementPtr counter = p.cls("Counter", Variant("NSObject"));
                       p.property(counter, "count", "Integer");
                       p.property(counter, "title", "String", "\"untitled\"");
                       p.method(counter, "constructor", "start As Integer", "Counter",
                                lines({"count = start", "return self"}));
                       p.method(counter, "bump", "", "Integer", lines({"count = count + 1", "return count"}));
                       p.method(counter, "add", "amount As Integer, times As Integer named by", "",
                                lines({"Dim i As Integer", "For i = 1 To times", "count = count + amount", "Next"}));
                       return entry(p, "CountersMain",
                                    {"Dim counter As Counter", "counter = new Counter(3)", "counter.bump",
                                     "NSLog(\"count %d\", counter.count)", "Dim other As Counter = new Counter",
                                     "other.count = 7", "other.add(2, by: 3)", "NSLog(\"other %d\", other.bump)",
                                     "NSLog(\"title %@\", other.title)", "other.title = \"named\"",
                                     "NSLog(\"title %@\", other.title)"});
                   },
                   "count 4\nother 14\ntitle untitled\ntitle named\n"});

    // Every loop form, over numbers and over lists, empty ones included.
    all.push_back({"Loops",
                   [](CorpusProject& p) {
                       return entry(
                           p, "LoopsMain",
                           {"Dim items As NSMutableArray = NSMutableArray.array", "Dim i As Integer",
                            "Dim total As Integer = 0", "For i = 0 To items.count - 1", "total = total + 1", "Next",
                            "NSLog(\"empty list: %d passes\", total)", "items.addObject(\"a\")",
                            "items.addObject(\"b\")", "items.addObject(\"c\")", "Dim joined As String = \"\"",
                            "For i = 0 To items.count - 1",
                            "joined = joined.stringByAppendingString(items.objectAtIndex(i))", "Next",
                            "NSLog(\"joined %@\", joined)", "total = 0", "For i = 1 To 10", "total = total + i",
                            "Next", "NSLog(\"sum %d\", total)", "Dim steps As String = \"\"",
                            "For i = 10 DownTo 1 Step 3",
                            "steps = steps.stringByAppendingFormat(\"%d \", i)", "Next",
                            "NSLog(\"down %@\", steps)", "For i = 0 While i < 3 With i = i + 1",
                            "total = total - 1", "Next", "NSLog(\"after while-for %d\", total)",
                            "While total > 40", "total = total - 5", "Wend", "NSLog(\"after while %d\", total)",
                            "Dim x As Double = 0.5", "For x = 0.5 To 2", "total = total + 1", "Next",
                            "NSLog(\"halves %d\", total)"});
                   },
                   "empty list: 0 passes\njoined abc\nsum 55\ndown 10 7 4 1 \nafter while-for 52\n"
                   "after while 37\nhalves 39\n"});

    // Every number type of the type table, spelled as users spell them.
    all.push_back({"Numbers",
                   [](CorpusProject& p) {
                       ElementPtr c = entry(p, "NumbersMain",
                                            {"Dim d As Double = 2.5", "Dim s As Single = 1.5",
                                             "Dim w As Int16 = 300", "Dim n As Int32 = 70000", "Dim e As Int8 = 100",
                                             "Dim b As Byte = 200", "Dim m As Currency = 19.99",
                                             "Dim f As Float = 0.25", "Dim u As Unsigned = 4",
                                             "Dim c As Char = 65", "Dim k As Integer = 7", "Dim ok As Boolean = true",
                                             "Dim boxed As NSNumber = NSNumber.numberWithInt(k)",
                                             "NSLog(\"%.2f %.2f %d %d %d %d\", d * 2, s + f, w, n, e, b)",
                                             "NSLog(\"%.2f %u %c %d\", m, u, c, boxed.intValue + 1)",
                                             "If ok And Not k > 10 Then", "NSLog(\"ok\")", "End If",
                                             "NSLog(\"half %.1f\", half(k))"});
                       p.method(c, "half", "value As Integer", "Double", lines({"return value / 2.0"}), "classMethod");
                       return c;
                   },
                   "5.00 1.75 300 70000 100 200\n19.99 4 A 8\nok\nhalf 3.5\n"});

    // Strings built from literals, formats, ranges and the methods of NSString.
    all.push_back({"Strings",
                   [](CorpusProject& p) {
                       return entry(p, "StringsMain",
                                    {"Dim n As Integer = 42",
                                     "Dim s As String = NSString.stringWithFormat(\"n=%d, twice=%d\", n, n * 2)",
                                     "NSLog(\"%@\", s)", "Dim quoted As String = \"say \"\"hi\"\" to C:\\temp\"",
                                     "NSLog(\"%@\", quoted)", "NSLog(\"length %d\", quoted.length)",
                                     "Dim at As Integer = s.rangeOfString(\"twice\").location",
                                     "NSLog(\"twice at %d\", at)",
                                     "Dim built As NSMutableString = NSMutableString.stringWithString(\"a\")",
                                     "built.appendString(\"b\")", "built.appendFormat(\"%d\", 3)",
                                     "NSLog(\"%@ %@\", built, built.uppercaseString)",
                                     "If s.hasPrefix(\"n=\") Then", "NSLog(\"prefix\")", "End If",
                                     "Dim parts As NSArray = \"x,y,z\".componentsSeparatedByString(\",\")",
                                     "NSLog(\"%d parts, last %@\", parts.count, parts.lastObject)"});
                   },
                   "n=42, twice=84\nsay \"hi\" to C:\\temp\nlength 19\ntwice at 6\nab3 AB3\nprefix\n"
                   "3 parts, last z\n"});

    // Arrays, dictionaries and numbers of Foundation, and a list made with new.
    all.push_back({"Collections",
                   [](CorpusProject& p) {
                       return entry(p, "CollectionsMain",
                                    {"Dim list As NSMutableArray", "list = new NSMutableArray",
                                     "list.addObject(NSNumber.numberWithInt(3))",
                                     "list.addObject(NSNumber.numberWithInt(4))",
                                     "Dim table As NSMutableDictionary = NSMutableDictionary.dictionary",
                                     "table.setObject(\"one\", forKey: \"1\")", "table.setObject(list, forKey: \"list\")",
                                     "NSLog(\"%@ %d\", table.objectForKey(\"1\"), table.count)",
                                     "Dim sum As Integer = 0", "Dim i As Integer", "For i = 0 To list.count - 1",
                                     "sum = sum + list.objectAtIndex(i).intValue", "Next", "NSLog(\"sum %d\", sum)",
                                     "Dim sorted As NSArray = NSArray.arrayWithObjects(\"b\", \"a\", nil)",
                                     "NSLog(\"%@\", sorted.componentsJoinedByString(\"-\"))"});
                   },
                   "one 2\nsum 7\nb-a\n"});

    // Properties read and written from the code of the objects a class owns, siblings
    // named directly, and an action run by a click.
    all.push_back({"Objects",
                   [](CorpusProject& p) {
                       ElementPtr panel = p.cls("Panel", Variant("NSObject"));
                       p.property(panel, "count", "Integer");
                       p.property(panel, "title", "String", "\"new\"");
                       p.object(panel, "label", Variant("NSTextField"));
                       ElementPtr button = p.object(panel, "button", Variant("NSButton"));
                       p.method(button, "pressed", "", "",
                                lines({"count = count + 1", "title = \"pressed\"", "label.setStringValue(title)",
                                       "self.label.setIntValue(count)", "me.setTitle(\"again\")"}),
                                "action");
                       p.method(panel, "describe", "", "String",
                                lines({"return NSString.stringWithFormat(\"%@ %d %@ %@\", title, count, "
                                       "label.stringValue, button.title)"}));
                       return entry(p, "ObjectsMain",
                                    {"Dim panel As Panel = new Panel", "NSLog(\"%@\", panel.describe)",
                                     "panel.button.pressed", "panel.button.performClick(nil)",
                                     "NSLog(\"%@\", panel.describe)"});
                   },
                   "new 0  Button\npressed 2 2 again\n"});

    // Events defined in a class, raised by it and handled in a subclass; overrides that
    // call the superclass; a class below the handler that inherits it unchanged.
    all.push_back({"Events",
                   [](CorpusProject& p) {
                       ElementPtr announcer = p.cls("Announcer", Variant("NSObject"));
                       ElementPtr changed = p.event(announcer, "Changed", "value As Integer, why As String", "");
                       ElementPtr asked = p.event(announcer, "Asked", "", "Integer");
                       p.method(announcer, "fire", "v As Integer", "",
                                lines({"RaiseEvent Changed(v, \"fired\")", "NSLog(\"asked %d\", RaiseEvent Asked)"}));
                       ElementPtr greeting = p.method(announcer, "greeting", "", "String", lines({"return \"hello\""}));
                       ElementPtr scaled = p.method(announcer, "scaled", "x As Integer, factor As Integer named by",
                                                    "Integer", lines({"return x * factor"}));
                       ElementPtr listener = p.cls("Listener", Variant(announcer));
                       p.handler(listener, changed, lines({"NSLog(\"changed to %d, %@\", value, why)"}));
                       p.handler(listener, asked, lines({"return 42"}));
                       p.handler(listener, greeting,
                                 lines({"return super.greeting.stringByAppendingString(\" world\")"}));
                       p.handler(listener, scaled, lines({"return super.scaled(x, by: factor) + 1"}));
                       ElementPtr quiet = p.cls("Quiet", Variant(listener));
                       p.handler(quiet, changed, "");
                       p.handler(quiet, greeting, "");
                       return entry(p, "EventsMain",
                                    {"Dim l As Listener = new Listener", "l.fire(5)", "NSLog(\"%@\", l.greeting)",
                                     "NSLog(\"%d\", l.scaled(3, by: 4))", "Dim q As Quiet = new Quiet", "q.fire(6)",
                                     "NSLog(\"%@\", q.greeting)", "Dim a As Announcer = new Announcer", "a.fire(7)",
                                     "NSLog(\"done\")"});
                   },
                   "changed to 5, fired\nasked 42\nhello world\n13\nchanged to 6, fired\nasked 42\nhello world\n"
                   "asked 0\ndone\n"});

    // The application, a window with a button in its content view, and a frame read
    // field by field.
    all.push_back({"Windows",
                   [](CorpusProject& p) {
                       return entry(
                           p, "WindowsMain",
                           {"Dim app As NSApplication = NSApplication.sharedApplication",
                            "Dim w As NSWindow = new NSWindow(initWithContentRect: NSMakeRect(0, 0, 200, 100), "
                            "styleMask: 1, backing: 2, defer: true)",
                            "w.setTitle(\"Corpus\")", "Dim b As NSButton = new NSButton", "b.setTitle(\"Press\")",
                            "w.contentView.addSubview(b)", "Dim f As NSRect = w.frame",
                            "NSLog(\"%@ %@ %d\", w.title, b.title, w.contentView.subviews.count)",
                            "If app <> nil And w.frame.size.width >= 200 Then", "NSLog(\"sized\")", "End If"});
                   },
                   "Corpus Press 1\nsized\n"});

    // The remaining statement and expression forms: static locals, comparisons of every
    // kind, Or and Not, isa, selectors, structure lists, parameters passed by
    // reference, counting down with a negative step, comments and nested blocks.
    all.push_back({"Forms",
                   [](CorpusProject& p) {
                       ElementPtr c = entry(
                           p, "FormsMain",
                           {"// every form once", "Dim i As Integer", "Dim hits As Integer = 0",
                            "For i = 1 To 3", "hits = hits + tick", "Next", "NSLog(\"ticks %d\", hits)",
                            "Dim text As NSString = \"abc\"", "If text isa NSString And Not (text isa NSArray) Then",
                            "NSLog(\"isa\")", "End If",
                            "If 1 <> 2 Or 1 == 2 Then", "If 2 >= 2 And 2 <= 3 And 3 > 2 And 2 < 3 Then",
                            "NSLog(\"compared\")", "End If", "End If",
                            "If text.respondsToSelector(@selector(length)) Then", "NSLog(\"selector\")", "End If",
                            "Dim r As NSRect = NSRect{1, 2, 30, 40}", "grow(r, 5)",
                            "NSLog(\"%.0f %.0f %.0f\", r.origin.x, r.size.width, NSMakeRect(0, 0, 7, 8).size.height)",
                            "Dim down As String = \"\"", "For i = 6 To 0 Step -3",
                            "down = down.stringByAppendingFormat(\"%d;\", i)", "Next", "For i = 2 DownTo 1",
                            "down = down.stringByAppendingFormat(\"%d,\", i) // trailing comment", "Next",
                            "NSLog(\"%@\", down)", "Dim flag As Boolean = false", "If Not flag Then",
                            "flag = true", "ElseIf flag Then", "flag = false", "End If",
                            "NSLog(\"flag %d, %d\", flag, (2 + 3) * 4)"});
                       p.method(c, "tick", "", "Integer",
                                lines({"Static calls As Integer", "calls = calls + 1", "return calls"}),
                                "classMethod");
                       p.method(c, "grow", "r AsRef NSRect, by As Integer", "",
                                lines({"r.size.width = r.size.width + by", "r.origin.x = r.origin.x - by"}),
                                "classMethod");
                       return c;
                   },
                   "ticks 6\nisa\ncompared\nselector\n-4 35 8\n6;3;0;2,1,\nflag 1, 20\n"});

    return all;
}

}  // namespace corpus
