#include <gtest/gtest.h>

#include <algorithm>

#include "inheritance_fixture.h"
#include "model/store_nesting.h"
#include "model/super_tree.h"
#include "tests/foundation/small_stack.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;
using Names = std::vector<std::string>;

namespace {

// Whether a list of the type can be changed in place through that type.
template <typename List>
concept Changeable = requires(List& l) {
    l.append(Variant("iOS"));
    l.removeAll();
};

struct Inheritance : ::testing::Test, ProjectFixture {
    // A new class taking NSObject weakly, its inherited members made.
    ElementPtr subclass(const std::string& name)
    {
        auto cls = newClass(name);
        cls->addSuperClass(Variant(weakLink("NSObject")), false);
        cls->InheritanceRefresh(false);
        return cls;
    }
};

TEST_F(Inheritance, AMemberAddedToASuperclassBecomesAHandlerInEverySubclassAndTheirSubclasses)
{
    auto base = newClass("Base"), mid = newClass("Mid"), leaf = newClass("Leaf"), other = newClass("Other");
    mid->addSuperClass(Variant(base), false);
    leaf->addSuperClass(Variant(mid), false);
    other->addSuperClass(Variant(base), false);
    const auto steps = doc->undoStack().count();

    auto run = addMember(base, "run", "method");

    for (const auto& cls : {mid, leaf, other}) {
        ASSERT_EQ(handlersOf(cls), Names{"run"}) << cls->name();
        auto h = handlerNamed(cls, "run");
        EXPECT_EQ(h->definition(), run);
        EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", "run")->count(), 1);
    }
    EXPECT_EQ(run->handlerNodes()->count(), 3);
    EXPECT_EQ(handlersOf(base), Names{});
    // Only the user's own addition is on the undo stack.
    EXPECT_EQ(doc->undoStack().count(), steps + 1);
    EXPECT_EQ(doc->undoStack().lastItem().as<UndoRedo>()->action, "add");

    // Handing the same member on again makes no second handler.
    leaf->inheritanceHandle(run, "strong");
    EXPECT_EQ(handlersOf(leaf), Names{"run"});
    EXPECT_EQ(run->handlerNodes()->count(), 3);
}

// A chain of 20,000 classes, each taking the next by name, under a class with two
// events: asking the lowest for its children refreshes every class above it for the
// first time; through strong links each from inside the hand-on of the one above. The
// refreshes follow one another (the sanitizer build's stack holds no hand-on as deep
// as the chain), and every class gets both handlers, in the order of the top's members.
TEST_F(Inheritance, EveryClassOfAChainOf20000UnderOneWithEventsGetsItsHandlersWithoutAHandOnAsDeepAsTheChain)
{
    for (const std::string manner : {"strong", "weak"}) {
        SCOPED_TRACE(manner);
        doc->recordUndoRedo = false;
        constexpr int kClasses = 20000;
        std::vector<ElementPtr> chain;
        for (int i = 0; i < kClasses; ++i) chain.push_back(newClass(manner + std::to_string(i)));
        const ElementPtr top = chain.back();
        const ElementPtr fired = addMember(top, "Fired", "event"), moved = addMember(top, "Moved", "event");
        for (int i = 0; i + 1 < kClasses; ++i) {
            auto link = std::make_shared<superClassAssociation>(Variant(manner + std::to_string(i + 1)), manner);
            link->controllingClass = chain[i];
            chain[i]->setAttributeValuePrimitive("superBase", Variant(link));
        }

        const SuperTreeMemoScope shared;
        chain.front()->childElementCount();

        const Names both = manner == "weak" ? Names{"Fired weak", "Moved weak"} : Names{"Fired", "Moved"};
        for (int i = 0; i + 1 < kClasses; i += 997) {
            SCOPED_TRACE(i);
            ASSERT_EQ(handlersOf(chain[i]), both);
            EXPECT_EQ(handlerNamed(chain[i], "Moved")->definition(), moved);
        }
        EXPECT_EQ(handlerNamed(chain[kClasses - 2], "Fired")->definition(), fired);
    }
}

// Methods nested in a class with a subclass: every member below the class is handed
// on, and gathering them and making the subclass's handlers walk neither the call
// stack nor every level above each method. Through a strong link far deeper than any
// store opens, as edits can nest them; through a weak one, whose handler of the top
// method holds a handler of each method below it, as deep as every store holds (the
// class stands at level 2).
TEST_F(Inheritance, MethodsNestedDeepInAClassWithASubclassAreHandedOnAndShownOnASmallStack)
{
    struct Case {
        std::string manner;
        int methods;
        int handlerLevels;  // the nested handlers of the subclass's first handler
    };
    constexpr int kDeepestInAStore = maxStoreNesting - 2;
    for (const Case& c : {Case{"strong", 8000, 1}, Case{"weak", kDeepestInAStore, kDeepestInAStore}}) {
        SCOPED_TRACE(c.manner);
        doc->recordUndoRedo = false;
        auto base = newClass("Base" + c.manner), sub = newClass("Sub" + c.manner);
        // Made from the deepest up, each method taking the one below before it has a parent.
        std::vector<ElementPtr> methods(static_cast<std::size_t>(c.methods));
        for (int i = c.methods; i-- > 0;) {
            auto m = doc->newElement();
            m->setAttributeValuePrimitive("name", Variant("m" + std::to_string(i)));
            m->setAttributeValuePrimitive("type", Variant("method"));
            m->setAttributeValuePrimitive("role", Variant("definition"));
            if (i + 1 < c.methods) m->addChildElementPrimitive(methods[static_cast<std::size_t>(i) + 1]);
            methods[static_cast<std::size_t>(i)] = m;
        }
        base->addChildElementPrimitive(methods.front());
        auto link = std::make_shared<superClassAssociation>(Variant("Base" + c.manner), c.manner);
        link->controllingClass = sub;
        sub->setAttributeValuePrimitive("superBase", Variant(link));
        int shown = 0;
        vorn_test::onSmallStack([&] {
            // Shown as "Project"'s rows open: the subclass's children, then down the
            // methods, each getting the handlers of what every method has.
            sub->childElementCount();
            for (ElementPtr e = methods.front(); e && e->role() != "handler";
                 e = e->childElementCount() ? e->childElement(0) : nullptr)
                ++shown;
            // Refreshed again, the subclass finds its handlers and connects them anew.
            sub->InheritanceRefresh(false);
        });
        EXPECT_EQ(shown, c.methods);
        const std::string first = c.manner == "weak" ? "m0 weak" : "m0";
        ASSERT_EQ(handlersOf(sub), Names{first});
        // Down the handlers as made, each holding the handler of the method below its own.
        int levels = 0;
        for (ElementPtr h = handlerNamed(sub, "m0"); h; ++levels) {
            ASSERT_EQ(h->definition(), methods[static_cast<std::size_t>(levels)]) << levels;
            ElementPtr below;
            for (const Variant& v : *h->childElements())
                if (auto child = v.as<Element>(); child && levels + 1 < c.methods &&
                                                  child->definition() == methods[static_cast<std::size_t>(levels) + 1])
                    below = child;
            h = below;
        }
        EXPECT_EQ(levels, c.handlerLevels);
    }
}

TEST_F(Inheritance, RenamingADefinitionRenamesItsHandlersAndMovesTheirIndexEntries)
{
    auto base = newClass("Base"), mid = newClass("Mid"), leaf = newClass("Leaf");
    mid->addSuperClass(Variant(base), false);
    leaf->addSuperClass(Variant(mid), false);
    auto run = addMember(base, "run", "method");

    run->setName("go");

    for (const auto& cls : {mid, leaf}) {
        EXPECT_EQ(handlersOf(cls), Names{"go"});
        EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", "run")->count(), 0);
        EXPECT_EQ(cls->moduleElementGrid().getAllInCategoryWithName("method", "go")->count(), 1);
    }
}

TEST_F(Inheritance, AddingAStrongSuperHandsItsMembersOnOnceAndRepeatingItChangesNothing)
{
    auto base = newClass("Base"), x = newClass("X");
    addMember(base, "run", "method");
    addMember(base, "size", "property");
    addMember(base, "helper", "method", "");  // no role: not inherited

    x->addSuperClass(Variant(base), false);
    x->addSuperClass(Variant(base), false);

    EXPECT_EQ(handlersOf(x), (Names{"run", "size"}));
    EXPECT_EQ(x->supersForEditing()->count(), 1);
    auto link = x->supersForEditing()->item(0).as<superClassAssociation>();
    EXPECT_EQ(link->powerManner, "strong");
    EXPECT_EQ(link->controllingClass.lock(), x);
    EXPECT_EQ(base->subClassNodes()->count(), 1);
}

TEST_F(Inheritance, AWeakLinkStoresTheLinkAndHandsNothingOnUntilTheChildrenAreFirstNeeded)
{
    auto view = newClass("View");
    view->addSuperClass(Variant(weakLink("NSObject")), false);
    EXPECT_EQ(view->supersForEditing()->count(), 1);
    EXPECT_EQ(nsObject->subClassNodes()->count(), 0);
    EXPECT_EQ(handlersOf(view), Names{});

    EXPECT_EQ(view->childElementCount(), 2);
    EXPECT_EQ(handlersOf(view), (Names{"init weak", "description weak"}));
    auto init = handlerNamed(view, "init");
    EXPECT_EQ(init->definition(), nsInit);
    EXPECT_EQ(nsInit->handlerNodes()->count(), 0);  // weak handlers are never registered

    view->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(view), (Names{"init weak", "description weak"}));
}

