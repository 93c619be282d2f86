#pragma once

// The element tree of a project window: one row per element, nested as the project is,
// children listed lazily when a row is expanded and filtered by element kind. A click on a
// row selects its element through the document, a double click opens it.

#include <string>

#include "model/model_fwd.h"
#include "ui/views/view.h"

class QPixmap;
class QTreeWidget;
class QTreeWidgetItem;

// The 16-pixel picture of an element (null when it has none).
QPixmap elementIcon16(const VornDocCore::ElementPtr& element);

class ProjectWindowTree : public View {
    Q_OBJECT
public:
    explicit ProjectWindowTree(QWidget* parent = nullptr);

    // The element kinds listed under an expanded row, separated by ","; empty lists every
    // kind. Rows already listed keep their children until they are expanded again.
    std::string acceptableMemberTypes;

    QTreeWidget* Listbox1 = nullptr;

    // Clears the list and shows element's row, expanded.
    void openElement(const VornDocCore::ElementPtr& element, const VornDocCore::DocumentPtr& document);
    // Renews the element's row text and, when the row is expanded, lists its children afresh;
    // the selected element stays selected.
    void refreshElement(const VornDocCore::ElementPtr& element);
    // The element of the selected row, or nullptr.
    VornDocCore::ElementPtr selectedElement() const;
    // The row of element, or nullptr when it is not listed.
    QTreeWidgetItem* rowOf(const VornDocCore::ElementPtr& element) const;
    VornDocCore::ElementPtr elementOfRow(const QTreeWidgetItem* row) const;

protected:
    void resized() override;

private:
    QTreeWidgetItem* addRow(QTreeWidgetItem* parent, const VornDocCore::ElementPtr& element);
    void listChildren(QTreeWidgetItem* row);
    bool accepts(const VornDocCore::ElementPtr& element) const;

    std::weak_ptr<VornDocCore::Document> document_;
    bool refreshing_ = false;
};
