// Method bodies made at random from the statements and expressions the BASIC parser
// accepts, some with one line a user got wrong, each translated in the fixture's class
// Counter. A body with an error posting stops the build before the compiler runs; the
// others go to gcc together, one method each, in a single syntax-only run per batch,
// and gcc's errors are put back on their bodies and lines by the compiler's own
// decoder, as the user sees them. Every line gcc rejects must have had a posting (a
// warning, then): a body taken without any posting must compile. A body made without a
// faulty line must get no posting at all.
//
// VORN_PROPERTY_BODIES sets how many bodies (2000 by default) and VORN_PROPERTY_SEED
// the seed (29 by default), for a long run by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "codegen/compiler_command.h"
#include "codegen/document_writer.h"
#include "platform/process_runner.h"
#include "tests/codegen/compiler_tools.h"
#include "tests/language/project_fixture.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

const char* const methodHead =
    ":(NSMutableArray *)items :(Counter *)other :(int)total :(NSRect)frame :(NSString *)entry :(NSColor *)color {\n";

unsigned long environmentNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoul(text, nullptr, 10) : fallback;
}

// Makes one body: lines of BASIC, with the locals in scope tracked by kind so that
// a well-formed body only uses what it declared.
class BodyMaker {
public:
    explicit BodyMaker(std::mt19937& random) : random_(random) {}

    // Whether the last body has a line a user got wrong.
    bool faulty = false;
    // The line (from 1) of the last body that uses a text as a number, 0 when none does:
    // C would take it as arithmetic on the text's address.
    int textArithmeticLine = 0;
    // How many comparisons of the last body put two texts in order ("<", ">", "<=", ">=").
    int textOrderings = 0;
    // How many comparisons of the last body ask whether two texts are equal ("=", "<>"),
    // one of them possibly a value of no known type compared with a text in quotes.
    int textEqualities = 0;
    // The line (from 1) of the last body that sends a class of the project a message none
    // of its methods takes, 0 when none does.
    int missingMessageLine = 0;
    // How many counts and lengths of framework objects the last body reads in a sum or a
    // comparison, where each must be read as a signed Integer.
    int unsignedReads = 0;
    // The line (from 1) of the last body that sends an object of no known class a message
    // the project's classes Square and Disc declare with other types, 0 when none does.
    int differingMessageLine = 0;
    // The line (from 1) of the last body that sends an object of no known class a message
    // the project's class Gauge and a class of the frameworks both declare, 0 when none does.
    int frameworkAlikeLine = 0;