TEST_F(Inheritance, WeakHandlersOfOneMemberHoldItsPlatformsAsOneListAndAnEditChangesOnlyTheEditedOne)
{
    auto platformsOf = [](const ElementPtr& e) {
        Names names;
        for (const Variant& v : *e->listForReading("platforms")) names.push_back(v.toString());
        return names;
    };
    nsInit->platformsForEditing()->append(Variant("Mac OS X"));
    auto view = subclass("View"), window = subclass("Window");
    auto viewInit = handlerNamed(view, "init"), windowInit = handlerNamed(window, "init");
    ASSERT_TRUE(viewInit && windowInit);
    EXPECT_EQ(platformsOf(viewInit), Names{"Mac OS X"});
    // One list for every handler of a member, not a copy each; so too for members
    // without platforms of their own.
    EXPECT_EQ(viewInit->listForReading("platforms"), windowInit->listForReading("platforms"));
    EXPECT_EQ(handlerNamed(view, "description")->listForReading("platforms"),
              handlerNamed(window, "description")->listForReading("platforms"));

    // The shared list itself cannot be changed: its changers are out of reach through
    // its type, and a change through a plain list throws before anything moves.
    static_assert(Changeable<ElementArray> && !Changeable<SharedElementArray>);
    const VornArrayPtr shared = viewInit->listForReading("platforms");
    ASSERT_TRUE(std::dynamic_pointer_cast<SharedElementArray>(shared));
    EXPECT_THROW(shared->append(Variant("iOS")), std::logic_error);
    EXPECT_THROW(shared->removeObject(Variant("Mac OS X")), std::logic_error);
    EXPECT_THROW(shared->replaceItemAtIndex(Variant("iOS"), 0), std::logic_error);
    EXPECT_EQ(platformsOf(windowInit), Names{"Mac OS X"});

    viewInit->platformAdd("iOS");
    EXPECT_EQ(platformsOf(viewInit), (Names{"Mac OS X", "iOS"}));
    EXPECT_EQ(platformsOf(windowInit), Names{"Mac OS X"});
    EXPECT_EQ(platformsOf(nsInit), Names{"Mac OS X"});
    handlerNamed(view, "description")->platformAdd("iOS");
    EXPECT_EQ(platformsOf(handlerNamed(window, "description")), Names{});

    // The member's own platforms changed: handlers made later take the new ones, those
    // made before keep theirs.
    nsInit->platformAdd("Linux");
    EXPECT_EQ(platformsOf(handlerNamed(subclass("Panel"), "init")), (Names{"Mac OS X", "Linux"}));
    EXPECT_EQ(platformsOf(windowInit), Names{"Mac OS X"});
}

