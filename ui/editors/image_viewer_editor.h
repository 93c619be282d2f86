#pragma once

// ImageViewerEditor: the read-only tab of an element whose value is a picture. The
// picture fills the tab centred at its own size, or scaled down to fit with its aspect
// kept; a nil value (or a value that is no picture) shows an empty view. A change of
// the element's value shows the new picture at once. It never writes.

#include "ui/editors/node_value_editor.h"

class ViewImageView;

class ImageViewerEditor : public ViewGroupEditor {
    Q_OBJECT
public:
    explicit ImageViewerEditor(QWidget* parent = nullptr);

    ViewImageView* ViewImageViewCC1 = nullptr;

protected:
    void openingNode(const VornDocCore::NodePtr& node, std::int32_t index) override;
};
