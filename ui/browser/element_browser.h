#pragma once

// ElementBrowser: the tree through which the user reaches every element of a project.
// One row per element, nested as the element tree is nested. Rows are made lazily: the
// children of an element are read from the model only when its row expands, filtered
// by kind, and each element keeps its expanded state in its attribute "un.d_eB", so the
// tree reopens as it was left when the project was saved.
//
// A click on a row tells the element's document (and the application's selection, which
// the inspector follows); a double click asks the document to open the element, except
// for files the desktop opens itself (nibs, pictures, pages, applications). Dragging a row
// onto a folder row moves the element there as one undoable step; files dropped from the
// desktop become "file" or "folder" elements under the selected element and are copied
// into the project at its next save. Handlers whose definition has vanished are drawn in
// red, and rows carry a badge for each platform they are built for.
//
// The list takes the keyboard focus as any tree does (a click or Tab): the arrows move the
// selection, which is reported as a click's is, Return or Enter opens the selected
// element as a double click does, and Delete (or Backspace) removes it as the project
// window's Remove does, after the same question. While the list has the focus its selected row is drawn
// in the highlight colour, otherwise in grey, so the user sees where the keys go; both
// follow a later change of the application's palette.
//
// The host (the project window, the developer reference) sets acceptableMemberTypes, calls
// openElement (or showDocument) once the document is loaded, and refreshElement whenever
// the model reports a change in or below an element.

#include <QColor>
#include <QIcon>
#include <QPoint>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/vorn_array.h"
#include "model/model_fwd.h"
#include "ui/browser/database_element_inspector.h"

class HierarchicalListBox;
class QMimeData;
class QPainter;
class QTreeWidgetItem;

// How one row of the browser is drawn, decided from its element alone: the text colour
// when it is not the list's own, and where the platform badges go.
struct ElementRowPaint {
    struct Badge {
        QString picture;  // file name of the picture in the application's resources
        QPoint topLeft;
    };
    std::optional<QColor> textColour;
    std::vector<Badge> badges;
};
// For a row whose cell has the given top and height in a list whose visible area is
// listWidth wide.
ElementRowPaint elementRowPaint(const VornDocCore::ElementPtr& element, int listWidth, int cellTop, int cellHeight);

class ElementBrowser : public VornDocCore::DatabaseElementInspector {
    Q_OBJECT
public:
    explicit ElementBrowser(QWidget* parent = nullptr);
    ~ElementBrowser() override;

    HierarchicalListBox* Listbox1 = nullptr;

    // The element of the row the user last selected; the parent of dropped files.
    VornDocCore::ElementPtr selectedElement;
    // True while refreshElement rebuilds rows: selection and double click are ignored.
    bool refreshing = false;
    // The kinds listed under an expanded row, separated by ","; empty lists every kind.
    // Split into acceptableMemberTypesMA when the view opens.
    std::string acceptableMemberTypes;
    VornAppCore::VornArrayPtr acceptableMemberTypesMA;
    // Children listed by name (ignoring case) rather than in the model's order, an element
    // of the same kind and name listed once: for a framework's long lists, which the user
    // reads and never orders.
    bool sortedByName = false;

    // Shows the document's project root (nullptr shows nothing).
    void showDocument(const VornDocCore::DocumentPtr& document);

    // Appends the row of one element (inside an expansion: as a child of the expanding
    // row), expanding it at once when its "un.d_eB" is true.
    virtual void addRow(const VornDocCore::ElementPtr& element, const QIcon& picture = QIcon());
    // Updates the row text of the element and, when its row is expanded, lists its
    // children again; the selected element stays selected and nobody is told.
    virtual void refreshElement(const VornDocCore::ElementPtr& element);
    // Selects the element's row when it has one (which reports the selection).
    virtual void selectElement(const VornDocCore::ElementPtr& element);
    // What the Delete key does: removes the element of the selected row as the project
    // window's Remove does, after the same question and as one undo step, then selects its
    // parent's row. Nothing happens for the project root, a framework's element or an
    // element already taken out. True when the element was removed.
    bool removeSelectedElement();

    // The element a row stands for, or nullptr.
    VornDocCore::ElementPtr rowElement(int row) const;
    // The first row that stands for the element itself, or -1.
    int rowOf(const VornDocCore::ElementPtr& element) const;
    // Opens the closed rows above element and highlights its row, reporting no selection;
    // for an element the tree does not list (a member), the row of its nearest ancestor
    // the tree lists.
    void revealElement(const VornDocCore::ElementPtr& element);
    // The element itself when the tree lists its kind, else its nearest ancestor that it
    // lists (the project root is always listed).
    VornDocCore::ElementPtr nearestListed(const VornDocCore::ElementPtr& element) const;
    // After the change under way: the highlight goes to element's row, opened if needed,
    // or to its nearest ancestor still in the project.
    void highlightWhereItWent(const VornDocCore::ElementPtr& element);

    // Handlers of the list's events (the list raises them; tests may call them).
    void Listbox1_Change();
    // A click on the row that is highlighted already: its element is picked again.
    void Listbox1_Click();
    void Listbox1_DoubleClick();
    void Listbox1_ExpandRow(int row);
    void Listbox1_CollapseRow(int row);
    bool Listbox1_DragReorderRows(int newPosition, int parentRow);
    bool Listbox1_DropObject(const QMimeData* data, int row);
    // Whether data dragged here may be dropped on the row: a member dragged out of a class
    // browser, only on another class (or object) of its project.
    bool acceptsDrop(const QMimeData* data, int row) const;
    bool Listbox1_CellTextPaint(QPainter& g, int row, int column, const QRect& cell);
    bool Listbox1_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void openElementEvent(const VornDocCore::ElementPtr& element) override;
    void openEvent() override;

private:
    void reportSelection(const VornDocCore::ElementPtr& element, bool open);
    // The member a drop of data on the row would move there, or nullptr.
    VornDocCore::ElementPtr droppedMember(const QMimeData* data, int row) const;
    bool listed(VornDocCore::Element& child) const;
    // A folder row shows its triangle only while its element has children the tree lists;
    // a stored element whose children were not read yet, while it has any.
    void showTriangle(int row, VornDocCore::Element& element);
    // Brings the element's row up to date unless the host did while the model changed.
    void refreshAfterChange(const VornDocCore::ElementPtr& element, int refreshesBefore);
    // Draws the selection as focused (highlight) or not (grey).
    void showFocus(bool focused);

    int refreshes_ = 0;
    std::weak_ptr<VornDocCore::Element> highlightFollowUp_;
    bool highlightFollowUpPending_ = false;
};