TEST_F(Inheritance, HandlersOfOneMemberReadOneRecordOfItsValuesUntilOneOfThemIsWritten)
{
    auto attributesOf = [](const ElementPtr& e) {
        Names names;
        e->forEachAttribute([&](const std::string& name, const Variant& value) {
            names.push_back(name + "=" + (name == "definition" ? value.as<Element>()->id() : value.toString()));
        });
        return names;
    };
    auto view = subclass("View"), window = subclass("Window");
    auto viewInit = handlerNamed(view, "init"), windowInit = handlerNamed(window, "init");
    ASSERT_TRUE(viewInit && windowInit);
    // One record in memory for both, not a copy each; the id is each one's own.
    for (const char* name : {"type", "midx", "name", "weak", "disconnectedFromDefinition", "role", "definition",
                             "platforms"})
        EXPECT_EQ(viewInit->attributeValueInMemory(std::string(name)),
                  windowInit->attributeValueInMemory(std::string(name)))
            << name;
    EXPECT_NE(viewInit->id(), windowInit->id());
    const Names expected{"id=" + viewInit->id(), "type=method", "midx=0", "name=init", "weak=True",
                         "disconnectedFromDefinition=False", "role=handler", "definition=ns_init", "platforms="};
    EXPECT_EQ(attributesOf(viewInit), expected);
    EXPECT_EQ(viewInit->attributeCount(), expected.size());

    // A write gives the written handler values of its own, in the same order; the other
    // reads on as before.
    viewInit->setDisconnectedFromDefinition(true);
    viewInit->setAttributeValuePrimitive("note", Variant("mine"));
    Names changed = expected;
    changed[5] = "disconnectedFromDefinition=True";
    changed.push_back("note=mine");
    EXPECT_EQ(attributesOf(viewInit), changed);
    EXPECT_FALSE(windowInit->disconnectedFromDefinition());
    EXPECT_FALSE(windowInit->attributeHas("note"));
    EXPECT_NE(viewInit->attributeValueInMemory(std::string("name")),
              windowInit->attributeValueInMemory(std::string("name")));

    // The member renamed: a handler made later reads the new name, the older one keeps its own.
    nsInit->setAttributeValuePrimitive("name", Variant("initialize"));
    auto panelInit = handlerNamed(subclass("Panel"), "initialize");
    ASSERT_TRUE(panelInit);
    EXPECT_EQ(windowInit->name(), "init");
    EXPECT_NE(panelInit->attributeValueInMemory(std::string("name")),
              windowInit->attributeValueInMemory(std::string("name")));
}

