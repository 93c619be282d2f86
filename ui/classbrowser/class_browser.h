#pragma once

// ClassBrowser: the editor tab in which the user works on one class (or a folder, or the
// project element). Across the top the add-member bar creates new members from fixed
// recipes; on the left the member list shows the members under nine category folders;
// on the right the page panel shows the picked member in the editor page of its kind,
// or the opened element in the layout designer.
//
// The browser is an editor of the opened element and of every member it lists: the
// model tells it of every change there. An added child gets its row in each open
// folder that lists its parent's children and admits its kind, at its place among
// them; a removed child loses its rows; any other change rewrites the rows of the
// changed member. No other row is touched.
//
// A member made with the add-member bar is shown at once: the folders on its way are
// expanded, its row is selected and scrolled into view, its page is shown and its name
// field has the keyboard focus with the whole name selected, so typing renames it. The
// bar keeps working on the element it worked on, so a second click adds a sibling.
//
// Expansion of the list's rows is kept in "un." attributes of the elements themselves
// (the folders' on the opened element, a member's on the member), so it is saved with
// the project and never recorded for undo.

#include <QStackedWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/model_fwd.h"
#include "ui/editors/node_value_editor.h"

class HierarchicalListBox;
class QLabel;
class QTreeWidgetItem;
class SmallToolbar;
class VornAquaButton;
class EventMethodEditor;
class PropertyEditor;
class ValueSetterEditor;
class ValueTextEditor;
class ObjectEditor;
class ClassLayoutScrollViewCC;
class MethodCallerEditor;