    std::string body()
    {
        lines_.clear();
        faulty = false;
        textArithmeticLine = 0;
        textOrderings = 0;
        textEqualities = 0;
        missingMessageLine = 0;
        unsignedReads = 0;
        differingMessageLine = 0;
        frameworkAlikeLine = 0;
        scopes_.assign(1, {});
        next_ = 0;
        const int count = pick(1, 8);
        for (int i = 0; i < count; ++i) statement(0);
        if (chance(15)) {
            faulty = true;
            // Lines a user gets wrong: stray block ends, missing operands and brackets,
            // declarations cut short. (Not a stray Else: inside an If it is no fault to
            // the translator, which leaves a name it does not know, such as a local of
            // another branch, to the compiler: it may be a C constant of a framework.)
            static const std::vector<std::string> faults = {
                "End If", "Next", "Wend", "total = (1 + 2", "total = sum(1, 2",
                "total = 1 2", "total = )", "total = +", "total = 1 * * 2", "total = other..count",
                "count = ", "Dim As Integer", "Dim w As", "Dim w As Integer =", "If Then", "For = 1 To 2",
                "RaiseEvent Nope(1)", "title = \"open", "total = sum(1,, 2)", "total = 3 -",
                "total = nothing.count", "nothing.reset", "total = sum(1, 2, 3)", "other.reset(1)",
                "items.insertObject(entry)", "items.insertObject(entry, at: 1)", "If total > 1 Then",
                "For total = 1 To 3", "While total > 1", "total = (1 + 2) 3",
            };
            const auto at = static_cast<std::ptrdiff_t>(pick(0, static_cast<int>(lines_.size())));
            lines_.insert(lines_.begin() + at, oneOf(faults));
        } else if (chance(10)) {
            faulty = true;
            const std::vector<std::string> textAsNumber = {
                "title = " + text(false) + " + " + std::to_string(pick(0, 9)),
                "total = " + frameworkText() + " - 1",
                "total = " + std::to_string(pick(0, 9)) + " * " + text(false),
                "title = (" + text(false) + ") + " + text(false), "total = " + text(false) + " - 1",
                "other.title = " + text(false) + " / 2",
            };
            textArithmeticLine = insertLine(oneOf(textAsNumber));
        } else if (chance(8)) {
            faulty = true;
            // Messages that the fixture's class Counter (whose superclass is the root
            // class) takes neither from its objects nor as a class.
            static const std::vector<std::string> missing = {
                "other.resett", "total = other.summ(1, 2)", "Counter.reset", "other.shared", "me.describ",
                "total = Counter.shared.cuont",
            };
            missingMessageLine = insertLine(oneOf(missing));
        } else if (chance(5)) {
            faulty = true;
            const std::vector<std::string> differing = {"total = items.lastObject.area",
                                                        "total = total + items.objectAtIndex(" + std::to_string(pick(0, 3)) + ").area"};
            differingMessageLine = insertLine(oneOf(differing));
        } else if (chance(5)) {
            faulty = true;
            const std::vector<std::string> alike = {"total = items.lastObject.year",
                                                    "total = total + items.objectAtIndex(" + std::to_string(pick(0, 3)) + ").year"};
            frameworkAlikeLine = insertLine(oneOf(alike));
        }
        std::string text;
        for (const auto& line : lines_) text += line + "\r";
        return text;
    }

private:
    enum Kind { Number, Text, Truth, Real, Object, List, Selector, Any };

    // Puts a line in at random; answers its line number (from 1). A text with a line
    // break in it takes two lines.
    int insertLine(const std::string& text)
    {
        const auto at = static_cast<std::ptrdiff_t>(pick(0, static_cast<int>(lines_.size())));
        lines_.insert(lines_.begin() + at, text);
        int number = 1 + static_cast<int>(at);
        for (std::ptrdiff_t i = 0; i < at; ++i)
            number += static_cast<int>(std::count(lines_[i].begin(), lines_[i].end(), '\r'));
        return number;
    }

    // A value whose type the translator does not know: a framework method's answer, an
    // item of a list, an id.
    std::string untyped()
    {
        std::vector<std::string> terms = {"items.objectAtIndex(" + std::to_string(pick(0, 3)) + ")", "items.lastObject",
                                          "items.objectAtIndex(0).lowercaseString", "color.description"};
        for (const auto& n : localsOf(Any)) terms.push_back(n);
        return oneOf(terms);
    }
    struct Local {
        std::string name;
        Kind kind;
    };

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    template <class T>
    const T& oneOf(const std::vector<T>& list)
    {
        return list[static_cast<std::size_t>(pick(0, static_cast<int>(list.size()) - 1))];
    }

    std::vector<std::string> localsOf(Kind kind) const
    {
        std::vector<std::string> names;
        for (const auto& scope : scopes_)
            for (const auto& local : scope)
                if (local.kind == kind) names.push_back(local.name);
        return names;
    }