TEST_F(Inheritance, ASyncAsksEveryChildWhetherItIsWeakAndGivesNoneTheAttribute)
{
    auto view = newClass("View");
    auto own = quietChild(*doc, view, "own1", "draw", "method");
    view->addSuperClass(Variant(weakLink("NSObject")), false);
    view->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(view), (Names{"init weak", "description weak"}));
    EXPECT_FALSE(own->isWeak());
    EXPECT_FALSE(own->attributeHas("weak")) << "asking is no change: the member holds no new attribute";
    EXPECT_TRUE(handlerNamed(view, "init")->isWeak());
}

TEST_F(Inheritance, WeakHandlersDisconnectWhenTheirDefinitionGoesAndReconnectWhenItComesBack)
{
    auto view = newClass("View");
    auto link = weakLink("NSObject");
    view->addSuperClass(Variant(link), false);
    view->InheritanceRefresh(false);
    auto description = handlerNamed(view, "description");

    nsObject->removeChildElement(nsDescription, false);
    view->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(view), (Names{"init weak", "description weak disconnected"}));

    nsObject->addChildElementPrimitive(nsDescription);
    view->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(view), (Names{"init weak", "description weak"}));
    EXPECT_EQ(handlerNamed(view, "description"), description);

    // A handler the user renamed no longer follows; a new one takes its place.
    description->setName("summary");
    view->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(view), (Names{"init weak", "summary weak disconnected", "description weak"}));

    // Without the link every weak handler stays disconnected.
    view->removeSuperClass(Variant(weakLink("NSObject")));
    EXPECT_EQ(view->supersForEditing()->count(), 0);
    view->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(view),
              (Names{"init weak disconnected", "summary weak disconnected", "description weak disconnected"}));
}

