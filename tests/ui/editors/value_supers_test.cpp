#include "ui/editors/value_supers.h"

#include <QLineEdit>
#include <QTest>

#include "editor_fixture.h"
#include "foundation/vorn_array.h"
#include "model/element_array.h"
#include "model/super_class_association.h"

namespace { namespace VORN_UNITY_ID {
using namespace editors_test;

namespace {

struct Supers : EditorFixture {
    ElementPtr nsobject = element("nsobject_1", "NSObject", "class");
    ElementPtr shape = element("shape_1", "Shape", "class");
    QWidget window;
    ValueSupers* supers = new ValueSupers(&window);

    Supers()
    {
        root->addChildElementPrimitive(nsobject);
        root->addChildElementPrimitive(shape);
        // Every class of the project is built for every architecture.
        auto all = std::make_shared<VornAppCore::VornArray>();
        all->append(Variant("all"));
        root->setAttributeValuePrimitive("architectures", Variant(all));
        window.resize(300, 156);
    }

    QStringList rows() const
    {
        QStringList out;
        for (int row = 0; row < supers->Listbox2->rowCount(); ++row)
            out << supers->Listbox2->cell(row, 0) + "|" + supers->Listbox2->cell(row, 1);
        return out;
    }

    superClassAssociationPtr link(int i) { return cls->supersForEditing()->item(i).as<superClassAssociation>(); }

    void showWindow()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(Supers, AddThenTypingANameMakesAWeakLinkTheRefreshResolves)
{
    supers->openNode(cls);
    EXPECT_TRUE(rows().isEmpty());
    showWindow();
    const auto before = undoCount();
    QTest::mouseClick(supers->BevelButton2, Qt::LeftButton);
    ASSERT_EQ(rows(), QStringList{"weak|"});
    EXPECT_TRUE(supers->Listbox2->cellEditable(0, 1));
    EXPECT_TRUE(supers->Listbox2->cellHelpTag(0, 0).startsWith("Last Synced at "));

    supers->Listbox2->editCell(0, 1);
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "NSObject");
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(cls->supersForEditing()->count(), 1);
    EXPECT_EQ(link(0)->value, Variant("NSObject"));
    EXPECT_EQ(link(0)->powerManner, "weak");
    EXPECT_EQ(link(0)->resolve_.lock(), nsobject);  // the owning class refreshed
    EXPECT_FALSE(supers->protectFromChange);
    EXPECT_EQ(undoCount(), before);
    supers->reloadNode();
    EXPECT_EQ(supers->Listbox2->cellHelpTag(0, 1), "ID weak:nsobject_1");
}

TEST_F(Supers, LinksByElementAreBlueUnderlinedAndNotEditable)
{
    cls->addSuperClass(Variant(shape), false);
    auto byName = std::make_shared<superClassAssociation>(Variant("Unresolved"), "weak");
    cls->supersForEditing()->append(Variant(byName));
    supers->openNode(cls);
    EXPECT_EQ(rows(), (QStringList{"strong|Shape", "weak|Unresolved"}));
    EXPECT_FALSE(supers->Listbox2->cellEditable(0, 1));
    EXPECT_EQ(supers->Listbox2->cellHelpTag(0, 1), "ID:shape_1");
    EXPECT_EQ(supers->Listbox2->cellHelpTag(1, 1), "");  // never resolved
    showWindow();
    const QString path = render(window, "value_supers");
    const QImage shot(path);
    const QRect cell = supers->Listbox2->visualItemRect(supers->Listbox2->itemAt(0));
    const QPoint origin = supers->Listbox2->viewport()->mapTo(&window, QPoint(0, 0));
    int blue = 0, blueInNameRow = 0;
    for (int x = 55; x < 200; ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            const QColor p = shot.pixelColor(origin + QPoint(x, y));
            if (p.blue() > 200 && p.red() < 80 && p.green() < 80) ++blue;
            const QColor q = shot.pixelColor(origin + QPoint(x, y + cell.height()));
            if (q.blue() > 200 && q.red() < 80 && q.green() < 80) ++blueInNameRow;
        }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(blueInNameRow, 0);

    supers->Listbox2->typeOfSuper = "object";
    supers->reloadNode();
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(Supers, MinusTakesOutTheSelectedRowsOwnLink)
{
    cls->addSuperClass(Variant(shape), false);
    cls->supersForEditing()->append(Variant(std::make_shared<superClassAssociation>(Variant("Gadget"), "weak")));
    supers->openNode(cls);
    // Nothing selected: nothing happens.
    supers->BevelButton3_Action();
    EXPECT_EQ(cls->supersForEditing()->count(), 2);
    // A weak link by name goes as surely as a strong link by element.
    supers->Listbox2->setListIndex(1);
    supers->BevelButton3_Action();
    EXPECT_EQ(rows(), QStringList{"strong|Shape"});
    supers->Listbox2->setListIndex(0);
    supers->BevelButton3_Action();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(cls->supersForEditing()->count(), 0);
}

TEST_F(Supers, AddIsOfferedOnAClassButNotOnTheProject)
{
    showWindow();
    const struct {
        ElementPtr* element;
        bool offered;
    } cases[] = {{&root, false}, {&cls, true}, {&root, false}};
    for (const auto& c : cases) {
        supers->openNode(*c.element);
        render(window, "value_supers_" + QString::fromStdString((*c.element)->name()));
        EXPECT_EQ(supers->BevelButton2->isEnabled(), c.offered) << (*c.element)->name();
        QTest::mouseClick(supers->BevelButton2, Qt::LeftButton);
        EXPECT_EQ((*c.element)->supersForEditing()->count(), c.offered ? 1 : 0) << (*c.element)->name();
    }
    supers->BevelButton2_Action();
    EXPECT_EQ(root->supersForEditing()->count(), 0);
}

TEST_F(Supers, UnboundOrNonElementNodesShowNothing)
{
    supers->openNode(cls->attributeByName("name"));
    EXPECT_TRUE(rows().isEmpty());
    supers->BevelButton2_Action();
    EXPECT_EQ(cls->supersForEditing()->count(), 0);
}

}  // namespace
} }  // namespace