    // A number; read says it is a term of a sum or a side of a comparison, rather than a
    // whole argument or a value assigned as it is.
    std::string numberTerm(int depth, bool read)
    {
        // Only the form picked is made, so that what it counts is what the body holds.
        static const std::vector<std::string> unsignedResults = {"items.count", "describe.length", "entry.length"};
        std::vector<std::string> terms = {std::to_string(pick(0, 99)), "total", "count", "-" + std::to_string(pick(1, 9))};
        for (const auto& n : localsOf(Number)) terms.push_back(n);
        const int forms = static_cast<int>(terms.size()) + 1 + (depth < 3 ? 4 : 0);
        const int form = pick(0, forms - 1);
        if (form < static_cast<int>(terms.size())) return terms[static_cast<std::size_t>(form)];
        switch (form - static_cast<int>(terms.size())) {
        case 0: unsignedReads += read; return oneOf(unsignedResults);
        case 1: return "sum(" + number(depth + 1, false) + ", " + number(depth + 1, false) + ")";
        case 2: return "(" + number(depth + 1, read) + ")";
        case 3: {
            std::string group = "(" + number(depth + 1, true) + ") * ";
            return group + numberTerm(depth + 1, true);
        }
        default: return "other.count";
        }
    }

    std::string number(int depth, bool read)
    {
        const bool sum = depth < 3 && chance(40);
        std::string e = numberTerm(depth, read || sum);
        if (sum) {
            e += oneOf(std::vector<std::string>{" + ", " - ", " * "});
            e += numberTerm(depth + 1, true);
        }
        return e;
    }

    std::string real(int depth)
    {
        std::vector<std::string> terms = {"frame.origin.x", "frame.size.width", "1.5"};
        for (const auto& n : localsOf(Real)) terms.push_back(n);
        // Only a number picked is made: what it counts is then what the body holds.
        const auto form = static_cast<std::size_t>(pick(0, static_cast<int>(terms.size())));
        return form < terms.size() ? terms[form] : number(depth + 1, false);
    }

    // A text a framework method is known to answer.
    std::string frameworkText()
    {
        return oneOf(std::vector<std::string>{"entry.uppercaseString", "describe.substringToIndex(1)",
                                              "title.stringByAppendingString(entry)",
                                              "items.componentsJoinedByString(\",\").lowercaseString"});
    }

    // A text; withLocals adds the text locals declared so far, which a line put in at
    // random may come before.
    std::string text(bool withLocals = true)
    {
        std::vector<std::string> terms = {"entry", "title", "describe", "\"words\"", "other.title",
                                          "\"say \"\"so\"\"\"", "\"two\rlines\"", frameworkText()};
        if (withLocals)
            for (const auto& n : localsOf(Text)) terms.push_back(n);
        return oneOf(terms);
    }

    // Only the form picked is made, so that what it counts is what the body holds.
    std::string condition(int depth)
    {
        if (chance(6)) {
            ++textOrderings;
            const std::string sign = oneOf(std::vector<std::string>{" < ", " > ", " <= ", " >= "});
            // A value of no known type is taken for a text when the other side is one.
            if (chance(30)) return chance(50) ? untyped() + sign + text() : text() + sign + untyped();
            return text() + sign + text();
        }
        const auto truths = localsOf(Truth);
        const int plain = 6 + (truths.empty() ? 0 : 1);
        const int form = pick(0, plain + (depth < 2 ? 4 : 0) - 1);
        switch (form) {
        case 0: {
            std::string left = number(depth + 1, true);
            return left + " > " + number(depth + 1, true);
        }
        case 1: {
            std::string left = number(depth + 1, true);
            return left + " = " + number(depth + 1, true);
        }
        case 2: {
            std::string left = number(depth + 1, true);
            return left + " <> " + number(depth + 1, true);
        }
        case 3: return "entry isa NSString";
        case 4: ++textEqualities; return text() + " = " + text();
        case 5: {
            ++textEqualities;
            if (chance(40)) return text() + " <> " + text();
            if (chance(30)) return untyped() + (chance(50) ? " = " : " <> ") + text();
            const std::string quoted = oneOf(std::vector<std::string>{"\"words\"", "\"\"", "\"say \"\"so\"\"\""});
            const std::string sign = chance(50) ? " = " : " <> ";
            return chance(50) ? quoted + sign + untyped() : untyped() + sign + quoted;
        }
        default: break;
        }
        if (form < plain) return oneOf(truths);
        switch (form - plain) {
        case 0: return condition(depth + 1) + " And " + condition(depth + 1);
        case 1: return condition(depth + 1) + " Or " + condition(depth + 1);
        case 2: return "Not " + condition(depth + 1);
        default: return "(" + condition(depth + 1) + ")";
        }
    }

