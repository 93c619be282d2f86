/*
 * Fills three tables of cases for a BASIC dialect that sends messages to Objective-C objects:
 * programs that must print given text, programs that also draw warnings, and programs that must be
 * refused. A case carries a callable instead of a finished project, so making a table touches no
 * project; the classes appear when the callable is run with one. The callable returns the class
 * element whose class method is started. The three public functions append their own cases first
 * and then call a helper at the end of the file for the arithmetic and dialect cases. The cases
 * may meet in one project, so class names must stay distinct between them, which is why they carry
 * prefixes.
 */
#pragma once

// The corpus: small programs as users write them, each made through the API into a
// shared project. A program adds its classes and answers the class whose class method
// "main" runs it; what it prints with NSLog is compared with its expected lines.

#include <functional>
#include <string>
#include <vector>

#include "corpus_project.h"

namespace corpus {

// An aggregate, so the tables can write a case as a braced list in the order name, recipe,
// expected text. Reordering the members would break or silently misread those lists.
struct Program {
    // Names the case itself and not a class: the case "Counters", for example, runs the class
    // "CountersMain".
    std::string name;
    // Runs after the table has been returned, so a recipe must own what it captures. Its result is
    // the class that holds "main", and not a helper class made along the way.
    std::function<ElementPtr(CorpusProject&)> build;
    // Trailing spaces belong to the text. A loop that appends "%d " on each pass leaves one before
    // the line end, as in "down 9 6 3 0 \n", and trimming it here would change what is compared.
    std::string expected;  // the lines the program prints, each ended by "\n"
};

// The BASIC lines of a body, each ended by a carriage return as the code editor
// stores them.
inline std::string lines(std::initializer_list<const char*> text)
{
    // An empty list leaves this empty, which gives a method without lines.
    std::string body;
    // The last line gets its return too, so {"a", "b"} becomes "a\rb\r". An empty string in the
    // list still makes a line, and so counts in the line numbers that warnings and refusals give.
    for (const char* line : text) body += std::string(line) + "\r";
    return body;
}

// Makes a class under NSObject whose class method "main" takes no arguments and declares no return
// type, and returns the class so that the caller can add helper methods next to "main". A case
// whose "main" needs a return type, or whose text is put together in a loop, has to make its class
// by hand, as "BareReturnWithResult" and "NamesTheCompilerClaims" do.
inline ElementPtr entry(CorpusProject& p, const std::string& name, std::initializer_list<const char*> body)
{
    ElementPtr c = p.cls(name, Variant("NSObject"));
    // After the name come the parameter list, the return type, the body and the kind. Calls that
    // leave the kind out make a method of the class's objects; "classMethod" makes one that the
    // class itself answers, which "main" needs because no object exists when the program starts.
    p.method(c, "main", "", "", lines(body), "classMethod");
    return c;
}

// The programs of division, characters, loops that nest and the habits of other BASICs,
// defined at the end of this file.
struct Warned;
// The vectors' element types may still be incomplete here, because the functions below take them
// by reference and are just declared. Their definitions must stay after the full structs, since
// push_back needs the complete types.
struct Refused;
// Declared ahead because programs(), warnedPrograms() and refusedPrograms() call these helpers
// before the place where they are defined.
inline void addArithmeticAndHabitPrograms(std::vector<Program>& all);
inline void addArithmeticAndHabitWarnings(std::vector<Warned>& all);
inline void addArithmeticAndHabitRefusals(std::vector<Refused>& all);

// Makes a new vector on each call and returns it by value, so a caller may filter or reorder its
// copy freely. The order is the order of the push_back calls, with the helper's cases last.
inline std::vector<Program> programs()
{
    std::vector<Program> all;

    // -- Messages through objects of no known class, Self in class methods, properties
    // and counts given as arguments.

    // Shapes of three classes summed through an id and through their superclass: every
    // class declares the message alike (the square's override takes its superclass's
    // head), so whichever object it reaches answers a Double.
    all.push_back({"ShapesSummedThroughAnId",
                   [](CorpusProject& p) {
                       // The base class supplies the head, a Double without arguments, that makes
                       // the message one and the same for the whole family. Its own answer of 0 is
                       // not part of the sum, since both objects in the list override it.
                       ElementPtr shape = p.cls("TileShape", Variant("NSObject"));
                       p.method(shape, "tileArea", "", "Double", lines({"Return 0"}));
                       // The superclass is given as the element just made, where a framework class
                       // is given by its name as text.
                       ElementPtr square = p.cls("TileSquare", Variant(shape));
                       p.property(square, "side", "Double", "3");
                       // The return type is left empty on purpose: it has to come from the
                       // superclass's "tileArea". If it were taken as no return type, the Return
                       // with a value would be refused.
                       p.method(square, "tileArea", "", "", lines({"Return side * side"}));
                       ElementPtr circle = p.cls("TileCircle", Variant(shape));
                       p.property(circle, "radius", "Double", "1.5");
                       p.method(circle, "tileArea", "", "Double", lines({"Return 3 * radius * radius"}));
                       // The square answers 3 * 3 = 9 and the circle 3 * 1.5 * 1.5 = 6.75, so the
                       // sum is 15.75. The circle was added last, and reading it through a local
                       // of the superclass still reaches its own override, which prints 6.75 and
                       // not the base's 0.
                       return entry(p, "ShapesSummedMain",
                                    {"Dim shapes As NSMutableArray = NSMutableArray.array",
                                     "shapes.addObject(new TileSquare)", "shapes.addObject(new TileCircle)",
                                     "Dim total As Double = 0", "Dim i As Integer", "For i = 0 To shapes.count - 1",
                                     "Dim s As id = shapes.objectAtIndex(i)", "total = total + s.tileArea", "Next",
                                     "Dim last As TileShape = shapes.lastObject",
                                     "NSLog(\"%.2f of %d shapes, the last %.2f\", total, shapes.count, last.tileArea)"});
                   },
                   "15.75 of 2 shapes, the last 6.75\n"});

    // In a class method Self and Me are the class: a class method calls itself and
    // another through them.
    all.push_back({"SelfInAClassMethod",
                   [](CorpusProject& p) {
                       // "main" is stored before the methods it names exist, so a body's names
                       // have to be looked up after the whole class is made. The first sum is 4 +
                       // 5 + 6 = 15; the second starts at index 2, gives 6, and is doubled to 12.
                       ElementPtr c = entry(p, "SelfInAClassMethodMain",
                                            {"Dim values As NSMutableArray = NSMutableArray.array",
                                             "values.addObject(NSNumber.numberWithInt(4))",
                                             "values.addObject(NSNumber.numberWithInt(5))",
                                             "values.addObject(NSNumber.numberWithInt(6))",
                                             "NSLog(\"%d %d\", Self.sumFrom(values, 0), Me.twice(Self.sumFrom(values, 2)))"});
                       // Calls itself with the next index and adds on the way back. The test for
                       // the end comes first: with three values, index 3 answers 0 and is not used
                       // to read the list, so an empty list gives 0 as well.
                       p.method(c, "sumFrom", "values As NSMutableArray, p As Integer", "Integer",
                                lines({"If p >= values.count Then", "Return 0", "End If",
                                       "Return values.objectAtIndex(p).intValue + Self.sumFrom(values, p + 1)"}),
                                "classMethod");
                       // Reaches "plus" through Me, so the class is found again from a class
                       // method that was itself called through Me.
                       p.method(c, "twice", "n As Integer", "Integer", lines({"Return Me.plus(n, n)"}), "classMethod");
                       p.method(c, "plus", "a As Integer, b As Integer", "Integer", lines({"Return a + b"}),
                                "classMethod");
                       return c;
                   },
                   "15 12\n"});

    // A property is read without arguments; a method of the class takes its own.
    all.push_back({"PropertiesReadAndMethodsGiven",
                   [](CorpusProject& p) {
                       // The value and the method begin with the same word, so the case also shows
                       // that "balance" and "balanceIn" are kept apart.
                       ElementPtr box = p.cls("SavingsBox", Variant("NSObject"));
                       p.property(box, "balance", "Double", "100.5");
                       // Reads the property by its bare name inside its own class. For 2026 it
                       // adds (2026 - 2024) * 10 = 20 to 100.5, which gives the 120.5 expected.
                       p.method(box, "balanceIn", "year As Integer", "Double",
                                lines({"Return balance + (year - 2024) * 10"}));
                       return entry(p, "PropertiesReadMain",
                                    {"Dim box As SavingsBox = new SavingsBox",
                                     "NSLog(\"%.1f then %.1f\", box.balance, box.balanceIn(2026))"});
                   },
                   "100.5 then 120.5\n"});

    // Counts and lengths are Integers as arguments too: "%d" prints them, in a format of
    // NSLog or of a text, and a method taking an Integer takes them; a format that asks
    // for the frameworks' own width ("%lu") gets it.
    all.push_back({"CountsGivenAsArguments",
                   [](CorpusProject& p) {
                       // The second count is wrapped in parentheses, which must not change how it
                       // is passed. The text grows in two steps: "2-5" from the format, then " 2"
                       // from half of 5. The same list count is finally printed with "%lu", so one
                       // value is needed at two widths in one program.
                       ElementPtr c = entry(p, "CountsGivenMain",
                                            {"Dim list As NSMutableArray = NSMutableArray.array",
                                             "list.addObject(\"a\")", "list.addObject(\"b\")",
                                             "Dim word As String = \"three\"",
                                             "NSLog(\"%d items, %d letters\", list.count, (word.length))",
                                             "Dim said As String = NSString.stringWithFormat(\"%d-%d\", list.count, word.length)",
                                             "said = said.stringByAppendingFormat(\" %d\", half(word.length))",
                                             "NSLog(\"%@, %lu\", said, list.count)"});
                       // Both operands are Integers, so half of 5 is 2 and the fraction is
                       // dropped.
                       p.method(c, "half", "n As Integer", "Integer", lines({"Return n / 2"}), "classMethod");
                       return c;
                   },
                   "2 items, 5 letters\n2-5 2, 2\n"});

    // A listener kept in a property typed id is told of each step and asked a question:
    // a dot after the property sends the message with its arguments, as after a local.
    all.push_back({"ListenerInAPropertyTypedId",
                   [](CorpusProject& p) {
                       // A class of the project that shares no declared superclass with the
                       // downloader beyond NSObject, so the messages can be found through the id
                       // alone.
                       ElementPtr watcher = p.cls("ProgressWatcher", Variant("NSObject"));
                       p.method(watcher, "progressed", "percent As Integer", "",
                                lines({"NSLog(\"progress %d\", percent)"}));
                       // Answers True so that the caller's If can print "told"; a lost or wrongly
                       // typed answer would drop that line.
                       p.method(watcher, "finished", "name As String", "Boolean",
                                lines({"NSLog(\"finished %@\", name)", "Return True"}));
                       ElementPtr download = p.cls("ChunkedDownload", Variant("NSObject"));
                       // Without a starting value the property holds nil, so "main" has to set it
                       // before "fetch" for the progress lines to appear.
                       p.property(download, "listener", "id");
                       p.property(download, "chunks", "Integer", "4");
                       // Multiplying before dividing matters in Integers: 1 * 100 / 4 is 25, while
                       // 1 / 4 * 100 would be 0. The loop includes its end value, so four chunks
                       // give 25, 50, 75 and 100.
                       p.method(download, "fetch", "name As String", "",
                                lines({"Dim i As Integer", "For i = 1 To chunks", "listener.progressed(i * 100 / chunks)",
                                       "Next", "If listener.finished(name) Then", "NSLog(\"told\")", "End If"}));
                       return entry(p, "ListenerMain",
                                    {"Dim d As ChunkedDownload = new ChunkedDownload",
                                     "d.listener = new ProgressWatcher", "d.fetch(\"report.pdf\")"});
                   },
                   "progress 25\nprogress 50\nprogress 75\nprogress 100\nfinished report.pdf\ntold\n"});

    // Numbers kept as NSNumber properties are read by their own class's methods through
    // their messages.
    all.push_back({"NumberPropertiesReadInTheirOwnClass",
                   [](CorpusProject& p) {
                       // The two numbers are objects, so they cannot be multiplied directly; each
                       // has to be asked for its plain value first.
                       ElementPtr stock = p.cls("StockLine", Variant("NSObject"));
                       p.property(stock, "amount", "NSNumber");
                       p.property(stock, "price", "NSNumber");
                       // Mixes an Integer and a Double: 3 * 2.5 is 7.5, and the product stays a
                       // Double up to the "%.2f" that prints 7.50.
                       p.method(stock, "worth", "", "Double", lines({"Return amount.intValue * price.doubleValue"}));
                       // Unwraps, adds and wraps again, so the caller receives an NSNumber and
                       // sends it "intValue" to print 3 + 4 = 7.
                       p.method(stock, "withExtra", "extra As Integer", "NSNumber",
                                lines({"Return NSNumber.numberWithInt(amount.intValue + extra)"}));
                       return entry(p, "NumberPropertiesMain",
                                    {"Dim line As StockLine = new StockLine",
                                     "line.amount = NSNumber.numberWithInt(3)",
                                     "line.price = NSNumber.numberWithDouble(2.5)",
                                     "NSLog(\"%.2f %d\", line.worth, line.withExtra(4).intValue)"});
                   },
                   "7.50 7\n"});

    // Events kept in a list of one class of the project, whose "year" a framework class
    // declares too: the item is kept in a local of the project's class, and negative
    // years stay negative.
    all.push_back({"EarliestEventThroughALocalOfItsClass",
                   [](CorpusProject& p) {
                       // The property name is the point of the case: "year" is also declared by
                       // the frameworks. The typed locals in "main" settle which declaration is
                       // meant, while "MessageAFrameworkAlsoDeclaresThroughAListItem" reads the
                       // item directly and is refused.
                       ElementPtr event = p.cls("HistoricEvent", Variant("NSObject"));
                       p.property(event, "title", "String");
                       p.property(event, "year", "Integer");
                       // Run by "new" with arguments. It must return self, because its answer is
                       // what the expression "new HistoricEvent(...)" gives to the list.
                       p.method(event, "constructor", "t As String, y As Integer", "HistoricEvent",
                                lines({"title = t", "year = y", "Return self"}));
                       // The first event is the starting value, so the loop begins at 1. 1215
                       // gives way to -2560, and 1969 is not smaller than that. A year that lost
                       // its sign on the way would leave 1215 as the earliest.
                       return entry(p, "EarliestEventMain",
                                    {"Dim events As NSMutableArray = NSMutableArray.array",
                                     "events.addObject(new HistoricEvent(\"Magna Carta\", 1215))",
                                     "events.addObject(new HistoricEvent(\"Great Pyramid\", -2560))",
                                     "events.addObject(new HistoricEvent(\"Moon landing\", 1969))",
                                     "Dim earliest As HistoricEvent = events.objectAtIndex(0)", "Dim i As Integer",
                                     "For i = 1 To events.count - 1",
                                     "Dim item As HistoricEvent = events.objectAtIndex(i)",
                                     "If item.year < earliest.year Then", "earliest = item", "End If", "Next",
                                     "NSLog(\"%@ (%d)\", earliest.title, earliest.year)"});
                   },
                   "Great Pyramid (-2560)\n"});

    // Values read through an id wherever it comes from (an element of a list, a local,
    // a framework's answer typed id): the pupil's name answers a text as NSTimeZone's
    // does, and no framework declares score, so each is read as the pupil declares it.
    all.push_back({"ValuesReadThroughAnIdWhereverItComesFrom",
                   [](CorpusProject& p) {
                       // The two properties take different routes to being unambiguous: the text
                       // type agrees with the frameworks' "name", and "score" has no rival
                       // declaration there.
                       ElementPtr pupil = p.cls("GradedPupil", Variant("NSObject"));
                       p.property(pupil, "name", "String");
                       p.property(pupil, "score", "Integer");
                       // Neighbouring C++ literals without a comma between them are joined, so
                       // "graded" and "object: a)" form one BASIC line. A comma added there would
                       // split the statement in two and shift the lines after it. The pupils are
                       // read straight from the list, through a notification's object and through
                       // a local, giving 91 for the first and 78 for the last.
                       return entry(p, "ReadThroughAnIdMain",
                                    {"Dim list As NSMutableArray = NSMutableArray.array",
                                     "Dim a As GradedPupil = new GradedPupil", "a.name = \"Ada\"", "a.score = 91",
                                     "list.addObject(a)", "Dim b As GradedPupil = new GradedPupil", "b.name = \"Ben\"",
                                     "b.score = 78", "list.addObject(b)", "Dim last As id = list.lastObject",
                                     "Dim note As NSNotification = NSNotification.notificationWithName(\"graded\", "
                                     "object: a)",
                                     "NSLog(\"%@ %d, %@ %d\", list.objectAtIndex(0).name, note.object.score, last.name, "
                                     "last.score)"});
                   },
                   "Ada 91, Ben 78\n"});

    // A count given to a C function is given at the width the function takes: a place
    // that is not found stays NSNotFound in the range made of it.
    all.push_back({"CountsGivenToCFunctions",
                   [](CorpusProject& p) {
                       // NSNotFound is a very large value at the frameworks' width. Passed through
                       // a narrower Integer it would change, and the comparison with r.location
                       // would fail, so "no zebra" would not print. The second range starts at 6
                       // and has 11 - 6 = 5 characters, which is "world".
                       return entry(p, "CountsToCFunctionsMain",
                                    {"Dim words As NSMutableArray = NSMutableArray.array", "words.addObject(\"ant\")",
                                     "words.addObject(\"bee\")", "Dim s As String = \"hello world\"",
                                     "Dim r As NSRange = NSMakeRange(words.indexOfObject(\"zebra\"), 1)",
                                     "If r.location = NSNotFound Then", "NSLog(\"no zebra\")", "End If",
                                     "r = NSMakeRange(6, s.length - 6)", "NSLog(\"%@\", s.substringWithRange(r))",
                                     "NSLog(\"%lu words, %d letters\", words.count, s.length)"});
                   },
                   "no zebra\nworld\n2 words, 11 letters\n"});

    // The number a text begins with, and a button's tag, printed with "%d": whole
    // numbers the frameworks answer at their own width are given as the int it asks for.
    all.push_back({"FrameworkWholeNumbersPrintedWithD",
                   [](CorpusProject& p) {
                       // "integerValue" skips the leading spaces and stops at the first character
                       // that is no digit, so the text gives 42. Two wide values follow one
                       // another in one format; if the first were passed at the wrong width, the
                       // tag after it could be read wrongly.
                       return entry(p, "WholeNumbersWithDMain",
                                    {"Dim b As NSButton = new NSButton", "b.setTag(7)",
                                     "NSLog(\"%d apples, tag %d\", \"  42 apples\".integerValue, b.tag)"});
                   },
                   "42 apples, tag 7\n"});

    // A note saved in the temporary folder and read back: the Foundation functions that
    // name folders answer texts that take messages, and nil given for an "error:" says
    // that no error is wanted back.
    all.push_back({"NoteSavedAndReadBackWithoutErrors",
                   [](CorpusProject& p) {
                       // The reading depends on the writing: if the file cannot be written, the
                       // "read back" line is missing and the case fails. The file is removed
                       // before the check, so "kept" prints 0 and no note is left behind. The home
                       // folder differs between machines, so just the last part of the path made
                       // from it is printed.
                       return entry(p, "NoteSavedMain",
                                    {"Dim folder As String = NSTemporaryDirectory()",
                                     "Dim path As String = folder.stringByAppendingPathComponent(\"vorn-corpus-note.txt\")",
                                     "Dim note As String = \"milk, eggs\"",
                                     "If note.writeToFile(path, atomically: True, encoding: NSUTF8StringEncoding, error: nil) Then",
                                     "Dim back As String = NSString.stringWithContentsOfFile(path, encoding: NSUTF8StringEncoding, error: nil)",
                                     "NSLog(\"read back: %@\", back)", "End If",
                                     "Dim files As NSFileManager = NSFileManager.defaultManager",
                                     "files.removeItemAtPath(path, error: nil)",
                                     "NSLog(\"kept: %d\", files.fileExistsAtPath(path))",
                                     "NSLog(\"%@\", NSHomeDirectory().stringByAppendingPathComponent(\"notes\").lastPathComponent)"});
                   },
                   "read back: milk, eggs\nkept: 0\nnotes\n"});

    // -- (end of this block)

    // Keywords in any letter case: a method that adds to what its superclass's method
    // answers, written with a capital "Super".
    all.push_back({"SuperInCapitals",
                   [](CorpusProject& p) {
                       // Both classes answer the same message, and one object of each is asked, so
                       // that an override that leaked into the superclass would show as a wrong
                       // second number.
                       ElementPtr worker = p.cls("Worker", Variant("NSObject"));
                       p.method(worker, "pay", "", "Integer", lines({"Return 100"}));
                       ElementPtr manager = p.cls("Manager", Variant(worker));
                       p.property(manager, "bonus", "Integer", "25");
                       // The superclass's answer is an Integer used directly in a sum: 100 + 25 =
                       // 125. The plain worker still answers 100.
                       p.method(manager, "pay", "", "Integer", lines({"Return Super.pay + bonus"}));
                       return entry(p, "SuperInCapitalsMain",
                                    {"Dim m As Manager = new Manager", "Dim w As Worker = new Worker",
                                     "NSLog(\"pay %d and %d\", m.pay, w.pay)"});
                   },
                   "pay 125 and 100\n"});

    // A step held in a variable, counting down and then up: the loop takes its direction
    // from the step's value.
    all.push_back({"StepFromAVariable",
                   [](CorpusProject& p) {
                       // The line "Step stride" does not show its direction, so the test for the
                       // end has to depend on the value at run time. From 9 by -3 the passes are
                       // 9, 6, 3 and 0, with the end value included; from 0 by 4 they are 0, 4 and
                       // 8, since 12 lies past 9. A loop fixed to counting up would make no pass
                       // in the first case.
                       return entry(p, "StepFromAVariableMain",
                                    {"Dim stride As Integer = -3", "Dim i As Integer", "Dim steps As String = \"\"",
                                     "For i = 9 To 0 Step stride",
                                     "steps = steps.stringByAppendingFormat(\"%d \", i)", "Next",
                                     "NSLog(\"down %@\", steps)", "stride = 4", "steps = \"\"",
                                     "For i = 0 To 9 Step stride",
                                     "steps = steps.stringByAppendingFormat(\"%d \", i)", "Next",
                                     "NSLog(\"up %@\", steps)"});
                   },
                   "down 9 6 3 0 \nup 0 4 8 \n"});

    // Objects made with new, with and without constructor arguments, kept in locals
    // whose names differ from their class's only in letter case.
    all.push_back({"Counters",
                   [](CorpusProject& p) {
                       // The local in "main" is called "counter" and the class "Counter", so names
                       // have to be matched with their letter case for the two to stay apart.
                       ElementPtr counter = p.cls("Counter", Variant("NSObject"));
                       p.property(counter, "count", "Integer");
                       // The starting value is BASIC source, which is why the text carries its own
                       // inner quotes. Without them "untitled" would be read as a name.
                       p.property(counter, "title", "String", "\"untitled\"");
                       // "new Counter(3)" passes through here, while "new Counter" does not and
                       // leaves the count at zero with the title from the property's starting
                       // value.
                       p.method(counter, "constructor", "start As Integer", "Counter",
                                lines({"count = start", "return self"}));
                       // Used both as a line of its own, where the answer is dropped, and as a
                       // value inside NSLog.
                       p.method(counter, "bump", "", "Integer", lines({"count = count + 1", "return count"}));
                       // "named by" gives the second parameter a label for callers, who write "by:
                       // 3", while the body goes on using "times".
                       p.method(counter, "add", "amount As Integer, times As Integer named by", "",
                                lines({"Dim i As Integer", "For i = 1 To times", "count = count + amount", "Next"}));
                       // The first object starts at 3 and is bumped to 4. The second is set to 7,
                       // gains 2 three times to reach 13, and its bump answers 14. The title is
                       // printed before and after it is assigned, to show both the starting value
                       // and the write.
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
                       // An empty list loops from 0 to -1 and makes no pass. Then 1 to 10 sums to
                       // 55; DownTo with a positive step of 3 gives 10 7 4 1; the While form of
                       // For takes 1 away three times, leaving 52; and While goes 52, 47, 42, 37.
                       // The last loop counts with a Double: 0.5 and 1.5 lie within 2 and 2.5 does
                       // not, so two passes give 39.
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
                       // The values probe the edges of their types: 200 fits a Byte without a sign
                       // but not a signed one, and 70000 does not fit an Int16. "Not k > 10" has
                       // to negate the whole comparison: with k = 7, negating k first would give 0
                       // > 10, which is false, and "ok" would not print. The Char 65 prints as A
                       // through "%c".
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
                       // The 2.0 makes the division one of Doubles, so 7 gives 3.5; dividing by 2
                       // would give 3.
                       p.method(c, "half", "value As Integer", "Double", lines({"return value / 2.0"}), "classMethod");
                       return c;
                   },
                   "5.00 1.75 300 70000 100 200\n19.99 4 A 8\nok\nhalf 3.5\n"});

    // Strings built from literals, formats, ranges and the methods of NSString.
    all.push_back({"Strings",
                   [](CorpusProject& p) {
                       // Inside a BASIC text a doubled quote stands for one quote, and a backslash
                       // is an ordinary character, so "C:\temp" holds no tab. The quoted text has
                       // 19 characters: 4 for "say ", 4 for the quoted "hi", 4 for " to " and 7
                       // for the path. In "n=42, twice=84" the word "twice" begins at 6, counted
                       // from 0.
                       return entry(p, "StringsMain",
                                    {"Dim n As Integer = 42",
                                     "Dim s As String = NSString.stringWithFormat(\"n=%d, twice=%d\", n, n * 2)",
                                     "NSLog(\"%@\", s)", "Dim quoted As String = \"say \"\"hi\"\" to C:\\temp\"",
                                     "NSLog(\"%@\", quoted)", "NSLog(\"length %lu\", quoted.length)",
                                     "Dim at As Integer = s.rangeOfString(\"twice\").location",
                                     "NSLog(\"twice at %d\", at)",
                                     "Dim built As NSMutableString = NSMutableString.stringWithString(\"a\")",
                                     "built.appendString(\"b\")", "built.appendFormat(\"%d\", 3)",
                                     "NSLog(\"%@ %@\", built, built.uppercaseString)",
                                     "If s.hasPrefix(\"n=\") Then", "NSLog(\"prefix\")", "End If",
                                     "Dim parts As NSArray = \"x,y,z\".componentsSeparatedByString(\",\")",
                                     "NSLog(\"%lu parts, last %@\", parts.count, parts.lastObject)"});
                   },
                   "n=42, twice=84\nsay \"hi\" to C:\\temp\nlength 19\ntwice at 6\nab3 AB3\nprefix\n"
                   "3 parts, last z\n"});

    // Arrays, dictionaries and numbers of Foundation, and a list made with new.
    all.push_back({"Collections",
                   [](CorpusProject& p) {
                       // The table holds a text and a list side by side, so its count is 2. The
                       // nil ends the arguments of "arrayWithObjects" and does not become an item.
                       // Nothing sorts the array called "sorted", which is why it joins as "b-a",
                       // in the order given.
                       return entry(p, "CollectionsMain",
                                    {"Dim list As NSMutableArray", "list = new NSMutableArray",
                                     "list.addObject(NSNumber.numberWithInt(3))",
                                     "list.addObject(NSNumber.numberWithInt(4))",
                                     "Dim table As NSMutableDictionary = NSMutableDictionary.dictionary",
                                     "table.setObject(\"one\", forKey: \"1\")", "table.setObject(list, forKey: \"list\")",
                                     "NSLog(\"%@ %lu\", table.objectForKey(\"1\"), table.count)",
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
                       // The panel owns a label and a button, and its properties are shared state:
                       // the button's action writes them and "describe" reads them back.
                       ElementPtr panel = p.cls("Panel", Variant("NSObject"));
                       p.property(panel, "count", "Integer");
                       p.property(panel, "title", "String", "\"new\"");
                       p.object(panel, "label", Variant("NSTextField"));
                       // The returned element is kept so that a method can be added to this one
                       // button, not to NSButton as a whole.
                       ElementPtr button = p.object(panel, "button", Variant("NSButton"));
                       // Code on an owned object sees two objects: bare names and "self" reach the
                       // panel, so "count", "title" and "label" need no prefix, while "me" is the
                       // button, whose title becomes "again". The label is given the title first
                       // and the count afterwards, so it ends by showing the number.
                       p.method(button, "pressed", "", "",
                                lines({"count = count + 1", "title = \"pressed\"", "label.setStringValue(title)",
                                       "self.label.setIntValue(count)", "me.setTitle(\"again\")"}),
                                "action");
                       // Gathers the panel's own values and those of both owned objects in one
                       // text, so a single line shows whether all writes arrived.
                       p.method(panel, "describe", "", "String",
                                lines({"return NSString.stringWithFormat(\"%@ %d %@ %@\", title, count, "
                                       "label.stringValue, button.title)"}));
                       // At first the label's text is empty, which leaves the two spaces in "new 0
                       // Button". The action then runs twice, once as a direct call and once
                       // through "performClick", so the count and the label both show 2. An action
                       // that was not connected to the click would leave them at 1.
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
                       // Declares two events and two ordinary methods, and keeps the element of
                       // each, because the handlers below are attached to elements and not to
                       // names.
                       ElementPtr announcer = p.cls("Announcer", Variant("NSObject"));
                       ElementPtr changed = p.event(announcer, "Changed", "value As Integer, why As String", "");
                       // An event with a return type can be raised inside an expression. Where no
                       // class handles it, the expression gives 0, as the plain Announcer shows
                       // with "asked 0".
                       ElementPtr asked = p.event(announcer, "Asked", "", "Integer");
                       // Raises one event as a statement and the other as a value, in that order,
                       // so "changed to" comes before "asked" wherever the first is handled.
                       p.method(announcer, "fire", "v As Integer", "",
                                lines({"RaiseEvent Changed(v, \"fired\")", "NSLog(\"asked %d\", RaiseEvent Asked)"}));
                       ElementPtr greeting = p.method(announcer, "greeting", "", "String", lines({"return \"hello\""}));
                       ElementPtr scaled = p.method(announcer, "scaled", "x As Integer, factor As Integer named by",
                                                    "Integer", lines({"return x * factor"}));
                       // Handlers serve two purposes here: answering an event and overriding an
                       // ordinary method. They are written without a head, and use the parameter
                       // names of what they answer, such as "value" and "why".
                       ElementPtr listener = p.cls("Listener", Variant(announcer));
                       p.handler(listener, changed, lines({"NSLog(\"changed to %d, %@\", value, why)"}));
                       p.handler(listener, asked, lines({"return 42"}));
                       p.handler(listener, greeting,
                                 lines({"return super.greeting.stringByAppendingString(\" world\")"}));
                       // Passes the label on to the superclass: scaled(3, by: 4) gives 12 there,
                       // and 1 more makes the 13 printed.
                       p.handler(listener, scaled, lines({"return super.scaled(x, by: factor) + 1"}));
                       ElementPtr quiet = p.cls("Quiet", Variant(listener));
                       // An empty body counts as no handler, so the one inherited from Listener
                       // still runs. If it replaced that one, the line "changed to 6, fired" would
                       // be missing.
                       p.handler(quiet, changed, "");
                       p.handler(quiet, greeting, "");
                       // Runs the same "fire" on three levels. Listener handles both events, Quiet
                       // answers just like it through inheritance, and the bare Announcer prints
                       // nothing for "Changed" and 0 for "Asked". The closing "done" shows that
                       // raising an event nobody handles does not stop the program.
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
                       // "new" with a labelled list names the initializer to use. A window's frame
                       // may include its title bar and border as well as the content, so the sizes
                       // are tested with ">=" and not for equality with 200 and 100. One added
                       // button makes the subview count 1. Structure fields are read both from a
                       // local and straight from the message's answer.
                       return entry(
                           p, "WindowsMain",
                           {"Dim app As NSApplication = NSApplication.sharedApplication",
                            "Dim w As NSWindow = new NSWindow(initWithContentRect: NSMakeRect(0, 0, 200, 100), "
                            "styleMask: 1, backing: 2, defer: true)",
                            "w.setTitle(\"Corpus\")", "Dim b As NSButton = new NSButton", "b.setTitle(\"Press\")",
                            "w.contentView.addSubview(b)", "Dim f As NSRect = w.frame",
                            "NSLog(\"%@ %@ %lu\", w.title, b.title, w.contentView.subviews.count)",
                            "If app <> nil And f.size.width >= 200 And w.frame.size.height >= 100 Then",
                            "NSLog(\"sized\")", "End If"});
                   },
                   "Corpus Press 1\nsized\n"});

    // The remaining statement and expression forms: static locals, comparisons of every
    // kind, Or and Not, isa, selectors, structure lists, parameters passed by
    // reference, counting down with a negative step, comments and nested blocks.
    all.push_back({"Forms",
                   [](CorpusProject& p) {
                       // The ticks are 1, 2 and 3, which sum to 6. "grow" changes the caller's
                       // rectangle: x goes from 1 to -4 and the width from 30 to 35. Counting down
                       // by -3 adds "6;3;0;" and DownTo adds "2,1,". After the If sets the flag,
                       // the ElseIf must not run as well, or the flag would print 0. The first
                       // line is a comment, and another follows a statement, so neither may
                       // disturb the code beside it.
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
                       // The Static local starts at zero once and keeps its value between calls.
                       // With an ordinary local each call would answer 1, and the sum in "main"
                       // would be 3 instead of 6.
                       p.method(c, "tick", "", "Integer",
                                lines({"Static calls As Integer", "calls = calls + 1", "return calls"}),
                                "classMethod");
                       // "AsRef" passes the structure itself and not a copy, so the two
                       // assignments reach the caller's variable. The names "r" and "by" are plain
                       // parameters here, and "by" is no label.
                       p.method(c, "grow", "r AsRef NSRect, by As Integer", "",
                                lines({"r.size.width = r.size.width + by", "r.origin.x = r.origin.x - by"}),
                                "classMethod");
                       return c;
                   },
                   "ticks 6\nisa\ncompared\nselector\n-4 35 8\n6;3;0;2,1,\nflag 1, 20\n"});

    // Locals declared inside loops and branches: objects whose properties are written,
    // messages sent to them, structures whose fields are read and written, and an inner
    // declaration that hides an outer one of the same name.
    all.push_back({"BlockLocals",
                   [](CorpusProject& p) {
                       // Objects of this class are made inside a loop body, one for each pass, so
                       // three labels must survive the end of the block that declared them.
                       ElementPtr shape = p.cls("BlockShape", Variant("NSObject"));
                       p.property(shape, "label", "String");
                       p.method(shape, "describe", "", "String",
                                lines({"return label.stringByAppendingString(\"!\")"}));
                       // Serves as the loop's condition: "done" starts as False, so the While is
                       // entered.
                       ElementPtr task = p.cls("BlockTask", Variant("NSObject"));
                       p.property(task, "done", "Boolean");
                       // The local "u" is another reference to the object in "t", so writing
                       // u.done ends the While after one pass. After the loops "i" is still above
                       // 0, which takes the first branch, where the width is 30 * 2 = 60. Inside
                       // the last If, "n" is a text of 4 letters; after End If the outer Integer 1
                       // is visible again.
                       return entry(p, "BlockLocalsMain",
                                    {"Dim shapes As NSMutableArray = NSMutableArray.array", "Dim i As Integer",
                                     "For i = 0 To 2", "Dim s As BlockShape = new BlockShape",
                                     "s.label = NSString.stringWithFormat(\"shape %d\", i)", "shapes.addObject(s)",
                                     "Next", "For i = 0 To shapes.count - 1",
                                     "Dim s As BlockShape = shapes.objectAtIndex(i)", "NSLog(\"%@\", s.describe)",
                                     "Next", "Dim t As BlockTask = new BlockTask", "While Not t.done",
                                     "Dim u As BlockTask = t", "u.done = True", "Wend",
                                     "NSLog(\"done %d\", t.done)", "If i > 0 Then",
                                     "Dim r As NSRect = NSMakeRect(0, 0, 30, 40)", "r.size.width = r.size.width * 2",
                                     "NSLog(\"width %.0f\", r.size.width)", "Else",
                                     "Dim r As NSRect = NSMakeRect(0, 0, 1, 1)", "NSLog(\"%.0f\", r.size.width)",
                                     "End If", "Dim n As Integer = 1", "If n = 1 Then", "Dim n As NSString = \"five\"",
                                     "NSLog(\"inner %@ %lu\", n, n.length)", "End If", "NSLog(\"outer %d\", n)"});
                   },
                   "shape 0!\nshape 1!\nshape 2!\ndone 1\nwidth 60\ninner five 4\nouter 1\n"});

    // Locals declared without a value start at their type's zero, in a loop on every
    // pass.
    all.push_back({"ZeroLocals",
                   [](CorpusProject& p) {
                       // Each type is tested in the way it can show its zero: numbers by printing
                       // them, and objects and the selector by a comparison that prints 1. Adding
                       // 6 to an unset count must give 6. The local in the loop starts afresh, so
                       // the passes print 1, 2 and 3; if it kept its value they would print 1, 3
                       // and 6.
                       return entry(p, "ZeroLocalsMain",
                                    {"Dim count As Integer", "count = count + 6", "Dim ratio As Double",
                                     "Dim ok As Boolean", "Dim name As String", "Dim list As NSMutableArray",
                                     "Dim r As NSRect", "Dim c As Char", "Dim chosen As SEL",
                                     "NSLog(\"%d %.1f %d %d %d %.0f %d %d\", count, ratio, ok, name = nil, "
                                     "list = nil, r.size.width + r.origin.y, c, chosen = 0)",
                                     "Dim i As Integer", "For i = 1 To 3", "Dim sum As Integer", "sum = sum + i",
                                     "NSLog(\"pass %d\", sum)", "Next"});
                   },
                   "6 0.0 0 1 1 0 0 1\npass 1\npass 2\npass 3\n"});

    // A parenthesised expression opens a value after Return, after "=", in conditions
    // and as an argument; the rest of the line still counts.
    all.push_back({"Parentheses",
                   [](CorpusProject& p) {
                       // x is 5 * 4 = 20, then (20 - 2) / 3 = 6, which lies between 5 and 10. The
                       // While goes 6, 2, -2. The last call passes 3 * 3 = 9 and gets 18. If just
                       // the parenthesised part were read, x would begin at 5.
                       ElementPtr c = entry(p, "ParenthesesMain",
                                            {"NSLog(\"%d\", offset(5))", "NSLog(\"%.1f\", celsius(212))",
                                             "Dim x As Integer = (2 + 3) * 4", "x = (x - 2) / 3",
                                             "If (x > 5) And (x < 10) Then", "NSLog(\"between %d\", x)", "End If",
                                             "While (x > 0)", "x = x - 4", "Wend",
                                             "NSLog(\"%d %d\", x, twice((1 + 2) * 3))"});
                       // For 5 the answer is 4 + 10 = 14; a Return that stopped at the closing
                       // parenthesis would answer 4.
                       p.method(c, "offset", "n As Integer", "Integer", lines({"Return (n - 1) + 10"}),
                                "classMethod");
                       p.method(c, "celsius", "f As Double", "Double", lines({"Return (f - 32) * 5 / 9"}),
                                "classMethod");
                       // No space stands between Return and the parenthesis, so the keyword must
                       // not be taken for a call to something named "Return". The factor after it
                       // still counts: 9 gives 18.
                       p.method(c, "twice", "n As Integer", "Integer", lines({"Return(n) * 2"}), "classMethod");
                       return c;
                   },
                   "14\n100.0\nbetween 6\n-2 18\n"});

    // Calls with the argument counts and labels their methods take: project methods,
    // labelled and variadic framework methods.
    all.push_back({"ArgumentCounts",
                   [](CorpusProject& p) {
                       // One method without a label and one with, so both ways of matching
                       // arguments are covered on a class of the project.
                       ElementPtr calc = p.cls("ArgCalc", Variant("NSObject"));
                       p.method(calc, "add", "a As Integer, b As Integer", "Integer", lines({"return a + b"}));
                       p.method(calc, "scale", "a As Integer, factor As Integer named by", "Integer",
                                lines({"return a * factor"}));
                       // "insertObject" at index 0 puts "a" before the "b" already there, which
                       // gives "a,b". The format at the end takes three values after it, a number
                       // of arguments that the method's declaration does not fix.
                       return entry(p, "ArgumentCountsMain",
                                    {"Dim c As ArgCalc = new ArgCalc", "Dim items As NSMutableArray = NSMutableArray.array",
                                     "items.addObject(\"b\")", "items.insertObject(\"a\", atIndex: 0)",
                                     "NSLog(\"%d %d %@\", c.add(1, 2), c.scale(3, by: 4), "
                                     "items.componentsJoinedByString(\",\"))",
                                     "NSLog(\"%@\", NSString.stringWithFormat(\"%d-%d-%d\", 1, 2, 3))"});
                   },
                   "3 12 a,b\n1-2-3\n"});

    // "=" and "<>" between texts compare what they say; nil equals only nil; other
    // objects are compared as objects.
    all.push_back({"TextEquality",
                   [](CorpusProject& p) {
                       // The starting value "Ann" is compared with a text joined at run time from
                       // "A" and "nn", so the two are equal in content without being written as
                       // one literal.
                       ElementPtr person = p.cls("TextPerson", Variant("NSObject"));
                       p.property(person, "name", "String", "\"Ann\"");
                       // The nil cases need care: an unset text equals another unset one, but is
                       // neither "yes" nor the empty text. The two arrays are both empty and still
                       // count as two lists, since comparing what they hold is kept for texts.
                       // "wrong" and "one list" are the lines that would betray a slip.
                       return entry(
                           p, "TextEqualityMain",
                           {"Dim answer As String = \"yes\"",
                            "Dim typed As NSString = NSString.stringWithFormat(\"%@s\", \"ye\")",
                            "If answer = typed Then", "NSLog(\"same text\")", "End If",
                            "If answer <> \"no\" Then", "NSLog(\"not no\")", "End If", "Dim missing As String",
                            "Dim other As String", "If missing = answer Then", "NSLog(\"wrong\")", "Else",
                            "NSLog(\"nil is no text\")", "End If", "If missing = other Then",
                            "NSLog(\"nil equals nil\")", "End If", "If missing <> \"\" Then",
                            "NSLog(\"nil is not empty\")", "End If", "Dim who As TextPerson = new TextPerson",
                            "Dim ann As String = \"A\".stringByAppendingString(\"nn\")", "If who.name = ann Then", "NSLog(\"named\")",
                            "End If", "Dim a As NSMutableArray = NSMutableArray.array",
                            "Dim b As NSMutableArray = NSMutableArray.array", "If a = b Then", "NSLog(\"one list\")",
                            "Else", "NSLog(\"two lists\")", "End If"});
                   },
                   "same text\nnot no\nnil is no text\nnil equals nil\nnil is not empty\nnamed\ntwo lists\n"});

    // "<", ">", "<=" and ">=" between texts put them in order by what they say, nil
    // before every text; texts are joined and numbered the ways the reference gives.
    all.push_back({"TextOrder",
                   [](CorpusProject& p) {
                       // The starting value "pear" sits between the words it is compared with: it
                       // comes after "peach", because r follows c at the fourth letter, and after
                       // "fig".
                       ElementPtr word = p.cls("OrderWord", Variant("NSObject"));
                       p.property(word, "spelling", "String", "\"pear\"");
                       p.method(word, "lengthOf", "text As String", "Integer", lines({"Return text.length"}));
                       // "apples" comes before "plum" and replaces it. The unset text is smaller
                       // than "a" and not greater, and it is "<=" itself, so nil keeps a place in
                       // the order. Texts and numbers are joined by format or by message, since
                       // "+" between texts is refused, as "TextPlusText" shows.
                       return entry(
                           p, "TextOrderMain",
                           {"Dim first As String = NSString.stringWithFormat(\"%@\", \"plum\")",
                            "Dim f As String = \"apple\".stringByAppendingString(\"s\")",
                            "If f < first Then", "first = f", "End If", "NSLog(\"first %@\", first)",
                            "Dim w As OrderWord = new OrderWord",
                            "If w.spelling >= \"peach\" And \"fig\" <= w.spelling Then", "NSLog(\"pear after peach\")",
                            "End If", "Dim missing As String", "If missing < \"a\" And Not (missing > \"a\") Then",
                            "NSLog(\"nil first\")", "End If", "If missing <= missing Then", "NSLog(\"nil with nil\")",
                            "End If", "Dim n As Integer = 3", "Dim label As String = NSString.stringWithFormat(\"Item %d\", n)",
                            "NSLog(\"%@ has %d letters\", label, w.lengthOf(label))",
                            "NSLog(\"%@\", label.stringByAppendingString(w.spelling))"});
                   },
                   "first apples\npear after peach\nnil first\nnil with nil\nItem 3 has 6 letters\nItem 3pear\n"});

    // Objects of no declared class (a local and a parameter of type id) take messages.
    all.push_back({"IdTakesMessages",
                   [](CorpusProject& p) {
                       // The parameter has no class, so "doubleValue" must be found and typed as a
                       // Double without help from a declaration.
                       ElementPtr summer = p.cls("IdSummer", Variant("NSObject"));
                       p.method(summer, "valueOf", "item As id", "Double", lines({"Return item.doubleValue"}));
                       // Each number is added twice, once directly and once through the method: 2
                       // * 2.5 + 2 * 4 = 13. Then the same variable takes the list itself and is
                       // sent "lastObject", which a plain number would not answer, so the id must
                       // not be bound to the first kind of object it held.
                       return entry(p, "IdTakesMessagesMain",
                                    {"Dim items As NSMutableArray = NSMutableArray.array",
                                     "items.addObject(NSNumber.numberWithDouble(2.5))",
                                     "items.addObject(NSNumber.numberWithInt(4))", "Dim s As IdSummer = new IdSummer",
                                     "Dim item As id", "Dim total As Double = 0", "Dim i As Integer",
                                     "For i = 0 To items.count - 1", "item = items.objectAtIndex(i)",
                                     "total = total + item.doubleValue + s.valueOf(item)", "Next", "item = items",
                                     "NSLog(\"%.1f, the last %@\", total, item.lastObject)"});
                   },
                   "13.0, the last 4\n"});
    // Framework methods whose description lists only other parts of their name.
    all.push_back({"FrameworkCallsTheDescriptionLeavesOut",
                   [](CorpusProject& p) {
                       // The search finds the "one" at 8; a search from the start would answer 0,
                       // so the number shows that the options argument arrived. The delayed
                       // message and the removal of the observer print nothing themselves, and the
                       // closing line shows that both calls were accepted and returned.
                       return entry(p, "LeftOutCallsMain",
                                    {"Dim text As String = \"one two one\"", "Dim part As String = \"one\"",
                                     "Dim n As Integer = text.length",
                                     "Dim r As NSRange = text.rangeOfString(part, options: 4, range: NSMakeRange(0, n))",
                                     "Dim at As Integer = r.location", "NSLog(\"last at %d\", at)", "Dim o As NSObject = new NSObject",
                                     "o.performSelector(@selector(description), withObject: nil, afterDelay: 0)",
                                     "Dim center As NSNotificationCenter = NSNotificationCenter.defaultCenter",
                                     "center.removeObserver(o, name: nil, object: nil)",
                                     "NSLog(\"calls made\")"});
                   },
                   "last at 8\ncalls made\n"});
    // And is taken before Or, and parentheses change the order.
    all.push_back({"AndBeforeOr",
                   [](CorpusProject& p) {
                       // With t true and f false, "t Or f And f" is t Or (f And f), which is true.
                       // Reading from left to right would give (t Or f) And f, which is false, and
                       // that is just what the second If asks for with its parentheses.
                       return entry(p, "AndBeforeOrMain",
                                    {"Dim t As Boolean = True", "Dim f As Boolean = False", "If t Or f And f Then",
                                     "NSLog(\"and first\")", "End If", "If (t Or f) And f Then", "NSLog(\"wrong\")",
                                     "Else", "NSLog(\"or first in parentheses\")", "End If"});
                   },
                   "and first\nor first in parentheses\n"});

    // An override whose return type is left empty has the type of the method it
    // overrides, through three classes, each adding to what its superclass answers.
    all.push_back({"OverrideInheritsItsType",
                   [](CorpusProject& p) {
                       // The one class of the three that states a type; the two below it have to
                       // find theirs by walking up to it.
                       ElementPtr animal = p.cls("TypedAnimal", Variant("NSObject"));
                       p.method(animal, "describe", "", "NSString", lines({"Return \"an animal\""}));
                       ElementPtr dog = p.cls("TypedDog", Variant(animal));
                       // The answer of Super is sent a text's message at once, which works only if
                       // the inherited type is known here.
                       p.method(dog, "describe", "", "",
                                lines({"Return Super.describe.stringByAppendingString(\", a dog\")"}));
                       // Its superclass has no written type either, so the type must come from two
                       // levels up.
                       ElementPtr puppy = p.cls("TypedPuppy", Variant(dog));
                       p.method(puppy, "describe", "", "",
                                lines({"Return Super.describe.stringByAppendingString(\", a puppy\")"}));
                       // The pieces have 9, 7 and 9 characters, which gives the length 25. Asking
                       // the answer for its length shows that the caller too sees a text.
                       return entry(p, "OverrideTypeMain",
                                    {"Dim d As TypedDog = new TypedDog", "Dim p As TypedPuppy = new TypedPuppy",
                                     "NSLog(\"%@\", d.describe)", "NSLog(\"%@ (%lu)\", p.describe, p.describe.length)"});
                   },
                   "an animal, a dog\nan animal, a dog, a puppy (25)\n"});

    // A text in quotes compared with a value the translator cannot type (a framework
    // method's answer, an item of a list or dictionary, an id) is compared by what it
    // says, with either side first; nil equals no text.
    all.push_back({"QuotedTextsCompareByWhatTheySay",
                   [](CorpusProject& p) {
                       // The bits "0110" hold ones at the indexes 1 and 2, which are appended as
                       // "12". A missing key answers nil, which differs from "" with either side
                       // first. Letter case counts, so "NO" is not "no" until it is lowered. The
                       // theme is joined at run time, so that it is not the same literal as the
                       // "dark" it is compared with.
                       return entry(
                           p, "QuotedTextsMain",
                           {"Dim bits As String = \"0110\"", "Dim i As Integer", "Dim ones As String = \"\"",
                            "For i = 0 To bits.length - 1",
                            "If bits.substringWithRange(NSMakeRange(i, 1)) = \"1\" Then",
                            "ones = ones.stringByAppendingFormat(\"%d\", i)", "End If", "Next",
                            "NSLog(\"ones %@\", ones)", "Dim answers As NSMutableArray = NSMutableArray.array",
                            "answers.addObject(NSString.stringWithFormat(\"%@\", \"YES\"))",
                            "answers.addObject(\"no\".uppercaseString)",
                            "For i = 0 To answers.count - 1",
                            "If answers.objectAtIndex(i).lowercaseString = \"yes\" Then", "NSLog(\"%d yes\", i)",
                            "Else", "NSLog(\"%d no\", i)", "End If", "Next",
                            "Dim settings As NSMutableDictionary = NSMutableDictionary.dictionary",
                            "settings.setObject(NSString.stringWithFormat(\"%@%@\", \"da\", \"rk\"), forKey: \"theme\")",
                            "If \"dark\" = settings.objectForKey(\"theme\") Then", "NSLog(\"dark theme\")", "End If",
                            "If settings.objectForKey(\"font\") <> \"\" And Not (\"\" = settings.objectForKey(\"font\")) Then",
                            "NSLog(\"no font is no text\")", "End If", "Dim item As id = answers.objectAtIndex(1)",
                            "If item <> \"no\" And item = \"NO\" Then", "NSLog(\"item NO\")", "End If"});
                   },
                   "ones 12\n0 yes\n1 no\ndark theme\nno font is no text\nitem NO\n"});

    // Messages a class of the project takes without defining them: its properties'
    // setters and the root class's methods, sent to objects and to the class.
    all.push_back({"MessagesProjectClassesTake",
                   [](CorpusProject& p) {
                       // Declares one property and one method; the rest of what "main" sends has
                       // to come from the setter made for the property or from NSObject.
                       ElementPtr account = p.cls("TakenAccount", Variant("NSObject"));
                       p.property(account, "balance", "Integer");
                       p.method(account, "deposit", "amount As Integer", "", lines({"balance = balance + amount"}));
                       // The setter stores 5 and the deposit adds 3. "valueForKey" answers the
                       // same 8 as an object, hence "%@" beside "%d". The colon in each selector
                       // stands for the one argument, so "deposit" without it would name another
                       // message. One question goes to the object and one to the class.
                       return entry(p, "TakenMessagesMain",
                                    {"Dim bank As TakenAccount = new TakenAccount", "bank.setBalance(5)",
                                     "bank.deposit(3)", "NSLog(\"%d %@\", bank.balance, bank.valueForKey(\"balance\"))",
                                     "If bank.respondsToSelector(@selector(deposit:)) And "
                                     "TakenAccount.instancesRespondToSelector(@selector(setBalance:)) Then",
                                     "NSLog(\"takes deposit\")", "End If"});
                   },
                   "8 8\ntakes deposit\n"});

    // Objects of no declared class, and a reference of a framework class holding an
    // object of the project's subclass of it, take the messages the project's classes
    // define, with what those classes declare they answer.
    all.push_back({"ProjectMessagesToAnId",
                   [](CorpusProject& p) {
                       // Three classes are made from pairs of a name and a starting value, the
                       // latter with its inner quotes because it is BASIC source. None of the
                       // three is a superclass of another, so "sound" is found through the id by
                       // its like declarations.
                       for (const auto& [name, sound] : {std::pair{"PetDog", "\"woof\""}, std::pair{"PetCat", "\"meow\""},
                                                         std::pair{"PetCow", "\"moo\""}}) {
                           ElementPtr pet = p.cls(name, Variant("NSObject"));
                           p.property(pet, "sound", "String", sound);
                           // The name is a C string, so it is wrapped in std::string to compare
                           // the characters; "!=" on the bare pointers would compare addresses.
                           // PetCow is left without "greet", so the message is known to two of the
                           // three classes.
                           if (std::string(name) != "PetCow")
                               p.method(pet, "greet", "who As String", "String",
                                        lines({"Return who.stringByAppendingString(\" hears \").stringByAppendingString(sound)"}));
                       }
                       // A subclass of a framework class whose message the superclass does not
                       // have.
                       ElementPtr gauge = p.cls("LevelGauge", Variant("NSView"));
                       p.method(gauge, "level", "", "Integer", lines({"Return 7"}));
                       // Index 1 holds the PetCat, which does have "greet", so the call gives "Ann
                       // hears meow". The last local is declared as NSView but holds the gauge,
                       // and "level" is still accepted and answers an Integer for "%d".
                       return entry(p, "ProjectMessagesToAnIdMain",
                                    {"Dim pets As NSMutableArray = NSMutableArray.array", "pets.addObject(new PetDog)",
                                     "pets.addObject(new PetCat)", "pets.addObject(new PetCow)", "Dim i As Integer",
                                     "For i = 0 To pets.count - 1", "Dim pet As id = pets.objectAtIndex(i)",
                                     "NSLog(\"%@\", pet.sound.uppercaseString)", "Next",
                                     "Dim first As id = pets.objectAtIndex(1)", "NSLog(\"%@\", first.greet(\"Ann\"))",
                                     "Dim v As NSView = new LevelGauge", "NSLog(\"level %d\", v.level)"});
                   },
                   "WOOF\nMEOW\nMOO\nAnn hears meow\nlevel 7\n"});

    // A framework method known to answer a text makes a comparison one of texts: equal
    // texts made apart are equal, and they are put in order by what they say.
    all.push_back({"FrameworkTextsCompareByWhatTheySay",
                   [](CorpusProject& p) {
                       // The first letter of "Apple" equals its capital and that of "apple" does
                       // not, although both sides of each comparison come from calls. In the loop
                       // the smallest goes from "plum" to "pear" to "apple", and the wanted
                       // "pear", joined from two parts, is found at index 1.
                       return entry(
                           p, "FrameworkTextsMain",
                           {"Dim g As String = \"Apple\"",
                            "If g.substringToIndex(1) = g.substringToIndex(1).uppercaseString Then",
                            "NSLog(\"capital first\")", "End If", "Dim f As String = \"apple\"",
                            "If f.substringToIndex(1) <> f.substringToIndex(1).uppercaseString Then",
                            "NSLog(\"small first\")", "End If", "Dim names As NSMutableArray = NSMutableArray.array",
                            "names.addObject(NSString.stringWithFormat(\"%@\", \"plum\"))",
                            "names.addObject(NSString.stringWithFormat(\"%@\", \"pear\"))",
                            "names.addObject(NSString.stringWithFormat(\"%@\", \"apple\"))",
                            "Dim smallest As String = names.objectAtIndex(0)",
                            "Dim wanted As String = \"pe\".stringByAppendingString(\"ar\")", "Dim i As Integer",
                            "For i = 0 To names.count - 1", "If names.objectAtIndex(i) < smallest Then",
                            "smallest = names.objectAtIndex(i)", "End If", "If names.objectAtIndex(i) = wanted Then",
                            "NSLog(\"found at %d\", i)", "End If", "Next", "NSLog(\"smallest %@\", smallest)"});
                   },
                   "capital first\nsmall first\nfound at 1\nsmallest apple\n"});

    // A count or a length is an Integer in sums and comparisons: one less than the count
    // of an empty list is -1, and an index that is not found is NSNotFound.
    all.push_back({"CountsAreIntegers",
                   [](CorpusProject& p) {
                       // With an empty list the test is 0 < -1, so the While makes no pass. If the
                       // count stayed unsigned, one less than 0 would be a huge number and the
                       // loop would run until "passes < 5" ends it, printing 5. The same holds for
                       // 1 - 2 < 0 and for 3 - 5, which must print -2.
                       return entry(p, "CountsAreIntegersMain",
                                    {"Dim list As NSMutableArray = NSMutableArray.array", "Dim i As Integer = 0",
                                     "Dim passes As Integer = 0", "While i < list.count - 1 And passes < 5",
                                     "passes = passes + 1", "i = i + 1", "Wend",
                                     "NSLog(\"passes %d, last index %d\", passes, list.count - 1)",
                                     "list.addObject(\"a\")",
                                     "If list.count - 2 < 0 And list.indexOfObject(\"b\") = NSNotFound Then",
                                     "NSLog(\"one item, no b\")", "End If", "Dim word As String = \"abc\"",
                                     "NSLog(\"%d\", word.length - 5)"});
                   },
                   "passes 0, last index -1\none item, no b\n-2\n"});

    // Objects given where an object of their class or of a superclass of it is wanted:
    // a property, a parameter, a Return and a local.
    all.push_back({"ObjectsOfTheirOwnClassOrASubclass",
                   [](CorpusProject& p) {
                       // The starting name "shopper" tells apart an object that was renamed from
                       // one that was not.
                       ElementPtr shopper = p.cls("ShopShopper", Variant("NSObject"));
                       p.property(shopper, "name", "String", "\"shopper\"");
                       // The element is not kept, since nothing is added to the class: it exists
                       // to be a subclass and inherits the name.
                       p.cls("ShopMember", Variant(shopper));
                       ElementPtr order = p.cls("ShopOrder", Variant("NSObject"));
                       p.property(order, "buyer", "ShopShopper");
                       // Stores its argument in the property, so the type of a parameter and of a
                       // property must agree.
                       p.method(order, "sellTo", "who As ShopShopper", "", lines({"buyer = who"}));
                       // Declares the superclass and returns an object of the subclass, which is
                       // the Return half of the rule.
                       p.method(order, "regular", "", "ShopShopper", lines({"Return new ShopMember"}));
                       // First the buyer is the member renamed "Ann", then a new shopper with the
                       // starting name. "regular" makes a new member, whose name nobody changed,
                       // so the third line is "shopper" and not "Ann".
                       return entry(p, "ObjectsOfTheirClassMain",
                                    {"Dim o As ShopOrder = new ShopOrder", "Dim m As ShopMember = new ShopMember",
                                     "m.name = \"Ann\"", "o.buyer = m", "NSLog(\"%@\", o.buyer.name)",
                                     "o.sellTo(new ShopShopper)", "NSLog(\"%@\", o.buyer.name)",
                                     "Dim s As ShopShopper = o.regular", "NSLog(\"%@\", s.name)"});
                   },
                   "Ann\nshopper\nshopper\n"});

    // Functions whose every path ends in a Return: through If, ElseIf and Else, and out
    // of a loop that only a Return leaves.
    all.push_back({"EveryPathReturns",
                   [](CorpusProject& p) {
                       // Neither helper may be reported as reaching its end, unlike the functions
                       // in "FunctionsThatReachTheirEnd".
                       ElementPtr c = entry(p, "EveryPathReturnsMain",
                                            {"NSLog(\"%d %d %d\", sign(5), sign(-2), sign(0))", "NSLog(\"%d\", below(9))"});
                       // The Else is what closes the last path; without it an argument of 0 would
                       // leave the method without a Return.
                       p.method(c, "sign", "n As Integer", "Integer",
                                lines({"If n > 0 Then", "Return 1", "ElseIf n < 0 Then", "Return -1", "Else", "Return 0",
                                       "End If"}),
                                "classMethod");
                       // Counts its own parameter down from 9 and returns at 3, the first value
                       // that passes the test. No Return follows Wend, and none is needed, because
                       // the condition stays True and no line after the loop is reached.
                       p.method(c, "below", "n As Integer", "Integer",
                                lines({"While True", "If n <= 3 Then", "Return n", "End If", "n = n - 1", "Wend"}),
                                "classMethod");
                       return c;
                   },
                   "1 -1 0\n3\n"});

    // Values used as what they are: the number a text says, a Sub called on a line of
    // its own, a number made a text before a message, and a class spelt as declared.
    all.push_back({"ValuesUsedAsWhatTheyAre",
                   [](CorpusProject& p) {
                       // The number is kept as a text so that "main" has to ask for "intValue"
                       // before it can use it.
                       ElementPtr t = p.cls("RightTicket", Variant("NSObject"));
                       p.method(t, "code", "", "String", lines({"Return \"42\""}));
                       // Declares no return type, so a call is a statement; using it as a value is
                       // refused in "SubUsedAsAValue".
                       p.method(t, "clear", "", "", lines({"NSLog(\"cleared\")"}));
                       // "cleared" prints first, because the call stands before the NSLog. The
                       // number 42 is made a text again to be asked for its length, which gives
                       // the 2 printed beside it.
                       return entry(p, "ValuesAsTheyAreMain",
                                    {"Dim t As RightTicket = new RightTicket", "Dim n As Integer = t.code.intValue",
                                     "t.clear", "Dim digits As Integer = NSString.stringWithFormat(\"%d\", n).length",
                                     "NSLog(\"%d %d\", n, digits)"});
                   },
                   "cleared\n42 2\n"});

    // Names that C, Objective-C or their headers claim, given to properties, parameters
    // and locals: each is written under a spelling of its own, wherever it is written.
    all.push_back({"NamesTheCompilerClaims",
                   [](CorpusProject& p) {
                       // Both "in" and "in_" are listed, so a spelling made by adding an
                       // underscore to the first must not fall together with the second. Adding a
                       // word changes both expected totals: for n words they are 3 * n * (n + 1) /
                       // 2 and that plus n.
                       static const std::vector<std::string> words = {
                           "in",     "out",    "inout",  "bycopy", "byref",  "oneway",   "id",       "SEL",
                           "BOOL",   "IMP",    "Class",  "YES",    "NO",     "nil",      "NULL",
                           "Protocol", "_cmd", "int",    "char",   "long",     "short",    "float",
                           "double", "void",   "unsigned", "signed", "const", "volatile", "register", "auto",
                           "extern", "struct", "union",  "enum",   "typedef", "sizeof",  "switch",   "case",
                           "default", "break", "continue", "goto", "errno",  "stdin",    "linux",    "in_"};
                       ElementPtr keeper = p.cls("ClaimedNames", Variant("NSObject"));
                       ElementPtr c = p.cls("ClaimedNamesMain", Variant("NSObject"));
                       // These texts are put together by hand and not through lines(), so every
                       // piece that ends a line must bring its own "\r".
                       std::string bump, main = "Dim keeper As ClaimedNames = new ClaimedNames\r"
                                                "Dim total As Integer = 0\r";
                       // Counts from 1, since k is at once the starting value, the number in the
                       // method's name and the argument. A word at 0 would add nothing to the sum,
                       // and an error in its name could pass unseen.
                       for (std::size_t k = 1; k <= words.size(); ++k) {
                           const std::string& w = words[k - 1];
                           const std::string n = std::to_string(k);
                           // The word is declared as a property, whose starting value is k.
                           p.property(keeper, w, "Integer", n);
                           // The same word as a parameter, read in the Return: the method answers
                           // 2k. The number in the name keeps the methods apart.
                           p.method(c, "keep" + n, w + " As Integer", "Integer", "Return " + w + " * 2\r",
                                    "classMethod");
                           // Writes and reads the property by its bare name inside its own class,
                           // the place where it is most easily taken for the reserved word.
                           bump += w + " = " + w + " + 1\r";
                           // The word is now a local that receives 2k and is added to the property
                           // of the same name, so k becomes 3k. A mix-up between the local and the
                           // property would show in the total.
                           main += "Dim " + w + " As Integer = keep" + n + "(" + n + ")\r" + "keeper." + w +
                                   " = keeper." + w + " + " + w + "\r";
                       }
                       // Added after the loop, when the text holds a line for every word.
                       p.method(keeper, "bump", "", "", bump);
                       for (const std::string& w : words) main += "total = total + keeper." + w + "\r";
                       // The total is set back to 0 before the second sum; otherwise it would
                       // include the first 3243. Each of the 46 properties has grown by 1, so the
                       // second sum is 3289.
                       main += "keeper.bump\rNSLog(\"%d\", total)\rtotal = 0\r";
                       for (const std::string& w : words) main += "total = total + keeper." + w + "\r";
                       main += "NSLog(\"%d\", total)\r";
                       // "main" is added here and not by entry(), because its text is complete
                       // only now.
                       p.method(c, "main", "", "", main, "classMethod");
                       return c;
                   },
                   // 3k for the k-th of 46 names, then one more each.
                   "3243\n3289\n"});

    // Appended last, so the cases above keep their places in the list.
    addArithmeticAndHabitPrograms(all);
    return all;
}

// A program that builds with warnings and runs as they say: each warning on its line
// of the method named, its message holding the text given.
struct Warned {
    // The recipe and the printed text are the same as for a plain program: a warning does not stop
    // the build, and the output is still compared.
    Program program;
    struct Warning {
        // May name a property as well as a method: the warning about a starting value is listed
        // under "share", the property that has it.
        std::string method;
        // Counted from 1 within that method's body, with blank lines and comments included.
        std::int32_t line;
        // Need not be the full message: one entry gives just "setStringValue".
        std::string message;
    };
    // Left empty by cases that list no warning and are here for what they print.
    std::vector<Warning> warnings;
};

// Returns a new list on each call, as programs() does. Its cases nest one brace deeper, since the
// program is a member and the warnings follow it.
inline std::vector<Warned> warnedPrograms()
{
    std::vector<Warned> all;
    // A function with a path that reaches its end without a Return answers its type's
    // zero there.
    all.push_back({{"FunctionsThatReachTheirEnd",
                    [](CorpusProject& p) {
                        // "positive(-4)" skips its If and answers 0; "big(4)" does the same and
                        // its False prints as 0. "named(2)" matches neither branch and answers
                        // nil, which "%@" prints as "(null)". The other call of each pair takes a
                        // Return, to show that the warning changes nothing there.
                        ElementPtr c = entry(p, "ReachTheirEndMain",
                                             {"NSLog(\"%d %d\", positive(4), positive(-4))",
                                              "NSLog(\"%d %d\", big(400), big(4))", "NSLog(\"%@\", named(1))",
                                              "NSLog(\"%@\", named(2))"});
                        p.method(c, "positive", "n As Integer", "Integer", lines({"If n > 0 Then", "Return 1", "End If"}),
                                 "classMethod");
                        p.method(c, "big", "n As Integer", "Boolean",
                                 lines({"If n > 100 Then", "Return True", "End If", "", "// nothing else"}),
                                 "classMethod");
                        // An ElseIf without an Else still leaves a path open, for any number other
                        // than 1 and 3.
                        p.method(c, "named", "n As Integer", "String",
                                 lines({"If n = 1 Then", "Return \"one\"", "ElseIf n = 3 Then", "Return \"three\"",
                                        "End If"}),
                                 "classMethod");
                        return c;
                    },
                    "1 0\n1 0\none\n(null)\n"},
                   {{"positive", 3, "'positive' can reach its end without a Return, and then answers 0"},
                    {"big", 5, "'big' can reach its end without a Return, and then answers False"},
                    {"named", 5, "'named' can reach its end without a Return, and then answers nil"}}});
    // A message the receiver's class does not declare, which another class of the
    // frameworks defines: the object held may be of that class.
    all.push_back({{"MessageAnotherFrameworkClassDefines",
                    [](CorpusProject& p) {
                        // The variable is declared as NSView, which does not have the message, but
                        // it holds a text field, which does. So the line draws a warning instead
                        // of a refusal, and the program goes on to print "typed".
                        return entry(p, "AnotherClassDefinesMain",
                                     {"Dim field As NSTextField = new NSTextField", "Dim v As NSView = field",
                                      "v.setStringValue(\"typed\")", "NSLog(\"%@\", field.stringValue)"});
                    },
                    "typed\n"},
                   {{"main", 3, "setStringValue"}}});
    // The Foundation classes a program reaches for beyond lists and texts: sets, index
    // sets, character sets, a scanner, a number formatter and dates, each sent messages
    // whose answers are sent messages in turn.
    all.push_back({{"SetsScannersFormattersAndDates",
                   [](CorpusProject& p) {
                       // Three words make a set of 2, and the index set holds 2, 5, 6 and 7. The
                       // scanner stops before "=" at 5 and steps over it to 6. 90061 seconds are
                       // one day, one hour, one minute and one second, hence 1970-01-02 01:01. The
                       // separator, the grouping and the time zones are set explicitly, so that
                       // the output does not follow the settings of the machine.
                       return entry(p, "FoundationClassesMain",
                                    {"Dim words As NSMutableArray = NSMutableArray.array",
                                     "words.addObject(\"pear\")",
                                     "words.addObject(\"apple\")",
                                     "words.addObject(\"pear\")",
                                     "Dim distinct As NSSet = NSSet.setWithArray(words)",
                                     "Dim unique As Integer = distinct.count",
                                     "Dim seen As NSMutableSet = NSMutableSet.setWithCapacity(4)",
                                     "seen.addObjectsFromArray(words)",
                                     "seen.removeObject(\"apple\")",
                                     "Dim left As Integer = seen.count",
                                     "NSLog(\"unique %d, left %d, pear %d\", unique, left, seen.containsObject(\"pear\"))",
                                     "Dim picked As NSMutableIndexSet = NSMutableIndexSet.indexSet",
                                     "picked.addIndex(2)",
                                     "picked.addIndexesInRange(NSMakeRange(5, 3))",
                                     "Dim first As Integer = picked.firstIndex",
                                     "Dim last As Integer = picked.lastIndex",
                                     "Dim many As Integer = picked.count",
                                     "NSLog(\"%d indexes from %d to %d, has 6 %d, second word %@\", many, first, last, "
                                     "picked.containsIndex(6), words.objectsAtIndexes(NSIndexSet.indexSetWithIndex(1)).lastObject)",
                                     "Dim text As String = \"  order 66 shipped  \"",
                                     "Dim trimmed As String = "
                                     "text.stringByTrimmingCharactersInSet(NSCharacterSet.whitespaceCharacterSet)",
                                     "Dim digit As NSRange = "
                                     "trimmed.rangeOfCharacterFromSet(NSCharacterSet.decimalDigitCharacterSet)",
                                     "Dim digitAt As Integer = digit.location",
                                     "Dim parts As Integer = "
                                     "trimmed.componentsSeparatedByCharactersInSet(NSCharacterSet.whitespaceCharacterSet).count",
                                     "NSLog(\"[%@] digit at %d, %d words\", trimmed, digitAt, parts)",
                                     "Dim scanner As NSScanner = NSScanner.scannerWithString(\"width=12;height=7\")",
                                     "scanner.scanUpToString(\"=\", intoString: 0)",
                                     "scanner.scanString(\"=\", intoString: 0)",
                                     "Dim position As Integer = scanner.scanLocation",
                                     "NSLog(\"scanned to %d, at end %d\", position, scanner.isAtEnd)",
                                     "Dim formatter As NSNumberFormatter = NSNumberFormatter.alloc.init",
                                     "formatter.setNumberStyle(NSNumberFormatterDecimalStyle)",
                                     "formatter.setMinimumFractionDigits(2)",
                                     "formatter.setMaximumFractionDigits(2)",
                                     "formatter.setUsesGroupingSeparator(false)",
                                     "formatter.setDecimalSeparator(\".\")",
                                     "Dim parsed As Double = formatter.numberFromString(\"2.50\").doubleValue",
                                     "NSLog(\"%@ and %.1f\", "
                                     "formatter.stringFromNumber(NSNumber.numberWithDouble(3.14159)), parsed)",
                                     "Dim start As NSDate = NSDate.dateWithTimeIntervalSince1970(0)",
                                     "Dim later As NSDate = start.dateByAddingTimeInterval(90061)",
                                     "Dim seconds As Double = later.timeIntervalSinceDate(start)",
                                     "Dim order As Integer = start.compare(later)",
                                     "NSLog(\"%.0f seconds, order %d, earlier first %d\", seconds, order, "
                                     "start.earlierDate(later).isEqualToDate(start))",
                                     "Dim calendar As NSCalendar = NSCalendar.currentCalendar",
                                     "calendar.setTimeZone(NSTimeZone.timeZoneForSecondsFromGMT(0))",
                                     "Dim year As Integer = calendar.components(NSCalendarUnitYear, fromDate: later).year",
                                     "Dim stamp As NSDateFormatter = NSDateFormatter.alloc.init",
                                     "stamp.setTimeZone(NSTimeZone.timeZoneForSecondsFromGMT(0))",
                                     "stamp.setDateFormat(\"yyyy-MM-dd HH:mm\")",
                                     "NSLog(\"year %d, %@\", year, stamp.stringFromDate(later))"});
                   },
                   "unique 2, left 1, pear 1\n4 indexes from 2 to 7, has 6 1, second word apple\n"
                   "[order 66 shipped] digit at 6, 3 words\nscanned to 6, at end 0\n3.14 and 2.5\n"
                   "90061 seconds, order -1, earlier first 1\nyear 1970, 1970-01-02 01:01\n"}, {}});

    // A text may go on over lines; methods of one name with other parameters are
    // distinct messages.
    all.push_back({{"TextOverLinesAndMethodsOfOneName",
                   [](CorpusProject& p) {
                       // Three methods share the name "increment" and differ in what they take:
                       // nothing, one number, or two with a label. All three must exist side by
                       // side without one replacing another.
                       ElementPtr counter = p.cls("StepCounter", Variant("NSObject"));
                       p.property(counter, "total", "Integer");
                       p.method(counter, "increment", "", "", lines({"total = total + 1"}));
                       p.method(counter, "increment", "amount As Integer", "", lines({"total = total + amount"}));
                       // Here the label is the parameter's own name, so callers write "times: 3"
                       // and the body reads "times" as well.
                       p.method(counter, "increment", "amount As Integer, times As Integer named times", "",
                                lines({"total = total + amount * times"}));
                       // The first text is open at the end of one line and closed on the next, so
                       // the line break is one of its characters: 2 + 1 + 2 = 5. The calls add 1,
                       // then 5, then 2 * 3, which gives 12.
                       return entry(p, "OverLinesMain",
                                    {"Dim two As String = \"ab", "cd\"", "Dim size As Integer = two.length",
                                     "Dim s As StepCounter = new StepCounter", "s.increment", "s.increment(5)",
                                     "s.increment(2, times: 3)", "NSLog(\"%d %d\", size, s.total)"});
                   },
                   "5 12\n"}, {}});

    // Adds the division and the crossed loop cases, whose warnings quote the code they are about.
    addArithmeticAndHabitWarnings(all);
    return all;
}

// A program that must not be built: the error it gets, on the line of its entry's
// "main" (counted from 1) where the fault is.
struct Refused {
    // Names the case; the class that holds the fault has a name of its own.
    std::string name;
    // Must succeed in making the classes, faults included, because the refusal is expected from
    // the build and not from this callable.
    std::function<ElementPtr(CorpusProject&)> build;
    // 0 stands for a fault in a method's head, which has no line in the body.
    std::int32_t line;
    // Several entries hold just a part, such as "reversedString", or a message cut before its
    // closing quote, so a test for full equality would not fit them.
    std::string message;
    // The method whose line it is.
    std::string method = "main";
};

// Makes a new list on each call. The helper lambdas below live on its stack, so the recipes that
// use them capture copies.
inline std::vector<Refused> refusedPrograms()
{
    std::vector<Refused> all;

    // -- Messages through objects of no known class, Self in class methods, properties
    // given arguments.

    // Two classes declare one message with other types: an id holding either would
    // answer with one class's types for the other's object.
    all.push_back({"MessageThroughAnIdDeclaredWithOtherTypes",
                   [](CorpusProject& p) {
                       // One class declares "area" as a property and the other as a method. Both
                       // answer the same message, so the kinds do not keep them apart and the
                       // types must agree.
                       ElementPtr square = p.cls("Square", Variant("NSObject"));
                       p.property(square, "area", "Integer", "9");
                       ElementPtr circle = p.cls("Circle", Variant("NSObject"));
                       p.method(circle, "area", "", "Double", lines({"Return 6.75"}));
                       return entry(p, "OtherTypesMain",
                                    {"Dim shapes As NSMutableArray = NSMutableArray.array",
                                     "shapes.addObject(new Square)", "shapes.addObject(new Circle)",
                                     "Dim total As Double = 0", "Dim i As Integer", "For i = 0 To shapes.count - 1",
                                     "Dim s As id = shapes.objectAtIndex(i)", "total = total + s.area", "Next",
                                     "NSLog(\"%.2f\", total)"});
                   },
                   8, "'area' is declared 'Square.area As Integer' and 'Circle.area() As Double', and 's' may hold an "
                      "object of either class: declare 's' as one class (Dim s As Square), or declare 'area' with the "
                      "same types in both"});
    // In a class method Self is the class, which does not take its objects' messages.
    all.push_back({"ObjectsMessageThroughSelfInAClassMethod",
                   [](CorpusProject& p) {
                       // The message goes from a class method to one that is not, so Self has no
                       // object to offer. In "SelfInAClassMethod" the same form is accepted
                       // because the helpers are class methods.
                       ElementPtr c = entry(p, "SelfObjectsMessageMain", {"NSLog(\"start\")", "Self.reset"});
                       // Made without "classMethod", which is the whole fault; the call itself is
                       // spelt correctly.
                       p.method(c, "reset", "", "", lines({"NSLog(\"reset\")"}));
                       return c;
                   },
                   2, "'reset' belongs to the objects of 'SelfObjectsMessageMain', not to the class"});
    // A property given an argument would drop it without a word.
    all.push_back({"PropertyGivenAnArgument",
                   [](CorpusProject& p) {
                       // The count in the message is of arguments, 0 wanted and 1 given. The
                       // accepted way is a method with a parameter, as "balanceIn" in
                       // "PropertiesReadAndMethodsGiven".
                       ElementPtr box = p.cls("ArgumentBox", Variant("NSObject"));
                       p.property(box, "balance", "Double", "100.5");
                       return entry(p, "PropertyArgumentMain",
                                    {"Dim box As ArgumentBox = new ArgumentBox", "NSLog(\"%.1f\", box.balance(2024))"});
                   },
                   2, "'balance' of 'ArgumentBox' is a property and takes 0 arguments, not 1"});

    // A message a class of the project and a class of the frameworks both declare, sent
    // to an object of no known class: it may reach either, so neither's types are sure.
    all.push_back({"MessageAFrameworkAlsoDeclaresThroughAListItem",
                   [](CorpusProject& p) {
                       // The property's type is Integer and the frameworks' "year" is an
                       // NSInteger, so the two declarations differ even though both are whole
                       // numbers.
                       ElementPtr event = p.cls("DatedEvent", Variant("NSObject"));
                       p.property(event, "year", "Integer", "1215");
                       // One side of the comparison is a typed local and is not at fault; the list
                       // item on the other side has no class. The message offers the remedy that
                       // "EarliestEventThroughALocalOfItsClass" uses.
                       return entry(p, "FrameworkAlsoDeclaresMain",
                                    {"Dim events As NSMutableArray = NSMutableArray.array",
                                     "events.addObject(new DatedEvent)", "Dim earliest As DatedEvent = new DatedEvent",
                                     "If events.objectAtIndex(0).year < earliest.year Then", "NSLog(\"earlier\")",
                                     "End If"});
                   },
                   4, "'year' is declared 'DatedEvent.year As Integer' and by the frameworks' "
                      "'NSDateComponents.year As NSInteger', and 'events.objectAtIndex(0)' may hold an object of either "
                      "class: keep 'events.objectAtIndex(0)' in a variable of one class (Dim item As DatedEvent = "
                      "events.objectAtIndex(0))"});
    // A button kept in an id, and a class of the project that declares tag as a text:
    // the frameworks' tag answers an NSInteger.
    all.push_back({"MessageAFrameworkDeclaresWithOtherTypesThroughAnIdHoldingAButton",
                   [](CorpusProject& p) {
                       // The class is never used by "main". Its declaration alone is enough to
                       // make "tag" ambiguous for an id.
                       ElementPtr gadget = p.cls("TaggedGadget", Variant("NSObject"));
                       p.property(gadget, "tag", "String");
                       // Storing the answer in a String does not settle the matter: the object is
                       // a button, whose tag is a number, so choosing the project's type would be
                       // wrong here.
                       return entry(p, "ButtonInAnIdMain",
                                    {"Dim b As id = NSButton.new", "Dim entry As String = b.tag", "NSLog(\"%@\", entry)"});
                   },
                   2, "'tag' is declared 'TaggedGadget.tag As String' and by the frameworks' 'NSCell.tag As NSInteger', "
                      "and 'b' may hold an object of either class: declare 'b' as one class (Dim b As TaggedGadget)"});
    // A text given where a class of the project is declared: the product would send it
    // that class's messages.
    all.push_back({"TextGivenToAPropertyOfAProjectClass",
                   [](CorpusProject& p) {
                       ElementPtr title = p.cls("LentTitle", Variant("NSObject"));
                       p.property(title, "name", "String");
                       ElementPtr loan = p.cls("BookLoan", Variant("NSObject"));
                       p.property(loan, "book", "LentTitle");
                       return entry(p, "TextGivenMain", {"Dim l As BookLoan = new BookLoan", "l.book = \"Dune\"",
                                                         "NSLog(\"%@\", l.book.name)"});
                   },
                   2, "'l.book' is of class 'LentTitle', and '\"Dune\"' is a text, not an object of 'LentTitle'"});
    // The same through a local typed id: the frameworks' length answers an NSUInteger,
    // the segment's a Double.
    all.push_back({"MessageAFrameworkDeclaresWithOtherTypesThroughALocal",
                   [](CorpusProject& p) {
                       // "length" is a Double here and a whole number in the frameworks, and the
                       // id is assigned a Segment on the line just before. The declared type
                       // decides and not the value last stored, so the read is still refused.
                       ElementPtr segment = p.cls("Segment", Variant("NSObject"));
                       p.property(segment, "length", "Double", "2.5");
                       return entry(p, "SegmentLengthMain", {"Dim x As id = new Segment", "NSLog(\"%.1f\", x.length)"});
                   },
                   2, "'length' is declared 'Segment.length As Double' and by the frameworks' 'NSAttributedString.length "
                      "As NSUInteger', and 'x' may hold an object of either class: declare 'x' as one class (Dim x As "
                      "Segment)"});
    // -- (end of this block)
    // A block left open is reported on the line that opened it, even where the loop
    // around it is closed.
    all.push_back({"IfLeftOpenInAWhile",
                   [](CorpusProject& p) {
                       return entry(p, "IfInWhileMain",
                                    {"Dim i As Integer", "While i < 3", "If i = 1 Then", "NSLog(\"one\")",
                                     "i = i + 1", "Wend", "NSLog(\"after\")"});
                   },
                   3, "'If' has no 'End If'"});
    all.push_back({"StepOfZero",
                   [](CorpusProject& p) {
                       // A written 0 can be seen before the program runs, unlike the step held in
                       // a variable in "StepFromAVariable".
                       return entry(p, "StepOfZeroMain",
                                    {"Dim i As Integer", "For i = 1 To 10 Step 0", "NSLog(\"%d\", i)", "Next"});
                   },
                   2, "A 'Step' of 0 never moves the counter"});
    // Forms of other dialects: each is named on its own line with what to write instead.
    all.push_back({"ExitFor",
                   [](CorpusProject& p) {
                       return entry(p, "ExitForMain",
                                    {"Dim i As Integer", "Dim found As Integer = 0", "For i = 1 To 10",
                                     "If i * i > 20 Then", "found = i", "Exit For", "End If", "Next",
                                     "NSLog(\"%d\", found)"});
                   },
                   6, "'Exit For' is not part of the language: let the loop's condition end it"});
    all.push_back({"ModOperator",
                   [](CorpusProject& p) {
                       // The advice relies on Integer division dropping the fraction: 17 - (17 /
                       // 5) * 5 is 17 - 15 = 2, the remainder wanted.
                       return entry(p, "ModMain",
                                    {"Dim n As Integer = 17", "Dim r As Integer", "r = n Mod 5", "NSLog(\"%d\", r)"});
                   },
                   3, "'Mod' is not part of the language: write 'a - (a / b) * b'"});
    all.push_back({"ConstDeclaration",
                   [](CorpusProject& p) {
                       // The name LIMIT is repeated in the advice, while type and value stay
                       // placeholders. The later lines do not use the name, so no second error can
                       // follow from it.
                       return entry(p, "ConstMain",
                                    {"Const LIMIT = 3", "Dim i As Integer", "For i = 1 To 3", "NSLog(\"%d\", i)",
                                     "Next"});
                   },
                   1, "'Const' is not part of the language: write 'Dim LIMIT As <type> = <value>'"});
    all.push_back({"ArrayDeclaredBySize",
                   [](CorpusProject& p) {
                       // The name in the advice is the one from the line, "squares", and the loop
                       // leaves it alone so that this is the single fault.
                       return entry(p, "ArrayBySizeMain",
                                    {"Dim i As Integer", "Dim squares(4) As Integer", "For i = 0 To 4",
                                     "NSLog(\"%d\", i * i)", "Next"});
                   },
                   2, "An array is not declared by its size: write 'Dim squares As NSMutableArray"});
    all.push_back({"IfWithoutEndIf",
                   [](CorpusProject& p) {
                       return entry(p, "OpenIfMain",
                                    {"Dim n As Integer = 3", "If n > 2 Then", "NSLog(\"big\")", "NSLog(\"after\")"});
                   },
                   2, "'If' has no 'End If'"});
    all.push_back({"ForClosedByTheIfAroundIt",
                   [](CorpusProject& p) {
                       return entry(p, "OpenForMain",
                                    {"Dim i As Integer", "If i = 0 Then", "For i = 1 To 3", "NSLog(\"%d\", i)",
                                     "End If", "NSLog(\"after\")"});
                   },
                   3, "'For' has no 'Next'"});
    all.push_back({"WhileWithoutWend",
                   [](CorpusProject& p) {
                       return entry(p, "OpenWhileMain",
                                    {"Dim i As Integer", "NSLog(\"start\")", "While i < 3", "i = i + 1"});
                   },
                   3, "'While' has no 'Wend'"});
    all.push_back({"TooManyArguments",
                   [](CorpusProject& p) {
                       // Three numbers are given to a method of two parameters; "ArgumentCounts"
                       // holds the matching call that is accepted.
                       ElementPtr calc = p.cls("RefusedCalc", Variant("NSObject"));
                       p.method(calc, "add", "a As Integer, b As Integer", "Integer", lines({"return a + b"}));
                       return entry(p, "TooManyArgumentsMain",
                                    {"Dim c As RefusedCalc = new RefusedCalc", "NSLog(\"%d\", c.add(1, 2, 3))"});
                   },
                   2, "'add' of 'RefusedCalc' takes 2 arguments, not 3"});
    all.push_back({"LabelNoMethodHas",
                   [](CorpusProject& p) {
                       // The first part of the name and the number of arguments are right, and
                       // just the label "at" is wrong. The message writes both forms with their
                       // colons, so the difference can be read off.
                       return entry(p, "WrongLabelMain",
                                    {"Dim items As NSMutableArray = NSMutableArray.array", "items.addObject(\"b\")",
                                     "items.insertObject(\"a\", at: 0)"});
                   },
                   3, "'insertObject' of 'NSMutableArray' takes 'insertObject:atIndex:', not 'insertObject:at:'"});
    all.push_back({"TextStoredInANumber",
                   [](CorpusProject& p) {
                       return entry(p, "TextInNumberMain",
                                    {"Dim label As String = \"seven\"", "Dim n As Integer", "n = label",
                                     "NSLog(\"%d\", n)"});
                   },
                   3, "'n' is an Integer, and 'label' is a text (String): write 'label.intValue' for the number the "
                      "text says"});
    // Values used as what they are not: a text Function's result kept in an Integer, a
    // Sub's value, a message to a number, and a class misspelt in a Dim.
    const auto ticket = [](CorpusProject& p, const std::string& prefix) {
        // Makes the ticket class shared by three cases. The prefix gives each its own class, such
        // as "KeptTicket", because a second class of the same name in one project would clash.
        ElementPtr t = p.cls(prefix + "Ticket", Variant("NSObject"));
        // Answers the text "42", which looks like a number but must be asked for one.
        p.method(t, "code", "", "String", lines({"Return \"42\""}));
        p.method(t, "clear", "", "", lines({"NSLog(\"cleared\")"}));
        return t;
    };
    all.push_back({"TextFunctionKeptInAnInteger",
                   [ticket](CorpusProject& p) {
                       // The closure was captured by value: this recipe runs after
                       // refusedPrograms() has returned, when a reference to the local lambda
                       // would point at nothing. The returned class is not needed, since the BASIC
                       // code finds it by name.
                       ticket(p, "Kept");
                       // Like "TextStoredInANumber", but the text comes from a method's declared
                       // return type and not from a local.
                       return entry(p, "TextFunctionMain",
                                    {"Dim t As KeptTicket = new KeptTicket", "Dim n As Integer = t.code",
                                     "NSLog(\"%d\", n)"});
                   },
                   2, "'n' is an Integer, and 't.code' is a text (String): write 't.code.intValue' for the number the "
                      "text says"});
    all.push_back({"SubUsedAsAValue",
                   [ticket](CorpusProject& p) {
                       ticket(p, "Cleared");
                       // The call on its own would be right, as in "ValuesUsedAsWhatTheyAre"; what
                       // is refused is the assignment of its missing value.
                       return entry(p, "SubValueMain",
                                    {"Dim t As ClearedTicket = new ClearedTicket", "Dim n As Integer",
                                     "n = t.clear", "NSLog(\"%d\", n)"});
                   },
                   3, "'t.clear' gives no value: 'clear' declares no return type. Call it on a line of its own, or "
                      "give it a return type"});
    all.push_back({"MessageSentToAnInteger",
                   [](CorpusProject& p) {
                       // The wrong receiver is inside the arguments of an NSLog, so the check has
                       // to reach nested expressions and not just whole statements.
                       return entry(p, "MessageToIntegerMain",
                                    {"Dim n As Integer = 42", "NSLog(\"%d\", n.length)"});
                   },
                   2, "'n' is an Integer, a number, which takes no messages such as 'length': to use it as a text, "
                      "write 'NSString.stringWithFormat(\"%d\", n).length'"});
    all.push_back({"MisspeltClassInADim",
                   [ticket](CorpusProject& p) {
                       ticket(p, "Spelt");
                       // The name is misspelt in the type and right after "new", so there is a
                       // known class close to it for the message to suggest. The whole corrected
                       // beginning of the Dim is given.
                       return entry(p, "MisspeltClassMain",
                                    {"NSLog(\"start\")", "Dim t As SpeltTikcet = new SpeltTicket",
                                     "NSLog(\"%@\", t.code)"});
                   },
                   2, "'SpeltTikcet' is no class of the project or the frameworks: write 'Dim t As SpeltTicket'"});

    // Arithmetic on a text, a text compared with a number, a Return that does not match
    // its method, and a function nothing declares.
    const std::string joinText = "works on numbers, not texts";
    all.push_back({"TextPlusNumber",
                   [](CorpusProject& p) {
                       // The text stands first and the number second. The accepted way to get the
                       // same "Item 3" is the format used in "TextOrder".
                       return entry(p, "TextPlusNumberMain",
                                    {"Dim n As Integer = 3", "Dim label As String = \"Item \" + n",
                                     "NSLog(\"%@\", label)"});
                   },
                   2, "'+' " + joinText});
    all.push_back({"TextPlusText",
                   [](CorpusProject& p) {
                       // Two texts are refused as well, so "+" does not join them;
                       // "stringByAppendingString" does.
                       return entry(p, "TextPlusTextMain",
                                    {"Dim both As String", "both = \"a\" + \"b\"", "NSLog(\"%@\", both)"});
                   },
                   2, "'+' " + joinText});
    all.push_back({"TextPropertyMinusOne",
                   [](CorpusProject& p) {
                       ElementPtr named = p.cls("RefusedNamed", Variant("NSObject"));
                       p.property(named, "name", "String", "\"Ann\"");
                       // The text is a property read in parentheses, so its type has to be known
                       // through both. The "+" cases are joined by one for "-", with the same
                       // ending of the message.
                       return entry(p, "TextPropertyMinusMain",
                                    {"Dim who As RefusedNamed = new RefusedNamed", "NSLog(\"start\")",
                                     "NSLog(\"%@\", (who.name) - 1)"});
                   },
                   3, "'-' " + joinText});
    all.push_back({"TextComparedWithNumber",
                   [](CorpusProject& p) {
                       // The text holds the digit 5, yet it is not compared by the number it says.
                       // Against a number the comparison is refused, while against another text it
                       // would compare what they say.
                       return entry(p, "TextWithNumberMain",
                                    {"Dim answer As String = \"5\"", "If answer = 5 Then", "NSLog(\"five\")",
                                     "End If"});
                   },
                   2, "comparison between pointer and integer"});
    all.push_back({"ReturnValueWithoutResult",
                   [](CorpusProject& p) {
                       // entry() gives "main" no return type, so a bare Return would be allowed
                       // here but one with a value is not.
                       return entry(p, "ReturnValueMain",
                                    {"Dim message As String = \"hi\"", "NSLog(\"%@\", message)",
                                     "Return message.length"});
                   },
                   3, "Return cannot give a value in 'main', which declares no return type"});
    all.push_back({"BareReturnWithResult",
                   [](CorpusProject& p) {
                       // Made without entry(), because the case needs a "main" that declares
                       // Integer.
                       ElementPtr c = p.cls("BareReturnMain", Variant("NSObject"));
                       p.method(c, "main", "", "Integer",
                                lines({"Dim n As Integer = 2", "If n > 1 Then", "Return", "End If", "Return n"}),
                                "classMethod");
                       return c;
                   },
                   3, "Return needs a value in 'main', which returns Integer"});
    all.push_back({"FunctionNothingDeclares",
                   [](CorpusProject& p) {
                       // The advice is written with the argument of the call, so "Len(name)"
                       // becomes "name.length" and can be copied as it stands.
                       return entry(p, "UndeclaredFunctionMain",
                                    {"Dim name As String = \"Ann\"", "Dim n As Integer = 0", "n = Len(name)",
                                     "NSLog(\"%d\", n)"});
                   },
                   3, "'Len' is not part of the language: write 'name.length'"});

    // A misspelt keyword, an Else after its If was closed, and a comparison assigned
    // without parentheses: one error each, saying what to write.
    all.push_back({"MisspeltWhile",
                   [](CorpusProject& p) {
                       return entry(p, "MisspeltWhileMain",
                                    {"Dim n As Integer = 1", "Whiel n < 100", "n = n * 2", "Wend", "NSLog(\"%d\", n)"});
                   },
                   2, "Unknown word 'Whiel': write 'While'"});
    all.push_back({"ElseWithoutIf",
                   [](CorpusProject& p) {
                       return entry(p, "ElseWithoutIfMain",
                                    {"Dim n As Integer = 3", "If n > 5 Then", "NSLog(\"big\")", "End If", "Else",
                                     "NSLog(\"small\")", "End If"});
                   },
                   5, "'Else' has no 'If' to belong to: it goes between an 'If' line and its 'End If'"});
    all.push_back({"ComparisonAssignedBare",
                   [](CorpusProject& p) {
                       // The first "=" stores and "<>" compares, which the message keeps apart by
                       // parentheses. The assignment is to a Boolean, so the types are not the
                       // fault.
                       return entry(p, "ComparisonAssignedMain",
                                    {"Dim guess As Integer = 3", "Dim secret As Integer = 4", "Dim playing As Boolean",
                                     "playing = guess <> secret", "NSLog(\"%d\", playing)"});
                   },
                   4, "Put the comparison in parentheses to assign it: write 'playing = (guess <> secret)'"});

    // A message no method takes: refused by the translator for a class of the project,
    // by the compiler's word for a framework class.
    all.push_back({"MisspeltMethodOfAProjectClass",
                   [](CorpusProject& p) {
                       // The class has "deposit", and the call swaps two of its letters. The
                       // message names the class and the wrong word, and comes before the program
                       // runs.
                       ElementPtr bank = p.cls("MisspeltBank", Variant("NSObject"));
                       p.property(bank, "balance", "Integer");
                       p.method(bank, "deposit", "amount As Integer", "", lines({"balance = balance + amount"}));
                       return entry(p, "MisspeltMethodMain",
                                    {"Dim bank As MisspeltBank = new MisspeltBank", "bank.depsoit(3)",
                                     "NSLog(\"%d\", bank.balance)"});
                   },
                   2, "'MisspeltBank' has no method or property named 'depsoit'"});
    all.push_back({"InstanceMethodSentToTheClass",
                   [](CorpusProject& p) {
                       ElementPtr thermostat = p.cls("RefusedThermostat", Variant("NSObject"));
                       // A method of the objects, asked of the class in "main"; the next case is
                       // the reverse.
                       p.method(thermostat, "reading", "", "Integer", lines({"Return 21"}));
                       return entry(p, "InstanceOnClassMain",
                                    {"NSLog(\"start\")", "NSLog(\"%d\", RefusedThermostat.reading)"});
                   },
                   2, "'reading' belongs to the objects of 'RefusedThermostat', not to the class"});
    all.push_back({"ClassMethodSentToAnObject",
                   [](CorpusProject& p) {
                       ElementPtr calc = p.cls("RefusedFactorCalc", Variant("NSObject"));
                       // The kind "classMethod" makes the class the right receiver, so sending
                       // "factor" to the new object is the fault.
                       p.method(calc, "factor", "", "Integer", lines({"Return 3"}), "classMethod");
                       return entry(p, "ClassOnObjectMain",
                                    {"Dim c As RefusedFactorCalc = new RefusedFactorCalc", "NSLog(\"%d\", c.factor)"});
                   },
                   2, "'factor' belongs to the class 'RefusedFactorCalc', not to its objects"});
    all.push_back({"SuperAfterTheSuperclassMethodWasRenamed",
                   [](CorpusProject& p) {
                       ElementPtr animal = p.cls("RenamedAnimal", Variant("NSObject"));
                       // The element is kept, because the method is renamed after the subclass has
                       // been written.
                       ElementPtr describe = p.method(animal, "describe", "", "String", lines({"Return \"an animal\""}));
                       ElementPtr dog = p.cls("RenamedDog", Variant(animal));
                       p.method(dog, "describe", "", "String",
                                lines({"NSLog(\"describing\")", "Return Super.describe.stringByAppendingString(\"!\")"}));
                       describe->setName("describeAnimal");
                       return entry(p, "SuperRenamedMain",
                                    {"Dim d As RenamedDog = new RenamedDog", "NSLog(\"%@\", d.describe)"});
                   },
                   2, "'RenamedAnimal' has no method or property named 'describe'", "describe"});
    // A message only a subclass defines, sent to an object of the class itself.
    all.push_back({"MessageOnlyASubclassDefines",
                   [](CorpusProject& p) {
                       // The method is written in the class that lacks "noise". Inside it Me is
                       // typed as SoundAnimal, whatever object runs it later.
                       ElementPtr animal = p.cls("SoundAnimal", Variant("NSObject"));
                       p.method(animal, "describe", "", "String",
                                lines({"Dim text As String = \"it says \"", "Return text.stringByAppendingString(Me.noise)"}));
                       ElementPtr bird = p.cls("SoundBird", Variant(animal));
                       // The object made in "main" does have this property, so the call would work
                       // for it, but a plain SoundAnimal would not answer. That is why the advice
                       // is to declare "noise" in the superclass.
                       p.property(bird, "noise", "String", "\"tweet\"");
                       return entry(p, "OnlyASubclassMain",
                                    {"Dim b As SoundBird = new SoundBird", "NSLog(\"%@\", b.describe)"});
                   },
                   2, "'SoundAnimal' has no method or property named 'noise', only its subclass 'SoundBird' has: "
                      "declare 'noise' in 'SoundAnimal' itself",
                   "describe"});

    // An object of a class of the project given where an unrelated class of the project
    // is wanted: a property, a local, a parameter and a Return.
    const auto shop = [](CorpusProject& p, const std::string& prefix) {
        // Makes three classes under one prefix, two of them unrelated apart from NSObject:
        // "Shopper" and "Article". Both have a text property, under different names, so an article
        // taken for a shopper would fail at "name".
        ElementPtr shopper = p.cls(prefix + "Shopper", Variant("NSObject"));
        p.property(shopper, "name", "String", "\"shopper\"");
        ElementPtr article = p.cls(prefix + "Article", Variant("NSObject"));
        p.property(article, "title", "String", "\"article\"");
        ElementPtr order = p.cls(prefix + "Order", Variant("NSObject"));
        // The property's type is written with the same prefix, so each case refers to its own
        // "Shopper" class.
        p.property(order, "buyer", prefix + "Shopper");
        p.method(order, "sellTo", "who As " + prefix + "Shopper", "", lines({"buyer = who"}));
        // The order is returned so that a case can add a method to it, as
        // "ReturnOfAnUnrelatedObject" does; the others ignore it.
        return order;
    };
    all.push_back({"PropertyGivenAnUnrelatedObject",
                   [shop](CorpusProject& p) {
                       // Passes a prefix no other case uses, which lets the same three classes be
                       // made again.
                       shop(p, "Given");
                       return entry(p, "UnrelatedPropertyMain",
                                    {"Dim o As GivenOrder = new GivenOrder", "Dim a As GivenArticle = new GivenArticle",
                                     "o.buyer = a", "NSLog(\"%@\", o.buyer.name)"});
                   },
                   3, "'o.buyer' is of class 'GivenShopper', and 'a' is of class 'GivenArticle', which is neither "
                      "'GivenShopper' nor a subclass of it"});
    all.push_back({"LocalGivenAnUnrelatedObject",
                   [shop](CorpusProject& p) {
                       shop(p, "Local");
                       // The wrong object is made on the same line that declares the local, so the
                       // value in the message is the whole expression "new LocalArticle" and not a
                       // name.
                       return entry(p, "UnrelatedLocalMain",
                                    {"NSLog(\"start\")", "Dim s As LocalShopper = new LocalArticle",
                                     "NSLog(\"%@\", s.name)"});
                   },
                   2, "'s' is of class 'LocalShopper', and 'new LocalArticle' is of class 'LocalArticle', which is "
                      "neither 'LocalShopper' nor a subclass of it"});
    all.push_back({"ArgumentGivenAnUnrelatedObject",
                   [shop](CorpusProject& p) {
                       shop(p, "Argument");
                       return entry(p, "UnrelatedArgumentMain",
                                    {"Dim o As ArgumentOrder = new ArgumentOrder",
                                     "Dim a As ArgumentArticle = new ArgumentArticle", "o.sellTo(a)"});
                   },
                   3, "argument 1 of 'sellTo' is of class 'ArgumentShopper', and 'a' is of class 'ArgumentArticle'"});
    all.push_back({"ReturnOfAnUnrelatedObject",
                   [shop](CorpusProject& p) {
                       ElementPtr order = shop(p, "Returned");
                       p.method(order, "regular", "", "ReturnedShopper",
                                lines({"Dim a As ReturnedArticle = new ReturnedArticle", "Return a"}));
                       return entry(p, "UnrelatedReturnMain",
                                    {"Dim o As ReturnedOrder = new ReturnedOrder", "NSLog(\"%@\", o.regular.name)"});
                   },
                   2, "the result of 'regular' is of class 'ReturnedShopper', and 'a' is of class 'ReturnedArticle'",
                   "regular"});

    all.push_back({"MessageAFrameworkClassDoesNotTake",
                   [](CorpusProject& p) {
                       // The receiver is typed as a framework class, and no class of the project
                       // is involved. Just the name of the message is expected in the error, since
                       // its wording may come from a later step of the build.
                       return entry(p, "FrameworkMessageMain",
                                    {"Dim s As NSString = \"abc\"", "NSLog(\"%@\", s.reversedString)"});
                   },
                   2, "reversedString"});

    // Slips that other dialects or the keyboard make: one error each, on its own line,
    // naming what to write.
    all.push_back({"TextWithoutItsClosingQuote",
                   [](CorpusProject& p) {
                       // The message quotes the text from its opening quote to the end of the
                       // line. A text may go on over lines, as in
                       // "TextOverLinesAndMethodsOfOneName", so the report has to pick the line
                       // where this one was opened.
                       return entry(p, "OpenTextMain",
                                    {"Dim i As Integer = 3", "NSLog(\"counting)", "NSLog(\"done %d\", i)"});
                   },
                   2, "The text \"counting) has no closing quote: end it with '\"' on the same line"});
    all.push_back({"MisspeltToInsideAForLine",
                   [](CorpusProject& p) {
                       // The slip sits in the middle of a For line, where a limit is expected. The
                       // loop still has its Next, which must not be reported as having nothing to
                       // close.
                       return entry(p, "MisspeltToMain",
                                    {"Dim i As Integer", "Dim total As Integer = 0", "For i = 1 Nto 10",
                                     "total = total + i", "Next", "NSLog(\"%d\", total)"});
                   },
                   3, "Unknown word 'Nto': write 'To'"});
    all.push_back({"LoopUntilWithoutDo",
                   [](CorpusProject& p) {
                       // No Do comes before it, so the line is recognised by its own words. The
                       // advice names the loop that the language does have.
                       return entry(p, "LoopUntilMain",
                                    {"Dim n As Integer = 0", "n = n + 1", "Loop Until n > 3", "NSLog(\"%d\", n)"});
                   },
                   3, "'Loop Until' ends a 'Do ... Loop', which is not part of the language: write 'While ... Wend'"});
    all.push_back({"EndWhile",
                   [](CorpusProject& p) {
                       return entry(p, "EndWhileMain",
                                    {"Dim n As Integer = 0", "While n < 3", "n = n + 1", "End While",
                                     "NSLog(\"%d\", n)"});
                   },
                   4, "'End While' is not part of the language: write 'Wend'"});
    // Refused against the second method, whose head has no line of its own.
    all.push_back({"TwoMethodsOfOneNameAndParameters",
                   [](CorpusProject& p) {
                       ElementPtr clicks = p.cls("ClickCounter", Variant("NSObject"));
                       p.property(clicks, "clicks", "Integer");
                       // Differs from the next one in the parameter's name alone. That name is not
                       // part of a call, so "c.increment(1)" would fit both.
                       p.method(clicks, "increment", "step As Integer", "", lines({"clicks = clicks + step"}));
                       // The accepted case "StepCounter" has methods of one name too, but there
                       // they differ in the number of arguments. Here the second method is the one
                       // refused, and the message quotes the heads of both.
                       p.method(clicks, "increment", "amount As Integer", "", lines({"clicks = clicks + amount * 2"}));
                       return entry(p, "TwoMethodsMain",
                                    {"Dim c As ClickCounter = new ClickCounter", "c.increment(1)",
                                     "NSLog(\"%d\", c.clicks)"});
                   },
                   0,
                   "'ClickCounter' already has a method 'increment(step As Integer)', called with the same name and "
                   "parameters as this 'increment(amount As Integer)': give one of them another name",
                   "increment"});
    // Adds the words and habits of other BASICs, most of them made with a shorter helper.
    addArithmeticAndHabitRefusals(all);
    return all;
}


// ---- Division, characters, loops that nest, and the habits of other BASICs

inline void addArithmeticAndHabitPrograms(std::vector<Program>& all)
{
    // An average kept with its fraction: one operand made a Double first.
    all.push_back({"AverageKeepsItsFraction",
                   [](CorpusProject& p) {
                       // In "total * 1.0 / count" the multiplication comes first and makes 7.0, so
                       // the division is 7.0 / 2 = 3.5. Dividing by 2.0 has the same effect. The
                       // last division has two Integers, and its result, 3, goes into an Integer,
                       // so nothing is lost that the variable could hold.
                       return entry(p, "AverageMain",
                                    {"Dim total As Integer = 7", "Dim count As Integer = 2",
                                     "Dim mean As Double = total * 1.0 / count", "Dim half As Double = total / 2.0",
                                     "Dim whole As Integer = total / count",
                                     "NSLog(\"mean %.1f, half %.1f, whole %d\", mean, half, whole)"});
                   },
                   "mean 3.5, half 3.5, whole 3\n"});
    // The characters of a text, each with its code, as the developer reference shows them.
    all.push_back({"CharactersOfAText",
                   [](CorpusProject& p) {
                       // The code is stored in an Integer first and also compared directly with
                       // 86. The same index serves for the character and for a range of length 1,
                       // and the loop stops at the length less one, since indexes start at 0.
                       return entry(p, "CharactersMain",
                                    {"Dim word As String = \"Vorn\"", "Dim i As Integer", "Dim code As Integer",
                                     "For i = 0 To word.length - 1", "code = word.characterAtIndex(i)",
                                     "NSLog(\"%@ is %d\", word.substringWithRange(NSMakeRange(i, 1)), code)", "Next",
                                     "If word.characterAtIndex(0) = 86 Then", "NSLog(\"starts with V\")", "End If"});
                   },
                   "V is 86\no is 111\nr is 114\nn is 110\nstarts with V\n"});
    // A table of products, each Next naming its own loop's counter.
    all.push_back({"NestedLoopsNamedByTheirCounters",
                   [](CorpusProject& p) {
                       // The text is emptied at the start of each row; otherwise the second line
                       // would repeat the first. "Next col" closes the inner loop and "Next row"
                       // the outer one, the right order that "CrossedNextCounters" turns round.
                       return entry(p, "NestedLoopsMain",
                                    {"Dim row As Integer", "Dim col As Integer", "Dim line As String",
                                     "For row = 1 To 2", "line = \"\"", "For col = 1 To 3",
                                     "line = line.stringByAppendingFormat(\"%d \", row * col)", "Next col",
                                     "NSLog(\"%@\", line)", "Next row"});
                   },
                   "1 2 3 \n2 4 6 \n"});
    // What users of other BASICs write, in this one's words: And, a plain call, = nil, a
    // counter declared before its For, NSLog, the methods of NSString, and String as a
    // class to send to.
    all.push_back({"OtherBasicsHabitsInThisOnesWords",
                   [](CorpusProject& p) {
                       // "greet(name)" is called by its bare name from a class method of the same
                       // class. The test for nil uses "=", and And joins it to a length of 3,
                       // which is greater than 2. "String" works as a receiver here, while
                       // "String.Format" is refused elsewhere for the message and not for the
                       // class.
                       ElementPtr c = entry(p, "HabitsMain",
                                            {"Dim name As String = \"ann\"", "Dim missing As NSString = nil",
                                             "greet(name)", "If missing = nil And name.length > 2 Then",
                                             "NSLog(\"no second name\")", "End If", "Dim i As Integer",
                                             "For i = 1 To 2", "NSLog(\"%d\", i)", "Next",
                                             "Dim shout As String = name.uppercaseString",
                                             "Dim letters As Integer = name.length",
                                             "NSLog(\"%@\", String.stringWithFormat(\"%@ has %d letters\", shout, "
                                             "letters))"});
                       p.method(c, "greet", "who As String", "", lines({"NSLog(\"hello %@\", who)"}), "classMethod");
                       return c;
                   },
                   "hello ann\nno second name\n1\n2\nANN has 3 letters\n"});
    // The habits above written as their refusals say, and names of the project that are
    // the words other BASICs begin a line with: a local "rem", a method "print".
    all.push_back({"HabitsWrittenAsTheirRefusalsSay",
                   [](CorpusProject& p) {
                       // Taking 2 characters from place 2 of "Vorn", counted from 1, means a range
                       // from 2 - 1 = 1, which is "or". "rem" goes from 7 to 6 and is printed by
                       // the method before the last line. A line that starts with "rem =" must be
                       // read as an assignment and not as a comment.
                       ElementPtr c = entry(
                           p, "HabitsAsToldMain",
                           {"// count the items", "Dim items As NSMutableArray", "items = NSMutableArray.array",
                            "items.addObject(\"a\")", "Dim kilo As Double = pow(2, 10)", "Dim mask As Integer = 255",
                            "Dim n As Integer = 3", "Dim size As String", "If n > 2 Then", "size = \"big\"", "Else",
                            "size = \"small\"", "End If", "Dim name As String = \"Vorn\"",
                            "Dim part As String = name.substringWithRange(NSMakeRange(2 - 1, 2))",
                            "Dim field As NSTextField = new NSTextField", "field.setStringValue(\"typed\")",
                            "Dim rem As Integer = 7", "rem = rem - 1", "print(rem)",
                            "NSLog(\"%d %.0f %d %@ %@ %@\", items.count, kilo, mask, size, part, field.stringValue)"});
                       // Gives the project a method with the name of another dialect's statement.
                       // With parentheses and a declaration it is a call, while "Print total" is
                       // refused in "PrintStatement".
                       p.method(c, "print", "n As Integer", "", lines({"NSLog(\"print %d\", n)"}), "classMethod");
                       return c;
                   },
                   "print 6\n1 1024 255 big or typed\n"});
}

inline void addArithmeticAndHabitWarnings(std::vector<Warned>& all)
{
    // An Integer divided by an Integer drops the fraction, even into a Double.
    all.push_back({{"IntegerDivisionIntoADouble",
                    [](CorpusProject& p) {
                        // The starting value is an expression and not a plain number, so it is
                        // checked like a line of code.
                        ElementPtr box = p.cls("ShareBox", Variant("NSObject"));
                        p.property(box, "share", "Double", "7 / 2");
                        // The type of the variable comes too late: 7 / 2 is worked out in Integers
                        // as 3 and then becomes 3.0. The program still runs and prints 3.0 twice.
                        // The advice differs with the operands: a variable gets "* 1.0" and a
                        // written 2 becomes "2.0".
                        return entry(p, "IntegerDivisionMain",
                                     {"Dim total As Integer = 7", "Dim count As Integer = 2",
                                      "Dim mean As Double = total / count", "NSLog(\"mean %.1f\", mean)",
                                      "Dim box As ShareBox = new ShareBox", "NSLog(\"share %.1f\", box.share)"});
                    },
                    "mean 3.0\nshare 3.0\n"},
                   {{"main", 3,
                     "'total / count' divides an Integer by an Integer, which drops the fraction (7 / 2 is 3) before "
                     "'mean', a Double, gets it: write 'total * 1.0 / count' to keep the fraction"},
                    {"share", 1, "'7 / 2' divides an Integer by an Integer, which drops the fraction (7 / 2 is 3) before "
                                 "'share', a Double, gets it: write '7 / 2.0' to keep the fraction"}}});
    // Next closes the loop opened last, whatever counter it names.
    all.push_back({{"CrossedNextCounters",
                    [](CorpusProject& p) {
                        return entry(p, "CrossedNextMain",
                                     {"Dim row As Integer", "Dim col As Integer", "Dim line As String",
                                      "For row = 1 To 2", "line = \"\"", "For col = 1 To 3",
                                      "line = line.stringByAppendingFormat(\"%d \", row * col)", "Next row",
                                      "NSLog(\"%@\", line)", "Next col"});
                    },
                    "1 2 3 \n2 4 6 \n"},
                   {{"main", 8, "'Next row' closes the loop of 'col', the loop opened last: write 'Next col'"},
                    {"main", 10, "'Next col' closes the loop of 'row', the loop opened last: write 'Next row'"}}});
}

inline void addArithmeticAndHabitRefusals(std::vector<Refused>& all)
{
    // Makes a recipe from a class name and the lines of "main", so that a case takes one
    // expression. The result is a closure, which the Refused entry stores as its "build".
    const auto habit = [](const char* name, std::initializer_list<const char*> body) {
        // The lines are copied into a vector, because the array behind an initializer_list ends
        // with the full expression that made it, long before the recipe runs. The name and the
        // lines themselves are string literals, which last as long as the program, so keeping
        // pointers to them is enough.
        return [name, body = std::vector<const char*>(body)](CorpusProject& p) {
            ElementPtr c = p.cls(name, Variant("NSObject"));
            std::string code;
            // Joins the lines just as lines() does; that function takes an initializer_list and
            // cannot be given the stored vector.
            for (const char* line : body) code += std::string(line) + "\r";
            p.method(c, "main", "", "", code, "classMethod");
            // Added to every class made here, so that "Call greet" has a real target and its one
            // fault is the word "Call". The other cases do not use it.
            p.method(c, "greet", "who As String", "", lines({"NSLog(\"hello %@\", who)"}), "classMethod");
            return c;
        };
    };
    all.push_back({"AndAlso",
                   habit("AndAlsoMain", {"Dim n As Integer = 3", "If n > 1 AndAlso n < 5 Then", "NSLog(\"in\")",
                                         "End If"}),
                   2, "'AndAlso' is not part of the language: write 'And'"});
    // The advice keeps the call with its own argument and just leaves the keyword out.
    all.push_back({"CallStatement", habit("CallMain", {"NSLog(\"start\")", "Call greet(\"Ann\")"}), 2,
                   "'Call' is not part of the language: write the call alone: 'greet(\"Ann\")'"});
    // Comparison with nil is written with "=", as "OtherBasicsHabitsInThisOnesWords" does with its
    // own unset text.
    all.push_back({"IsNil",
                   habit("IsNilMain", {"Dim found As NSString = nil", "If found Is Nil Then", "NSLog(\"none\")",
                                       "End If"}),
                   2, "'Is' is not part of the language: write 'found = nil'"});
    // The advice splits the line in two, with the Dim first, because the counter has to exist
    // before the For.
    all.push_back({"ForDeclaringItsCounter",
                   habit("ForAsMain", {"NSLog(\"start\")", "For i As Integer = 1 To 3", "NSLog(\"%d\", i)", "Next"}),
                   2, "A For line does not declare its counter: write 'Dim i As Integer' on a line before it, and "
                      "'For i = 1 To 3'"});
    // The value printed is an Integer, which "%d" in the advice fits.
    all.push_back({"PrintStatement", habit("PrintMain", {"Dim total As Integer = 3", "Print total"}), 2,
                   "'Print' is not part of the language: write 'NSLog(\"%d\", total)' for a number"});
    // The argument becomes the receiver: "UCase(name)" turns into a message to "name".
    all.push_back({"UCaseFunction",
                   habit("UCaseMain", {"Dim name As String = \"ann\"", "Dim shout As String = UCase(name)",
                                       "NSLog(\"%@\", shout)"}),
                   2, "'UCase' is not part of the language: write 'name.uppercaseString'"});
    // A function of no other BASIC that nothing defines is the linker's word.
    all.push_back({"FunctionNothingDefines",
                   habit("NothingDefinesMain", {"Dim name As String = \"Ann\"", "Dim n As Integer = wordCount(name)",
                                                "NSLog(\"%d\", n)"}),
                   2, "undefined reference to `wordCount'"});
    // The advice changes more than the name: the place marked {0} becomes "%d", which fits the
    // Integer given, and the text is otherwise kept.
    all.push_back({"StringFormat",
                   habit("StringFormatMain", {"Dim n As Integer = 3",
                                              "Dim s As String = String.Format(\"{0} items\", n)",
                                              "NSLog(\"%@\", s)"}),
                   2, "'String.Format' is not part of the language: write 'NSString.stringWithFormat(\"%d items\", n)'"});
    // More habits: each refused on its own line, naming this dialect's form.
    all.push_back({"SetStatement",
                   habit("SetMain", {"Dim items As NSMutableArray", "Set items = NSMutableArray.array",
                                     "items.addObject(\"a\")"}),
                   2, "'Set' is not part of the language: write the assignment alone: 'items = NSMutableArray.array'"});
    // Like "Set", the word is dropped and the assignment stays; here the value is a number and not
    // an object.
    all.push_back({"LetStatement", habit("LetMain", {"Dim n As Integer", "Let n = 3", "NSLog(\"%d\", n)"}), 2,
                   "'Let' is not part of the language: write the assignment alone: 'n = 3'"});
    // The line is the first of the method, so no variable can be quoted, and the advice gives a
    // general test instead.
    all.push_back({"OnErrorResumeNext", habit("OnErrorMain", {"On Error Resume Next", "NSLog(\"start\")"}), 1,
                   "'On Error Resume Next' is not part of the language: nothing is trapped: test what may fail before "
                   "using it, as in 'If items.count > 0 Then'"});
    // Has the same advice as the bare "Print"; the dot must not make "Debug" be looked up as a
    // class.
    all.push_back({"DebugPrint", habit("DebugPrintMain", {"Dim total As Integer = 3", "Debug.Print total"}), 2,
                   "'Debug.Print' is not part of the language: write 'NSLog(\"%d\", total)' for a number"});
    // Nothing replaces this line, so the advice is to leave it out.
    all.push_back({"OptionExplicit",
                   habit("OptionExplicitMain", {"Option Explicit", "Dim n As Integer = 1", "NSLog(\"%d\", n)"}), 1,
                   "'Option Explicit' is not part of the language: every variable is declared with 'Dim' already: "
                   "leave the line out"});
    // The list is named in the advice, with its declaration once and "addObject" for each item,
    // since a list needs no size. The count printed afterwards is correct code and is not
    // reported.
    all.push_back({"ReDimPreserve",
                   habit("ReDimMain", {"Dim scores As NSMutableArray = NSMutableArray.array", "ReDim Preserve scores(5)",
                                       "NSLog(\"%d\", scores.count)"}),
                   2, "'ReDim Preserve' is not part of the language: keep the items in a list, which grows as they are "
                      "added: write 'Dim scores As NSMutableArray = NSMutableArray.array' once, and "
                      "'scores.addObject(item)' for each item"});
    // The words after "Rem" are kept in the advice as the text of the comment. A local called
    // "rem" is still allowed, so what follows the word decides: here another word, there an "=".
    all.push_back({"RemComment", habit("RemMain", {"NSLog(\"start\")", "Rem count the items", "NSLog(\"end\")"}), 2,
                   "'Rem' is not part of the language: write '// count the items' for a comment"});
    // Both operands are carried over into "pow(2, 10)", which gives 1024 as a Double and so fits
    // the variable.
    all.push_back({"PowerOperator",
                   habit("PowerMain", {"Dim kilo As Double", "kilo = 2 ^ 10", "NSLog(\"%.0f\", kilo)"}), 2,
                   "'^' is not part of the language: write 'pow(2, 10)' for a power"});
    all.push_back({"WithBlock",
                   habit("WithMain", {"Dim field As NSTextField = new NSTextField", "With field",
                                      ".setStringValue(\"typed\")", "End With", "NSLog(\"%@\", field.stringValue)"}),
                   2, "'With field' is not part of the language: write the object before each dot, as in "
                      "'field.setStringValue(\"typed\")'"});
    // The advice works the value out: FF is 15 * 16 + 15 = 255.
    all.push_back({"HexNumber", habit("HexMain", {"Dim mask As Integer = &HFF", "NSLog(\"%d\", mask)"}), 1,
                   "'&HFF' is not part of the language: write '255'"});
    // One expression becomes five lines, because an If here is a statement and gives no value. The
    // variable's Dim must then stand before it, as in "HabitsWrittenAsTheirRefusalsSay".
    all.push_back({"IIfFunction",
                   habit("IIfMain", {"Dim n As Integer = 3", "Dim size As String = IIf(n > 2, \"big\", \"small\")",
                                     "NSLog(\"%@\", size)"}),
                   2, "'IIf' is not part of the language: write 'If n > 2 Then', 'size = \"big\"', 'Else', "
                      "'size = \"small\"', 'End If' on lines of their own"});
    // Places are counted from 1 in "Mid$" and from 0 in a range, so the advice writes "2 - 1" and
    // leaves the length 2 as it is. The dollar sign is part of the word that is named.
    all.push_back({"MidWithADollar",
                   habit("MidDollarMain", {"Dim name As String = \"Vorn\"", "Dim part As String = Mid$(name, 2, 2)",
                                           "NSLog(\"%@\", part)"}),
                   2, "'Mid$' is not part of the language: write 'name.substringWithRange(NSMakeRange(2 - 1, 2))'"});
    // Each of these is refused on its first line, naming what to write.
    all.push_back({"TryCatch",
                   habit("TryMain", {"Dim n As Integer = 0", "Try", "n = 10 / n", "Catch ex As Exception",
                                     "NSLog(\"failed\")", "End Try", "NSLog(\"%d\", n)"}),
                   2, "'Try ... Catch' is not part of the language: nothing is trapped: test what may fail before "
                      "using it, as in 'If items.count > 0 Then' or 'If found <> nil Then'"});
    all.push_back({"GoToALabel",
                   habit("GoToMain", {"Dim n As Integer = 0", "again:", "n = n + 1", "If n < 3 Then", "GoTo again",
                                      "End If", "NSLog(\"%d\", n)"}),
                   2, "'GoTo again' is not part of the language: repeat the lines in a loop: 'While ... Wend'"});
    all.push_back({"AssigningToTheFunctionsName",
                   [](CorpusProject& p) {
                       // The fault lies in the helper and not in "main", which is why the entry
                       // names "twice" as the method.
                       ElementPtr c = entry(p, "FnNameMain", {"NSLog(\"%d\", twice(4))"});
                       // The name of the method is not a variable, so the assignment gives the
                       // caller nothing. The advice turns the right side of the line into a
                       // Return.
                       p.method(c, "twice", "n As Integer", "Integer", lines({"twice = n * 2"}), "classMethod");
                       return c;
                   },
                   1, "Assigning to 'twice' does not give its value back: write 'Return n * 2'", "twice"});
    // The type's name stands where a receiver would, and the argument becomes the receiver in the
    // advice, "text.intValue".
    all.push_back({"IntegerParse",
                   habit("ParseMain", {"Dim text As String = \"42\"", "Dim n As Integer = Integer.Parse(text)",
                                       "NSLog(\"%d\", n)"}),
                   2, "'Integer.Parse' is not part of the language: write 'text.intValue'"});
    // Keywords may be written in any letter case, as "Super" shows, but messages may not, since
    // Objective-C tells "count" and "Count" apart. The class is known from the Dim, so the right
    // spelling can be offered.
    all.push_back({"CountInCapitals",
                   habit("CountMain", {"Dim items As NSMutableArray = NSMutableArray.array", "items.addObject(\"a\")",
                                       "NSLog(\"%d\", items.Count)"}),
                   3, "'items.Count' names no message of 'NSMutableArray': a message is written in its own letter "
                      "case: write 'items.count'"});
    // The pattern "0.00" asks for two places after the point, which the advice writes as "%.2f".
    all.push_back({"FormatFunction",
                   habit("FormatMain", {"Dim price As Double = 2.5", "NSLog(\"%@\", Format(price, \"0.00\"))"}), 2,
                   "'Format' is not part of the language: write 'NSString.stringWithFormat(\"%.2f\", price)'"});
    // The two characters meant are the codes 13 and 10, so the advice builds them with "%c%c".
    all.push_back({"VbCrLf",
                   habit("VbCrLfMain", {"Dim s As String = \"a\"", "s = s.stringByAppendingString(vbCrLf)",
                                        "NSLog(\"%@\", s)"}),
                   2, "'vbCrLf' is not part of the language: write 'NSString.stringWithFormat(\"%c%c\", 13, 10)'"});
    all.push_back({"OptionalParameter",
                   [](CorpusProject& p) {
                       // The call gives its argument, so it would be right with or without the
                       // default; just the head of "greet" is refused.
                       ElementPtr c = entry(p, "OptionalMain", {"Self.greet(\"Hi\")"});
                       p.method(c, "greet", "Optional greeting As String = \"Hello\"", "",
                                lines({"NSLog(\"%@\", greeting)"}), "classMethod");
                       return c;
                   },
                   1, "'Optional' is not part of the language: declare 'greeting As String' and give it at every call",
                   "greet"});
    all.push_back({"KeywordAsAVariable",
                   habit("StepMain", {"Dim big As Integer = 10", "Dim step As Integer = 1", "NSLog(\"%d\", big)"}),
                   2, "'step' is a word of the language: give the variable another name"});
    all.push_back({"KeywordAsAParameter",
                   [](CorpusProject& p) {
                       ElementPtr c = entry(p, "SelfParameterMain", {"Self.show(3)"});
                       p.method(c, "show", "self As Integer", "", lines({"NSLog(\"%d\", self)"}), "classMethod");
                       return c;
                   },
                   1, "'self' is a word of the language: give the parameter another name", "show"});
}

}  // namespace corpus