TEST_F(Inheritance, MaintenanceRecordsNoUndoStepButMarksTheHandlersForSaving)
{
    auto view = newClass("View");
    view->addSuperClass(Variant(weakLink("NSObject")), false);
    doc->dirtyAtoms->clear();
    const auto steps = doc->undoStack().count();

    view->InheritanceRefresh(false);

    EXPECT_EQ(doc->undoStack().count(), steps);
    EXPECT_TRUE(doc->recordUndoRedo);
    auto h = handlerNamed(view, "init");
    EXPECT_TRUE(doc->dirtyAtoms->marked(*h));
}

TEST_F(Inheritance, ANewMethodGetsItsTypeStructureAndKeepsItConnectedThroughLaterSyncs)
{
    auto cls = newClass("Base");
    auto run = addMember(cls, "run", "method");
    EXPECT_EQ(handlersOf(run), Names{});
    EXPECT_EQ(run->childElementCount(), 3);
    EXPECT_EQ(handlersOf(run), (Names{"paramaters weak", "returnType weak", "code weak"}));
    EXPECT_EQ(run->syncedType(), "method");

    run->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(run), (Names{"paramaters weak", "returnType weak", "code weak"}));
    for (const char* part : {"paramaters", "returnType", "code"})
        EXPECT_TRUE(VornCodeCore::acceptedByTarget(handlerNamed(run, part), root, false)) << part;
}

// What the refresh's gates let through, observed by a member that the framework
// class gains quietly after the first synchronisation.
TEST_F(Inheritance, RefreshGates)
{
    struct Row {
        const char* what;
        bool onlyIfChanged;
        bool locked, disableSigChange, saving, laterDates;
        bool syncs;
    };
    const Row rows[] = {
        {"full refresh", false, false, false, false, false, true},
        {"locked", false, true, false, false, true, false},
        {"saving, full", false, false, false, true, true, false},
        {"saving, conditional", true, false, false, true, true, false},
        {"while reading, conditional", true, false, true, false, true, false},
        {"while reading, full", false, false, true, false, false, true},
        {"conditional, nothing changed", true, false, false, false, false, false},
        {"conditional, a weak super changed", true, false, false, false, true, true},
    };
    int i = 0;
    for (const Row& row : rows) {
        auto view = newClass("View" + std::to_string(i));
        view->addSuperClass(Variant(weakLink("NSObject")), false);
        view->childElementCount();
        quietChild(*fw, nsObject, "extra" + std::to_string(i), "extra" + std::to_string(i), "method", "definition");
        const auto synced = view->superClassLastSync;
        if (row.laterDates) {
            doc->significantChangeDate = synced + std::chrono::seconds(1);
            nsObject->dateChangedForNewSync = synced + std::chrono::seconds(1);
        } else {
            doc->significantChangeDate = synced;
            nsObject->dateChangedForNewSync = synced;
        }
        view->InheritanceRefreshLocked = row.locked;
        doc->disableSigChange = row.disableSigChange;
        doc->saving = row.saving;

        view->InheritanceRefresh(row.onlyIfChanged);

        doc->disableSigChange = doc->saving = false;
        EXPECT_EQ(view->InheritanceRefreshLocked, row.locked) << row.what;
        view->InheritanceRefreshLocked = false;
        EXPECT_EQ(handlerNamed(view, "extra" + std::to_string(i)) != nullptr, row.syncs) << row.what;
        ++i;
    }
}

TEST_F(Inheritance, AClassWithOnlyStrongLinksLeavesAConditionalRefreshAtOnce)
{
    auto base = newClass("Base"), x = newClass("X");
    x->addSuperClass(Variant(base), false);
    quietChild(*doc, base, "quiet_run", "run", "method", "definition");
    doc->significantChangeDate = x->superClassLastSync + std::chrono::seconds(1);

    x->InheritanceRefresh(true);
    EXPECT_FALSE(x->InheritanceRefreshLocked);
    EXPECT_EQ(handlersOf(x), Names{});
    x->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(x), Names{"run"});
}

