#pragma once

// Placeable shells: the tab view, scroll view and image view as a form places them, with
// the design-time layout (0, 0, 300 x 300, no locks) and no controls of their own.

#include "ui/views/view_image_view.h"
#include "ui/views/view_scroll_view.h"
#include "ui/views/view_tab_view.h"

template <class ViewClass>
class PlaceableShell : public ViewClass {
public:
    explicit PlaceableShell(QWidget* parent = nullptr) : ViewClass(parent) {
        this->setBounds(0, 0, 300, 300);
        setEdgeLocks(this, false, false, false, false);
        this->setAutoFillBackground(true);
    }
};

class ViewTabViewCC : public PlaceableShell<ViewTabView> {
    Q_OBJECT
public:
    using PlaceableShell::PlaceableShell;
};

class ViewScrollViewCC : public PlaceableShell<ViewScrollView> {
    Q_OBJECT
public:
    using PlaceableShell::PlaceableShell;
};

class ViewImageViewCC : public PlaceableShell<ViewImageView> {
    Q_OBJECT
public:
    using PlaceableShell::PlaceableShell;
};