    void line(int depth, const std::string& text)
    {
        lines_.push_back(std::string(depth * 2, ' ') + text + (chance(5) ? " // why" : ""));
    }

    void block(int depth)
    {
        scopes_.emplace_back();
        const int count = pick(0, 3);
        for (int i = 0; i < count; ++i) statement(depth + 1);
        scopes_.pop_back();
    }

    std::string initialValue(Kind kind)
    {
        switch (kind) {
        case Number: return number(1, false);
        case Real: return real(1);
        case Text: return text();
        case Truth: return chance(67) ? oneOf(std::vector<std::string>{"True", "False"}) : "(" + condition(1) + ")";
        case Object:
            if (chance(25)) return "new Counter(" + number(1, false) + ")";
            return oneOf(std::vector<std::string>{"new Counter", "other", "Counter.shared"});
        case List: return oneOf(std::vector<std::string>{"items", "new NSMutableArray"});
        case Selector: return "@selector(reset)";
        case Any: return oneOf(std::vector<std::string>{"entry", "other", "items", "color"});
        }
        return {};
    }

    void declare(int depth)
    {
        static const std::vector<std::pair<std::string, Kind>> types = {
            {"Integer", Number}, {"Int16", Number}, {"Int32", Number},  {"Int8", Number},    {"Byte", Number},
            {"Unsigned", Number}, {"Char", Number}, {"Double", Real},  {"Single", Real},    {"Float", Real},
            {"Currency", Real},   {"String", Text}, {"Boolean", Truth}, {"BOOL", Truth},    {"NSString", Text},
            {"Counter", Object},  {"NSMutableArray", List}, {"SEL", Selector}, {"id", Any},
        };
        const auto& [type, kind] = oneOf(types);
        const std::string name = "v" + std::to_string(next_++);
        std::string head = "Dim " + name + " As " + type;
        if (chance(15)) {
            faulty = true;
            // A static local keeps its value between calls; C wants a constant to start it
            // (a call or message gets an error posting).
            head = "Static " + name + " As " + type;
            if (chance(50)) {
                if (kind == Number) {
                    const std::string value = oneOf(std::vector<std::string>{std::to_string(pick(0, 9)), "-1 + 2",
                                                                             "items.count", "sum(1, 2)"});
                    faulty = faulty || value == "items.count" || value == "sum(1, 2)";
                    head += " = " + value;
                }
                if (kind == Text) head += " = \"fixed\"";
            }
        } else if (chance(50)) {
            head += " = ";
            head += initialValue(kind);
        }
        line(depth, head);
        scopes_.back().push_back({name, kind});
    }