// The foot of a chain whose members came in quietly: its first refresh makes one
// handler for each member above it, finding the one it held already and each one it
// made itself on the way; refreshing again makes none.
TEST_F(Inheritance, TheFootOfAChainTakesOneHandlerForEachMemberAboveItAndARefreshAgainMakesNone)
{
    std::vector<ElementPtr> chain;
    for (int i = 0; i < 4; ++i) {
        chain.push_back(newClass("C" + std::to_string(i)));
        if (i > 0) chain[i]->addSuperClass(Variant(chain[i - 1]), false);
    }
    const ElementPtr foot = chain.back();
    addMember(chain[0], "early", "method");
    ASSERT_EQ(handlersOf(foot), Names{"early"});
    for (int i = 0; i < 3; ++i)
        for (const std::string name : {"draw", "size"})
            quietChild(*doc, chain[i], name + std::to_string(i), name + std::to_string(i), "method", "definition");

    Names expected{"early", "draw0", "size0", "draw1", "size1", "draw2", "size2"};
    std::sort(expected.begin(), expected.end());
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        foot->InheritanceRefresh(false);
        Names held = handlersOf(foot);
        std::sort(held.begin(), held.end());
        EXPECT_EQ(held, expected);
    }
}

TEST_F(Inheritance, ChangeDatesAreStampedOnlyWhileAProjectIsRead)
{
    auto cls = newClass("Base");
    auto run = addMember(cls, "run", "method");
    const auto before = run->dateChangedForNewSync;
    const auto docBefore = doc->significantChangeDate;
    run->setAttributeValue("code", Variant("x"));
    EXPECT_EQ(run->dateChangedForNewSync, before);
    EXPECT_EQ(doc->significantChangeDate, docBefore);

    doc->disableSigChange = true;
    run->setAttributeValuePrimitive("code", Variant("y"));
    doc->disableSigChange = false;
    EXPECT_GE(run->dateChangedForNewSync, before);
    EXPECT_GT(doc->significantChangeDate, docBefore);
}

TEST_F(Inheritance, HandlersAcceptOnlyMembersOfTheirKindOfRole)
{
    struct Row {
        const char* memberRole;
        const char* receiverRole;
        bool handled;
    };
    const Row rows[] = {
        {"definition", "", true},
        {"definitionForHandler", "handler", true},
        {"definitionForHandler", "", false},
        {"definitionForDefinition", "definition", true},
        {"definitionForDefinition", "handler", false},
        {"", "handler", false},
    };
    int i = 0;
    for (const Row& row : rows) {
        auto receiver = newClass("R" + std::to_string(i));
        receiver->setAttributeValuePrimitive("role", Variant(row.receiverRole));
        auto owner = newClass("O" + std::to_string(i));
        auto member = quietChild(*doc, owner, "m" + std::to_string(i), "m", "method", row.memberRole);
        notifier.messages.clear();
        receiver->inheritanceHandle(member, "strong");
        EXPECT_EQ(handlerNamed(receiver, "m") != nullptr, row.handled) << row.memberRole << "/" << row.receiverRole;
        EXPECT_TRUE(notifier.messages.empty());
        ++i;
    }
    // Asking about a member that is no definition says so and still answers.
    auto x = newClass("X");
    auto handler = quietChild(*doc, x, "h", "h", "method", "handler");
    EXPECT_FALSE(x->hasHandlerThatMatches(handler, "strong", true));
    EXPECT_EQ(notifier.messages,
              (std::vector<std::string>{"Error, tried to match a nod that is not a definition to a handler, this is "
                                        "invalid and probably impossible"}));
}

TEST_F(Inheritance, AWeakHandlerGetsTheHandlerPartsOfItsDefinitionAtOnceAStrongOneOnlyLater)
{
    auto owner = newClass("Owner");
    auto member = quietChild(*doc, owner, "mm", "run", "method", "definition");
    quietChild(*doc, member, "mm_part", "part", "argument", "definitionForHandler");

    auto weakReceiver = newClass("W"), strongReceiver = newClass("S");
    weakReceiver->inheritanceHandle(member, "weak");
    strongReceiver->inheritanceHandle(member, "strong");
    auto weakHandler = handlerNamed(weakReceiver, "run");
    auto strongHandler = handlerNamed(strongReceiver, "run");
    EXPECT_NE(handlerNamed(weakHandler, "part"), nullptr);
    EXPECT_EQ(handlerNamed(strongHandler, "part"), nullptr);

    // A part added to the definition later reaches the strong handler.
    addMember(member, "more", "argument", "definitionForHandler");
    EXPECT_NE(handlerNamed(strongHandler, "more"), nullptr);
}