class ClassBrowser : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit ClassBrowser(QWidget* parent = nullptr);
    ~ClassBrowser() override;

    // Adds to owner a value setter of that name with one argument of that text, applied
    // (the generator writes it), as the recipes of new views and windows make them.
    static void addViewSetter(const VornDocCore::ElementPtr& owner, const std::string& setter,
                              const std::string& argument);

    // The element the add-member bar works on: the opened element, the member last
    // activated, or the element last picked in the layout designer.
    VornDocCore::ElementPtr selectedElement;
    // True while buildListBox rebuilds the member list.
    bool rebuildingList = false;
    // The project document of the opened element.
    VornDocCore::DocumentPtr mainDocument;

    // Opens the browser on a class, folder or project element (openNode with -1).
    void openElement(const VornDocCore::ElementPtr& element);

    // ---- member list
    void buildListBox(const VornDocCore::ElementPtr& element);
    void addRow(const VornDocCore::ElementPtr& element, const std::string& kinds);
    // Makes element the selected element and shows its page; index is handed to the
    // page's openNode (a 1-based code line for methods, -1 for none).
    void activateElement(const VornDocCore::ElementPtr& element, std::int32_t index);
    void refreshListBoxNames(const VornDocCore::NodePtr& node);
    // Brings the open rows in step with the children their elements hold now. The
    // members a class inherits are made, taken and brought up to date as maintenance,
    // which tells no editor: a member added up the superclass chain, by the user or by
    // Undo and Redo, reaches the list only so. Reading the children first brings a
    // weakly inheriting class's handlers up to date.
    void followInheritedMembers();

    // ---- add-member bar
    void updateSmallToolbar();
    // Runs the recipe of the button with this caption (ignoring case), as a click does,
    // then shows the new member (revealMember).
    void SmallToolbar1_action(VornAquaButton* button);
    // Expands the rows down to a member of the opened element, selects its row, scrolls
    // it into view and readies its page's name field; selectedElement stays as it was.
    // Answers whether the member has a row.
    bool revealMember(const VornDocCore::ElementPtr& member);

    // Makes the list and the page name the project window's pick, the opened element or
    // a member of it: the member's row highlighted (no row for the opened element) and
    // its page in front, except that a view picked while the designer is in front keeps
    // the designer. A page that shows the element already is left as it is. Reports no
    // pick; answers whether the browser shows the element.
    bool showPicked(const VornDocCore::ElementPtr& element);
    // What the browser names now: the member whose page (or, in the designer, whose
    // view) is shown, else the opened element.
    VornDocCore::ElementPtr shownPick() const;
    // Adds the item dragged from the library (appServices().draggedItem()) into the class
    // shown, as a drop onto its designer does: the designer comes in front, the object
    // lands in what it shows and is picked there, with the keyboard. Answers whether a
    // designed view took it (a class that builds no view takes none).
    bool addDraggedItem();

    // The designer's report of a picked view.
    void ClassLayoutScrollViewCC1_elementSelected(const VornDocCore::ElementPtr& element);

    // The page panel's page in front (0 to 7).
    int currentPage() const;
    // The member editor of the page shown, or nullptr (the empty page, the layout).
    NodeValueEditor* pageEditor() const;

    // ---- the form's controls
    SmallToolbar* SmallToolbar1 = nullptr;
    // Shown in the add-member bar while no button fits the selected element: says why
    // the bar is empty and what to pick instead.
    QLabel* SmallToolbarNote = nullptr;
    // Stands on the layout page in place of the designer for a class that builds no view.
    QLabel* LayoutNote = nullptr;
    HierarchicalListBox* ClassListBox = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    // The member pages' editors: nullptr until a member of their kind is first shown.
    EventMethodEditor* EventMethodEditor1 = nullptr;
    PropertyEditor* PropertyEditor1 = nullptr;
    ValueSetterEditor* ValueSetterEditor1 = nullptr;
    ClassLayoutScrollViewCC* ClassLayoutScrollViewCC1 = nullptr;
    ObjectEditor* ObjectEditor1 = nullptr;
    MethodCallerEditor* MethodCallerEditor1 = nullptr;

    // The nine category folders: caption, kind list, expansion key, picture.
    struct Folder {
        const char* caption;
        const char* kinds;
        const char* key;
        const char* picture;
    };
    static const Folder folders[9];
    // The kind list a member row gets for its element's kind.
    static std::string memberKinds(const VornDocCore::ElementPtr& element);
    // Whether a kind list admits a child of this type and role.
    static bool kindsAdmit(const std::string& kinds, const std::string& type,
                           const std::string& role);

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void nodeChanged(const VornDocCore::NodePtr& node, const std::string& kind, const vorn::Variant& value1,
                     const vorn::Variant& value2, const vorn::Variant& value3) override;
    void openingNodeAsSecondary(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void opened() override;

private:
    void buildForm();
    QWidget* page(int number) const;
    // The member editor of a page (1, 2, 3, 5 or 6), made when first needed; nullptr for
    // the other pages.
    NodeValueEditor* madeMemberPage(int number);
    template <typename Editor, typename Prepare>
    Editor* memberPage(Editor*& editor, int number, QRect designed, bool right, bool bottom, Prepare prepare);
    void ClassListBox_ExpandRow(int row);
    void ClassListBox_CollapseRow(int row);
    void ClassListBox_Change();
    void SmallToolbar1_open();
    VornDocCore::ElementPtr rowElement(int row) const;
    // The text of a member row, by its tag.
    static QString memberRowText(const vorn::Variant& rowTag);
    void storeExpansion(int row, bool expanded);
    void setRowLook(int row, const VornDocCore::ElementPtr& element);
    // Fills a new member row: tag, kinds, picture, expansion; the browser edits the member.
    void fillMemberRow(int row, const VornDocCore::ElementPtr& element, const std::string& kinds);
    // The open rows that list the children of parent (its category folders when it is
    // the opened element, else its own expanded rows).
    std::vector<QTreeWidgetItem*> rowsListingChildrenOf(const VornDocCore::ElementPtr& parent) const;
    void addChildRows(const VornDocCore::ElementPtr& parent, const VornDocCore::ElementPtr& child);
    void removeChildRows(const VornDocCore::ElementPtr& parent, const VornDocCore::ElementPtr& child);
    // The rows under one open row made to list what its element holds now of the kinds
    // it admits, in the children's order.
    void followChildrenOf(QTreeWidgetItem* item);
    // Every page editor that edits the removed member or one under it lets go of it;
    // when that page was shown, the page of the row the list selects now is, or none.
    void leavePageOf(const VornDocCore::ElementPtr& removed);

    // The view button (identifier) that the selected class or object's super tree calls for.
    std::string viewButtonFor(const VornDocCore::ElementPtr& element, bool forClass);
    // Shows the layout page: the designer, or the note for a class that builds no view.
    void showLayoutPage();
    // What the empty bar says when the picked element can hold no members.
    static QString emptyBarNote(const VornDocCore::ElementPtr& element);
    // Recipes.
    VornDocCore::ElementPtr newMember(const std::string& role, const std::string& type);
    // Runs the recipe of a caption under parent; answers the new member (nullptr: none).
    VornDocCore::ElementPtr createMember(const std::string& caption, const VornDocCore::ElementPtr& parent);
    // The row of element among the children of parentRow, expanding parentRow first; -1
    // when it has none.
    int childRow(int parentRow, const VornDocCore::ElementPtr& element);
    // The row of a member of the opened element, the rows on its way expanded; -1 when it
    // has none.
    int memberRow(const VornDocCore::ElementPtr& member);
    // Highlights the member's row as the page it shows, without picking it again.
    void highlightShownMember(const VornDocCore::ElementPtr& member);
    bool followingPage_ = false;
    // The element the list last reported as picked.
    std::weak_ptr<VornDocCore::Element> lastReported_;
    // The name field of the page in front, or nullptr.
    ValueTextEditor* nameField() const;
};
