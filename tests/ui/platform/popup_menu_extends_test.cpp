// Selecting popup menu rows by text and by tag.
#include "ui/platform/popup_menu_extends.h"

#include <QComboBox>
#include <QSignalSpy>

#include "../qt_app.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// Checks how PopUpMenuExtends picks rows of a QComboBox by text and by tag. Both tests run a table
// of cases and compare the current row, the row texts and the number of currentIndexChanged
// signals, so a missing or needless signal fails too. When nothing matches, the lookup by text
// appends a row, while the lookup by tag leaves the menu as it was. NamedThing serves as an object
// tag whose text comes from textForm.
class NamedThing : public vorn::Object {
public:
    explicit NamedThing(std::string name) : name_(std::move(name)) {}
    std::string textForm() const override { return name_; }

private:
    std::string name_;
};

std::vector<std::string> rowsOf(const QComboBox& menu)
{
    std::vector<std::string> rows;
    for (int i = 0; i < menu.count(); ++i) rows.push_back(menu.itemText(i).toStdString());
    return rows;
}

}  // namespace

TEST(PopUpMenuExtends, SelectedStringSelectsTheFirstRowOfThatTextOrAppendsOne)
{
    struct Case {
        std::vector<std::string> rows;
        int selectedBefore;
        const char* text;
        std::vector<std::string> rowsAfter;
        int selectedAfter;
        int changes;   // currentIndexChanged signals
    };
    const std::vector<std::string> targets = {"Mac", "iPhone", "iphone"};
    const Case cases[] = {
        {targets, 0, "iPhone", targets, 1, 1},
        {targets, 0, "IPHONE", targets, 1, 1},                          // letter case ignored, first match wins
        {targets, 0, "mac", targets, 0, 0},                             // already selected: nothing changes
        {targets, 0, "Linux", {"Mac", "iPhone", "iphone", "Linux"}, 3, 1},
        {targets, -1, "", {"Mac", "iPhone", "iphone", ""}, 3, 1},
        {{}, -1, "Mac", {"Mac"}, 0, 1},                                  // empty menu: the first row
        {{"Mac "}, 0, "Mac", {"Mac ", "Mac"}, 1, 1},                     // no trimming
        {{"Café"}, 0, "CAFÉ", {"Café", "CAFÉ"}, 1, 1},                   // only ASCII letters fold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QComboBox menu;
        for (const auto& row : c.rows) menu.addItem(QString::fromStdString(row));
        // QComboBox selects row 0 by itself when the first item is added, so the starting row is
        // set explicitly, with -1 for no selection. The spy is created afterwards and counts none
        // of this setup.
        menu.setCurrentIndex(c.selectedBefore);
        QSignalSpy changes(&menu, &QComboBox::currentIndexChanged);

        PopUpMenuExtends::selectedString(menu, c.text);

        EXPECT_EQ(rowsOf(menu), c.rowsAfter);
        EXPECT_EQ(menu.currentIndex(), c.selectedAfter);
        // Filling an empty menu must also give just one signal, although QComboBox makes the first
        // added row current by itself.
        EXPECT_EQ(changes.count(), c.changes);
        if (c.changes == 1) {
            EXPECT_EQ(changes.first().first().toInt(), c.selectedAfter);
        }
        // Reading back gives the row's own spelling: after "IPHONE" selects row 1, the result is
        // "iPhone".
        EXPECT_EQ(PopUpMenuExtends::selectedString(menu), c.rowsAfter[c.selectedAfter]);
        // An appended row has no tag.
        EXPECT_TRUE(PopUpMenuExtends::rowTag(menu, c.selectedAfter).isNil());
    }
    QComboBox empty;
    EXPECT_EQ(PopUpMenuExtends::selectedString(empty), "");
}

TEST(PopUpMenuExtends, SelectedTagComparesEachRowsTagAsText)
{
    auto thing = std::make_shared<NamedThing>("Target iPhone");
    QComboBox menu;
    menu.addItem("text tag");
    PopUpMenuExtends::setRowTag(menu, 0, vorn::Variant("One"));
    menu.addItem("no tag");
    menu.addItem("Qt number");
    // Stored as a plain Qt value instead of through setRowTag; rowTag still reads it back as
    // vorn::Variant(7).
    menu.setItemData(2, 7);
    menu.addItem("object");
    PopUpMenuExtends::setRowTag(menu, 3, vorn::Variant(thing));
    menu.addItem("Variant number");
    PopUpMenuExtends::setRowTag(menu, 4, vorn::Variant(2.5));
    const auto rows = rowsOf(menu);

    struct Case {
        const char* text;
        int selectedAfter;   // from row 2
    };
    // Tags are compared as text, ignoring case. The empty string finds row 1, which has no tag,
    // and "7" finds the number 7 but "7.0" does not. "text tag" is the text of row 0, not its tag,
    // so it finds nothing.
    const Case cases[] = {
        {"one", 0}, {"", 1}, {"7", 2}, {"TARGET IPHONE", 3}, {"2.5", 4},
        {"nothing", 2}, {"7.0", 2}, {"text tag", 2},   // no match: selection and rows stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        menu.setCurrentIndex(2);
        QSignalSpy changes(&menu, &QComboBox::currentIndexChanged);
        PopUpMenuExtends::selectedTag(menu, c.text);
        EXPECT_EQ(menu.currentIndex(), c.selectedAfter);
        // Each case starts on row 2, so no signal is expected either for a failed lookup or for
        // "7", whose row is already current.
        EXPECT_EQ(changes.count(), c.selectedAfter == 2 ? 0 : 1);
        EXPECT_EQ(rowsOf(menu), rows);
    }

    menu.setCurrentIndex(3);
    // The tag comes back as the same object, not a copy of it.
    EXPECT_EQ(PopUpMenuExtends::selectedTag(menu).as<NamedThing>(), thing);
    EXPECT_EQ(PopUpMenuExtends::rowTag(menu, 2), vorn::Variant(7));
    EXPECT_TRUE(PopUpMenuExtends::rowTag(menu, 1).isNil());
    // A row number past the end gives a nil tag, just like a row without one.
    EXPECT_TRUE(PopUpMenuExtends::rowTag(menu, 99).isNil());
    // Storing a nil Variant clears the tag of the row, which is still selected.
    PopUpMenuExtends::setRowTag(menu, 3, vorn::Variant());
    EXPECT_TRUE(PopUpMenuExtends::selectedTag(menu).isNil());
}
} }  // namespace