TEST_F(Inheritance, LoadingRebuildsBackLinksOnceHoweverOftenItRuns)
{
    auto k = newClass("K"), x = newClass("X");
    auto bare = std::make_shared<ElementArray>();
    bare->append(Variant(k));
    x->setAttributeValuePrimitive("supers", Variant(bare));
    auto definitionMember = addMember(k, "run", "method");
    auto strongHandler = quietChild(*doc, x, "hs", "run", "method", "handler");
    strongHandler->setAttributeValuePrimitive("definition", Variant(definitionMember));
    auto weakHandler = quietChild(*doc, x, "hw", "run", "method", "handler");
    weakHandler->setAttributeValuePrimitive("definition", Variant(definitionMember));
    weakHandler->setAttributeValuePrimitive("weak", Variant(true));

    for (int i = 0; i < 2; ++i) {
        x->loadAttributesDignify();
        strongHandler->loadAttributesDignify();
        weakHandler->loadAttributesDignify();
    }
    auto link = x->supersForEditing()->item(0).as<superClassAssociation>();
    ASSERT_TRUE(link);
    EXPECT_EQ(link->powerManner, "strong");
    EXPECT_EQ(link->controllingClass.lock(), x);
    EXPECT_EQ(k->subClassNodes()->count(), 1);
    EXPECT_TRUE(definitionMember->handlerNodes()->hasObject(Variant(strongHandler)));
    EXPECT_FALSE(definitionMember->handlerNodes()->hasObject(Variant(weakHandler)));
}

// ---------------------------------------------------------------- super tree

TEST_F(Inheritance, SuperTreeListsEachLinkOnceBaseFirstDepthFirst)
{
    auto a = newClass("A"), b = newClass("B"), c = newClass("C"), d = newClass("D"), e = newClass("E");
    a->setSuperClassBaseNode(Variant(b));
    b->addSuperClass(Variant(c), false);
    a->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant(d), "weak")), false);
    d->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant(e), "weak")), false);

    auto targets = [](VornArray& list) {
        std::vector<std::string> out;
        for (const auto& v : list) out.push_back(v.as<superClassAssociation>()->resolve()->name());
        return out;
    };
    VornArray all, weak;
    a->superTreeBuild(all, "", root);
    a->superTreeBuild(weak, "weak", root);
    EXPECT_EQ(targets(all), (Names{"B", "C", "D", "E"}));
    EXPECT_EQ(targets(weak), (Names{"D", "E"}));

    EXPECT_TRUE(a->inheritsClass(c, "strong", false));
    EXPECT_FALSE(a->inheritsClass(c, "strong", true));
    EXPECT_FALSE(a->inheritsClass(e, "strong", false));
    EXPECT_TRUE(a->inheritsClass(e, "weak", false));
    EXPECT_FALSE(a->inheritsClass(b, "", true));
    EXPECT_TRUE(a->inheritsClassWithName("e"));
    EXPECT_TRUE(a->inheritsClassWithID(c->id()));
    EXPECT_FALSE(a->inheritsClassWithName("Z"));
    EXPECT_EQ(a->superTreeWeight("", root), 2);  // the base link is not counted
    EXPECT_EQ(a->superClassBaseNodeID(), b->id());
    EXPECT_EQ(newClass("Lonely")->superClassBaseNodeID(), "");
}

TEST_F(Inheritance, GetSuperOfTypeTriesTheFurtherLinksBeforeTheBase)
{
    auto a = newClass("A"), b = newClass("B"), c = newClass("C");
    a->setSuperClassBaseNode(Variant(c));
    a->addSuperClass(Variant(b), false);
    EXPECT_EQ(a->getSuperOfType("Mac OS X"), b);
    b->platformsForEditing()->append(Variant("Apple iOS"));
    EXPECT_EQ(a->getSuperOfType("Mac OS X"), c);
    EXPECT_EQ(newClass("Lonely")->getSuperOfType("Mac OS X"), nullptr);
}

// ---------------------------------------------------------------- circles