    void statement(int depth)
    {
        if (chance(5)) line(depth, "// a note");
        const int choice = depth >= 3 ? pick(0, 9) : pick(0, 15);
        if (choice == 9 && chance(10)) {
            line(depth, chance(50) ? "return" : "Return");
            return;
        }
        switch (choice) {
        case 0:
        case 1: declare(depth); break;
        case 2: line(depth, "total = " + number(0, false)); break;
        case 3: line(depth, "count = " + number(0, false)); break;
        case 4: line(depth, "title = " + text()); break;
        case 5: {
            const auto numbers = localsOf(Number);
            if (numbers.empty())
                line(depth, "frame.origin.x = " + real(0));
            else
                line(depth, oneOf(numbers) + " = " + number(0, false));
            break;
        }
        case 6:
            switch (pick(0, 7)) {
            case 0: {
                const std::string item = text();
                line(depth, "items.insertObject(" + item + ", atIndex: " + number(1, false) + ")");
                break;
            }
            // A C function's argument is typed by no declaration of ours, but its prototype
            // converts a count there itself.
            case 1: line(depth, "frame = NSMakeRect(0, 0, " + number(1, false) + ", 20)"); break;
            // A property typed id takes a message with its arguments, sent as the project's
            // class Gauge declares it.
            case 2: line(depth, "listener.nudge(" + number(1, false) + ")"); break;
            default:
                line(depth, oneOf(std::vector<std::string>{"reset", "me.reset", "Counter.shared.reset",
                                                           "items.addObject(entry)", "color = NSColor.redColor",
                                                           "frame = Counter.defaultFrame"}));
            }
            break;
        case 7: {
            const std::string value = number(0, false);
            line(depth, "RaiseEvent Changed(" + value + ", " + text() + ")");
            break;
        }
        case 8: line(depth, "other.title = " + text()); break;
        case 9: {
            const auto texts = localsOf(Text);
            line(depth, (texts.empty() ? std::string("title") : oneOf(texts)) + " = " + text());
            break;
        }
        case 10:
        case 11:
            line(depth, "If " + condition(0) + " Then");
            block(depth);
            if (chance(30)) {
                line(depth, "ElseIf " + condition(0) + " Then");
                block(depth);
            }
            if (chance(40)) {
                line(depth, "Else");
                block(depth);
            }
            line(depth, "End If");
            break;
        case 12:
        case 13: {
            const auto numbers = localsOf(Number);
            const std::string counter = numbers.empty() ? "total" : oneOf(numbers);
            std::string head = "For " + counter + " = " + number(1, false);
            head += chance(30) ? " DownTo " : " To ";
            head += number(1, false);
            if (chance(30)) head += " Step " + std::to_string(pick(1, 3));
            line(depth, head);
            block(depth);
            line(depth, "Next");
            break;
        }
        case 14:
            line(depth, "While " + condition(0));
            block(depth);
            line(depth, "Wend");
            break;
        case 15: {
            const auto objects = localsOf(Object);
            if (!objects.empty()) {
                const auto& name = oneOf(objects);
                switch (pick(0, 4)) {
                case 0: line(depth, name + ".reset"); break;
                case 1: line(depth, name + ".title = " + text()); break;
                case 2: line(depth, name + " = new Counter"); break;
                case 3: line(depth, "total = " + name + ".count"); break;
                default: line(depth, "total = " + name + ".sum(1, " + number(1, false) + ")");
                }
                break;
            }
            const auto lists = localsOf(List);
            if (!lists.empty()) {
                line(depth, oneOf(lists) + ".addObject(" + text() + ")");
                break;
            }
            line(depth, "return");
            break;
        }
        }
    }

    std::mt19937& random_;
    std::vector<std::string> lines_;
    std::vector<std::vector<Local>> scopes_;
    int next_ = 0;
};

// A body's translation and what the translator posted about it.
struct Translated {
    std::string basic, objC;
    std::vector<Posting> postings;
    bool faulty = false;
    int textArithmeticLine = 0;
    int textOrderings = 0;
    int textEqualities = 0;
    int missingMessageLine = 0;
    int unsignedReads = 0;
    int differingMessageLine = 0;
    int frameworkAlikeLine = 0;
    bool postedAt(int line) const
    {
        return std::any_of(postings.begin(), postings.end(), [&](const Posting& p) { return p.line == line; });
    }
};

std::string describe(const Translated& body, const std::string& error)
{
    std::ostringstream out;
    out << error << "\nBASIC:\n" << body.basic << "\nObjective-C:\n" << body.objC << "\npostings:";
    for (const auto& p : body.postings) out << "\n  " << p;
    if (body.postings.empty()) out << " none";
    return out.str();
}

std::size_t occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

