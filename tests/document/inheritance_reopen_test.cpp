#include <gtest/gtest.h>

#include "document/project_package.h"
#include "foundation/ci_text.h"
#include "store_test_support.h"

namespace { namespace VORN_UNITY_ID {
using namespace storetest;

namespace {

ElementPtr byName(const ElementPtr& parent, const std::string& name)
{
    const std::int32_t n = parent->childElementCount();
    for (std::int32_t i = 0; i < n; ++i)
        if (auto c = parent->childElement(i); vorn::equalsIgnoreCase(c->name(), name)) return c;
    return nullptr;
}

std::vector<std::string> handlersOf(const ElementPtr& e)
{
    std::vector<std::string> out;
    for (const auto& v : *e->childElements()) {
        auto c = v.as<Element>();
        if (!vorn::equalsIgnoreCase(c->role(), "handler")) continue;
        out.push_back(c->name() + (c->disconnectedFromDefinition() ? " disconnected" : ""));
    }
    return out;
}

TEST(InheritanceReopen, OpeningASQLiteProjectResynchronisesWeakHandlersWithTheirSupers)
{
    RecordingNotifier notifier;
    TempDir dir;
    const auto package = dir.path / "P.vornproject";
    {
        auto doc = std::make_shared<Document>();
        ASSERT_TRUE(createNewDocumentAt(*doc, package));
        auto root = doc->root();
        root->setAttributeValuePrimitive("architectures", Variant(std::make_shared<VornAppCore::VornArray>()));
        root->architecturesForEditing()->append(Variant("All"));
        auto k = addChild(*doc, root, "K", "class");
        auto run = addChild(*doc, k, "run", "method");
        run->setRole("definition");
        auto stop = addChild(*doc, k, "stop", "method");
        stop->setRole("definition");
        auto x = addChild(*doc, root, "X", "class");
        x->addSuperClass(Variant(std::make_shared<superClassAssociation>(Variant("K"), "weak")), false);
        x->InheritanceRefresh(false);
        ASSERT_EQ(handlersOf(x), (std::vector<std::string>{"run", "stop"}));
        // The user's work in the handlers is what keeps them in the store (weak
        // handlers without content are made again when needed).
        for (const auto& v : *x->childElements()) v.as<Element>()->value()->setData(Variant("user code"));
        // The super changes after X's last synchronisation: X is saved out of date.
        k->removeChildElement(stop, false);
        auto jump = addChild(*doc, k, "jump", "method");
        jump->setRole("definition");
        ASSERT_TRUE(saveProject(*doc));
    }

    auto doc = std::make_shared<Document>();
    ASSERT_TRUE(loadProject(*doc, package));
    auto root = doc->root();
    auto x = byName(root, "X");
    auto k = byName(root, "K");
    ASSERT_TRUE(x && k);
    // Reading X's children from the store synchronises it with its supers.
    EXPECT_EQ(x->childElementCount(), 3);
    EXPECT_EQ(byName(x, "run")->value()->data().toString(), "user code");
    EXPECT_EQ(handlersOf(x), (std::vector<std::string>{"run", "stop disconnected", "jump"}));
    for (const auto& v : *x->childElements()) {
        auto h = v.as<Element>();
        if (h->disconnectedFromDefinition()) continue;
        auto d = h->definition();
        ASSERT_TRUE(d) << h->name();
        EXPECT_EQ(d, byName(k, h->name())) << h->name();
    }
    EXPECT_EQ(doc->undoStack().count(), 0);
    EXPECT_TRUE(notifier.messages.empty());
}

// A chain of three classes linked by name, saved in each store and opened again:
// Leaf's link names Mid (or the class X that Mid holds, "Mid.X"), Mid's names Top,
// each the class written after it. Once Leaf has been shown, a member added to Top and
// then renamed reaches Leaf the next time Leaf is shown, whatever the links' manner:
// one handler, under the new name.
TEST(InheritanceReopen, AMemberAddedToTheTopOfAChainLinkedByNameReachesItsDeepestClassInEveryStore)
{
    RecordingNotifier notifier;
    using Names = std::vector<std::string>;
    for (const char* store : {"database", "xml", "vornDocumentFormat", "VornBinaryFormat"})
        for (const char* manner : {"strong", "weak"})
            for (const bool throughMemberPaths : {false, true}) {
                const std::string what =
                    std::string(store) + ", " + manner + (throughMemberPaths ? ", member paths" : ", plain names");
                SCOPED_TRACE(what);
                TempDir dir;
                const auto package = dir.path / "Chain.vornproject";
                {
                    auto doc = std::make_shared<Document>();
                    doc->projectSaveType = store;
                    ASSERT_TRUE(createNewDocumentAt(*doc, package));
                    auto root = doc->root();
                    root->setAttributeValuePrimitive("architectures", Variant(std::make_shared<VornAppCore::VornArray>()));
                    root->architecturesForEditing()->append(Variant("All"));
                    ElementPtr below;
                    for (const char* name : {"Leaf", "Mid", "Top"}) {
                        auto cls = addChild(*doc, root, name, "class");
                        if (throughMemberPaths) cls = addChild(*doc, cls, "X", "class");
                        if (below) {
                            const std::string linked = std::string(name) + (throughMemberPaths ? ".X" : "");
                            below->setSuperClassBaseNode(
                                Variant(std::make_shared<superClassAssociation>(Variant(linked), manner)));
                        }
                        below = cls;
                    }
                    ASSERT_TRUE(saveProject(*doc));
                }
                auto doc = opened(package);
                doc->recordUndoRedo = true;
                auto classIn = [&](const char* name) {
                    auto cls = byName(doc->root(), name);
                    return cls && throughMemberPaths ? byName(cls, "X") : cls;
                };
                auto leaf = classIn("Leaf"), top = classIn("Top");
                ASSERT_TRUE(leaf && top);
                ASSERT_EQ(leaf->childElementCount(), 0);

                auto run = doc->newElement();
                run->setAttributeValuePrimitive("name", Variant("run"));
                run->setAttributeValuePrimitive("type", Variant("event"));
                run->setAttributeValuePrimitive("role", Variant("definition"));
                top->addChildElement(run, true);
                leaf->childElementCount();
                EXPECT_EQ(handlersOf(leaf), Names{"run"});

                run->setName("go");
                leaf->childElementCount();
                // The handler follows the rename, over a link of either manner.
                EXPECT_EQ(handlersOf(leaf), Names{"go"});
                doc->dirtyAtoms->clear();
            }
    EXPECT_TRUE(notifier.messages.empty());
}

}  // namespace
} }  // namespace