TEST_F(Inheritance, AClassIsNeverMadeItsOwnSuperclass)
{
    auto a = newClass("A"), b = newClass("B"), c = newClass("C");
    addMember(a, "run", "method");
    a->addSuperClass(Variant(a), false);
    EXPECT_EQ(a->supersForEditing()->count(), 0);
    EXPECT_EQ(a->subClassNodes()->count(), 0);

    b->addSuperClass(Variant(a), false);
    c->addSuperClass(Variant(b), false);
    a->addSuperClass(Variant(c), false);
    a->setSuperClassBaseNode(Variant(std::make_shared<superClassAssociation>(Variant(c), "weak")));
    EXPECT_EQ(a->supersForEditing()->count(), 0);
    EXPECT_FALSE(a->attributeHas("superBase") && a->superClassBaseNode());
    EXPECT_EQ(handlersOf(a), Names{});
}

TEST_F(Inheritance, LinksInACircleFromAStoreEndEveryWalkAndLeaveTheClassAsItWas)
{
    // Circles that came in from a file: A -> B -> A strong, C -> C weak.
    auto a = newClass("A"), b = newClass("B"), c = newClass("C");
    auto runA = addMember(a, "runA", "method");
    addMember(b, "runB", "method");
    addMember(c, "runC", "method");
    auto link = [](const ElementPtr& to, const char* manner) {
        return Variant(std::make_shared<superClassAssociation>(Variant(to), manner));
    };
    a->supersForEditing()->append(link(b, "strong"));
    b->supersForEditing()->append(link(a, "strong"));
    c->supersForEditing()->append(link(c, "weak"));
    for (const auto& e : {a, b, c}) e->loadAttributesDignify();

    VornArray list;
    a->superTreeBuild(list, "", root);
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(a->inheritsClass(a, "strong", false));
    EXPECT_FALSE(a->inheritsClass(c, "strong", false));
    EXPECT_EQ(a->superTreeWeight("", root), 1);
    EXPECT_EQ(c->superTreeWeight("", root), 0);
    EXPECT_EQ(a->moduleMemberByNameByMemberType("nothing", "method", true), nullptr);
    EXPECT_EQ(c->moduleMemberByNameByMemberType("nothing", "method", true), nullptr);

    for (const auto& e : {a, b, c}) e->InheritanceRefresh(false);
    EXPECT_EQ(handlersOf(a), Names{"runB"});
    EXPECT_EQ(handlersOf(b), Names{"runA"});
    EXPECT_EQ(handlersOf(c), Names{});
    EXPECT_FALSE(a->InheritanceRefreshLocked);

    // A member added now is handed round the circle once.
    addMember(a, "later", "method");
    EXPECT_EQ(handlersOf(b), (Names{"runA", "later"}));
    EXPECT_EQ(handlersOf(a), Names{"runB"});
    EXPECT_EQ(runA->handlerNodes()->count(), 1);
}

TEST_F(Inheritance, PrototypesCopyTheirInheritableChildrenOnceEvenWhenTheirChainsCloseOnThemselves)
{
    auto p = newClass("P"), x = newClass("X");
    auto a = addMember(p, "A", "object", "");
    a->setAttributeValuePrimitive("prototypeRole", Variant("inheritable-copy"));
    addMember(p, "B", "object", "");
    // A lists its own prototype's owner as a prototype: the chain closes on itself.
    a->superPrototypeNodesForEditing()->append(Variant(p));

    x->addSuperPrototype(p, false);
    x->addSuperPrototype(p, false);

    EXPECT_TRUE(x->superPrototypeNodesForEditing()->hasObject(Variant(p)));
    EXPECT_TRUE(p->subPrototypeNodes()->hasObject(Variant(x)));
    std::vector<std::string> copies;
    for (const auto& v : *x->childElements())
        if (v.as<Element>()->prototypeEcho()) copies.push_back(v.as<Element>()->name());
    EXPECT_EQ(copies, Names{"A"});
    auto copy = x->elementByName("A");
    EXPECT_LE(copy->childElementCount(), 1);

    x->removeSuperPrototype(p);
    EXPECT_FALSE(x->superPrototypeNodesForEditing()->hasObject(Variant(p)));
    EXPECT_FALSE(p->subPrototypeNodes()->hasObject(Variant(x)));
    EXPECT_EQ(x->elementByName("A"), copy);  // copies stay
}

}  // namespace
} }  // namespace