std::string lineFeeds(std::string text)
{
    std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

TEST(TranslatorProperty, GccRejectsOnlyLinesTheTranslatorPostedAbout)
{
    auto runner = std::make_shared<vorn::SynchronousProcessRunner>(std::chrono::seconds(600));
    if (generation_test::onPath("gcc").empty() || generation_test::onPath("gnustep-config").empty())
        GTEST_SKIP() << "gcc or GNUstep is not installed";
    std::vector<std::string> arguments = generation_test::objcFlags();
    for (const char* extra : {"-fsyntax-only", "-fmax-errors=0", "-w", "-x", "objective-c"}) arguments.push_back(extra);

    const auto bodies = environmentNumber("VORN_PROPERTY_BODIES", 2000);
    std::mt19937 random(static_cast<std::mt19937::result_type>(environmentNumber("VORN_PROPERTY_SEED", 29)));
    BodyMaker maker(random);
    FixtureProject project;
    // Two classes that declare one message with other types: sent to an object of no
    // known class, no one cast fits every object it may reach.
    project.property(project.addTo(project.root, "class", "Square"), "area", "Integer");
    project.member(project.addTo(project.root, "class", "Disc"), "method", "area", "Double", "");
    // A listener of no declared class kept in a property, and the class that hears it,
    // which declares a message a class of the frameworks declares too.
    project.property(project.counter, "listener", "id");
    auto gauge = project.addTo(project.root, "class", "Gauge");
    project.member(gauge, "method", "nudge", "", "step As Integer");
    project.property(gauge, "year", "Integer");
    std::random_device device;
    const auto file = std::filesystem::temp_directory_path() / ("vorn_bodies_" + std::to_string(device()) + ".m");

    // One compiler run per batch, so that a long run stays within the runner's time.
    const std::size_t batch = 2000;
    for (std::size_t done = 0; done < bodies; done += batch) {
        const std::size_t count = std::min<std::size_t>(batch, bodies - done);
        // The file as the generator writes one: line feeds, and a line map that registers
        // each method (an element of its own here) where its text begins.
        VornCodeCore::DocumentWriter writer;
        writer.trackLineCount = true;
        std::string head = counterInterface;
        const auto insert = [&head](const std::string& before, const std::string& text) {
            head.insert(head.find(before), text);
        };
        insert("@interface Counter", "@interface Gauge : NSObject {\n    int year;\n}\n@property (assign) int year;\n"
                                     "- (void)nudge:(int)step;\n@end\n");
        insert("}\n@property (retain) NSString *title;", "    id listener;\n");
        insert("@property (retain) NSString *title;", "@property (retain) id listener;\n");
        head.replace(head.find("@synthesize title, count, items;"), 32, "@synthesize title, count, items, listener;");
        writer.write(head);
        std::vector<Translated> translated;
        std::vector<VornDocCore::ElementPtr> methods;
        std::map<const VornDocCore::Element*, std::size_t> bodyOf;
        std::size_t clean = 0;
        for (std::size_t i = 0; i < count; ++i) {
            Translated body;
            body.basic = maker.body();
            body.faulty = maker.faulty;
            body.textArithmeticLine = maker.textArithmeticLine;
            body.textOrderings = maker.textOrderings;
            body.textEqualities = maker.textEqualities;
            body.missingMessageLine = maker.missingMessageLine;
            body.unsignedReads = maker.unsignedReads;
            body.differingMessageLine = maker.differingMessageLine;
            body.frameworkAlikeLine = maker.frameworkAlikeLine;
            project.document->postings.clear();
            VornCodeCore::VornBasicCodeParser parser(project.run, body.basic, project.counter, nullptr, nullptr);
            body.objC = parser.retrieveBlock("method")->getObjC();
            body.postings = project.document->postings;
            clean += body.postings.empty();
            // A body made only of what the language allows, locals of its blocks
            // included, translates without a word.
            if (!body.faulty) {
                EXPECT_TRUE(body.postings.empty()) << describe(body, "a well-formed body got postings");
            }
            // A text used as a number, a message Counter does not take and one that classes
            // of the project declare with other types are refused on their lines; a body
            // that is taken has each pair of texts it compares, and each text in quotes
            // compared with anything, compared by what they say, never by address.
            const std::pair<int, const char*> refusals[] = {
                {body.textArithmeticLine, "a text used as a number"},
                {body.missingMessageLine, "a message Counter does not take"},
                {body.differingMessageLine, "a message its classes declare with other types"},
                {body.frameworkAlikeLine, "a message a class of the frameworks declares too"}};
            for (const auto& [line, what] : refusals) {
                if (!line) continue;
                EXPECT_TRUE(std::any_of(body.postings.begin(), body.postings.end(), [&](const Posting& p) {
                    return p.line == line && vorn::equalsIgnoreCase(p.kind, "error");
                })) << describe(body, std::string(what) + " on line " + std::to_string(line) + " got no error");
            }
            if (std::any_of(body.postings.begin(), body.postings.end(),
                            [](const Posting& p) { return vorn::equalsIgnoreCase(p.kind, "error"); }))
                continue;
            EXPECT_EQ(occurrences(body.objC, "isEqualToString:"), static_cast<std::size_t>(body.textEqualities))
                << describe(body, "texts compared by something other than what they say");
            EXPECT_EQ(occurrences(body.objC, "compare:"), static_cast<std::size_t>(body.textOrderings))
                << describe(body, "texts put in order by something other than what they say");
            // Each count or length read in a sum or a comparison is read as signed: as an
            // Integer in a sum, at the frameworks' width when compared.
            EXPECT_EQ(occurrences(body.objC, "(int)") - occurrences(body.objC, "(int)[vornLeft compare:") +
                          occurrences(body.objC, "(NSInteger)"),
                      static_cast<std::size_t>(body.unsignedReads))
                << describe(body, "a count or a length read as unsigned");
            auto method = project.element("method", "run" + std::to_string(i));
            bodyOf[method.get()] = translated.size();
            writer.addSourceLine(writer.lineCount, method);
            writer.write("- (void)run" + std::to_string(i) + methodHead + body.objC + "\n}\n");
            body.basic = lineFeeds(body.basic);
            body.objC = lineFeeds(body.objC);
            translated.push_back(std::move(body));
            methods.push_back(method);
        }
        writer.write("@end\n");
        // The generated bodies are meant to be well formed; most must get through.
        ASSERT_GT(clean, count / 2) << count - clean << " bodies had postings";

        std::ofstream(file, std::ios::binary) << writer.data;
        auto command = arguments;
        command.push_back(file.string());
        const auto compile = runner->run(vorn::ProcessCommand("gcc", command));
        std::filesystem::remove(file);
        const std::string output = compile.output + compile.errorOutput;

        // gcc's messages posted by the compiler's decoder through the line map.
        auto decoded = std::make_shared<RecordingDocument>();
        auto compiler = VornCodeCore::ObjectiveCCompiler::create(std::make_shared<VornCodeCore::ObjectiveCCompileShell>(runner));
        compiler->mainDocument = decoded;
        compiler->cBuilders.push_back({file, [&writer](std::int32_t line) -> std::optional<VornCodeCore::SourceLineRecord> {
                                           const auto* record = writer.getSourceLineForNumber(line);
                                           if (!record) return std::nullopt;
                                           return VornCodeCore::SourceLineRecord{record->lineNumber, record->theElement};
                                       },
                                       nullptr});
        compiler->decodeErrors(output, compile.exit);

        std::set<std::pair<std::size_t, int>> reported;  // one failure per body and line
        bool rejectedAny = false;
        for (std::size_t n = 0; n < decoded->postings.size(); ++n) {
            const Posting& error = decoded->postings[n];
            if (!vorn::equalsIgnoreCase(error.kind, "error")) continue;
            rejectedAny = true;
            const auto element = decoded->elements[n];
            const auto found = bodyOf.find(element.get());
            ASSERT_NE(found, bodyOf.end()) << "an error on no body: " << error << "\n" << output;
            const Translated& body = translated[found->second];
            // Both count a body's lines from 1.
            const int line = error.line;
            if (body.postedAt(line) || !reported.emplace(found->second, line).second) continue;
            ADD_FAILURE() << describe(body, "gcc rejects line " + std::to_string(line) +
                                                " of a body without an error posting: " + error.message);
        }
        EXPECT_TRUE(compile.exit.succeeded() || rejectedAny) << output;
    }
}

}  // namespace
} }  // namespace
