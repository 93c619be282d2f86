#pragma once

// ViewImageView: shows one picture, centred at its natural size when it fits, else scaled
// down with its aspect kept, and converts coordinates between the view and the picture
// through the rectangle it last drew the picture in.

#include <QPixmap>

#include "ui/views/view.h"

class ViewImageView : public View {
    Q_OBJECT
public:
    explicit ViewImageView(QWidget* parent = nullptr) : View(parent) {}

    QPixmap image;  // null shows nothing; assigning does not repaint
    int imageDrawLeft = 0;
    int imageDrawTop = 0;
    int imageDrawWidth = 0;
    int imageDrawHeight = 0;

    // View to picture coordinates (toImage true) and back. Without a picture they throw
    // the nil-object error; before anything was drawn they answer the coordinate as given.
    double translateX(int x, bool toImage) const;
    double translateY(int y, bool toImage) const;

protected:
    void paint(QPainter& g) override;
};
