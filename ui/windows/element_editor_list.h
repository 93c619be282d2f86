#pragma once

// ElementEditorList: a scrolling column of editor views for one element. When a
// different node is opened it closes the views it shows and asks its host for new
// ones: settingupElement lets the host add views with addSomeView (answer true when it
// did); otherwise editorForElement is asked for one editor per child element. Opening
// the node already shown changes nothing, so the views, what they show and the scroll
// position stay.
//
// The views are sub-views of the scroll view's content, which stacks them top to
// bottom at the list's width less the vertical bar's; a view that grows or folds
// re-stacks the column.

#include <QList>
#include <QPointer>
#include <functional>

#include "ui/editors/node_value_editor.h"

class QLabel;
class ViewScrollViewCC;

class ElementEditorList : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit ElementEditorList(QWidget* parent = nullptr);
    ~ElementEditorList() override;

    // The host's handlers of the two events (see the class comment).
    std::function<bool(const VornDocCore::ElementPtr&)> onSettingupElement;
    std::function<NodeValueEditor*(const VornDocCore::ElementPtr&)> onEditorForElement;

    ViewScrollViewCC* ViewScrollViewCC1 = nullptr;

    // The views shown, in the order they were added.
    const QList<QPointer<View>>& editorViews() const { return editorViews_; }
    // The node the list was last built for (nullptr before the first open).
    const VornDocCore::NodePtr& lastEditedNode() const { return lastEditedNode_; }

    // Appends a view at the end of the column, at the content width.
    void addSomeView(View* view);
    // Closes every view and forgets the node shown (a closing project, say).
    void clear();
    // What the list says while it shows no views (nothing opened yet, or nothing to show).
    void setEmptyNote(const QString& text);
    // The width views get: the list's width less the vertical bar.
    int contentWidth() const { return Width() - 16; }

protected:
    virtual bool settingupElement(const VornDocCore::ElementPtr& element);
    virtual NodeValueEditor* editorForElement(const VornDocCore::ElementPtr& element);

    void Event_openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
    void resized() override;

private:
    void closeViews();
    void finish();
    void placeEmptyNote();

    QList<QPointer<View>> editorViews_;
    VornDocCore::NodePtr lastEditedNode_;
    QLabel* emptyNote_ = nullptr;
};
