/*
 * Creates and positions the parts of a member form. The makers of labels, separators and buttons
 * all end in place, which sets the geometry and then the edge locks. tabInLayoutOrder works from
 * the finished geometry, so forms call it once their fields are placed.
 */
#include "ui/members/member_form.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ui/editors/editor_controls.h"

namespace vorn::members {

void place(QWidget* control, int left, int top, int width, int height, const char* locks)
{
    if (auto* c = qobject_cast<Control*>(control)) c->setBounds(left, top, width, height);
    else control->setGeometry(left, top, width, height);
    // Letters are matched in upper case and in any order: "LTR" locks left, top and right and
    // leaves the bottom free.
    auto has = [locks](char letter) { return std::strchr(locks, letter) != nullptr; };
    setEdgeLocks(control, has('L'), has('T'), has('R'), has('B'));
}

QLabel* label(QWidget* form, const QString& text, int left, int top, int width, int height, const char* locks,
              Qt::Alignment alignment)
{
    auto* l = new QLabel(text, form);
    l->setFont(vorn::editors::systemFont11());
    l->setAlignment(alignment);
    place(l, left, top, width, height, locks);
    return l;
}

QFrame* separator(QWidget* form, int left, int top, int width, const char* locks)
{
    auto* line = new QFrame(form);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    place(line, left, top, width, 1, locks);
    return line;
}

QPushButton* button(QWidget* form, const QString& caption, int left, int top, int width, int height,
                    const char* locks)
{
    auto* b = new QPushButton(caption, form);
    // Clicking the button leaves the keyboard in the current field, and tabInLayoutOrder passes
    // the button over because its policy lacks Tab.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(vorn::editors::systemFont11());
    place(b, left, top, width, height, locks);
    return b;
}

void tabInLayoutOrder(QWidget* form)
{
    struct Field {
        QWidget* widget;
        QRect frame;  // in the form
    };
    std::vector<Field> fields;
    auto takesTab = [](const QWidget* widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; };
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!takesTab(widget)) continue;
        bool inner = false;
        // Climbs from the widget towards the form; if an ancestor below the form takes Tab itself,
        // that ancestor stands for the field and this widget is left out.
        for (QWidget* up = widget->parentWidget(); up && up != form && !inner; up = up->parentWidget())
            inner = takesTab(up);
        // Widgets may be nested at different depths, so their corners are mapped to the form to
        // make them comparable.
        if (!inner) fields.push_back({widget, QRect(widget->mapTo(form, QPoint(0, 0)), widget->size())});
    }
    std::stable_sort(fields.begin(), fields.end(),
                     [](const Field& a, const Field& b) { return a.frame.center().y() < b.frame.center().y(); });
    for (auto row = fields.begin(); row != fields.end();) {
        const int middle = row->frame.center().y();
        // The distance is measured from the topmost field of the row, not from the neighbour:
        // middles at 10, 18 and 26 give one row with the first two and a new row for 26.
        const auto end = std::find_if(row, fields.end(), [&](const Field& f) { return f.frame.center().y() > middle + 10; });
        std::stable_sort(row, end, [](const Field& a, const Field& b) { return a.frame.left() < b.frame.left(); });
        row = end;
    }
    for (std::size_t i = 1; i < fields.size(); ++i) QWidget::setTabOrder(fields[i - 1].widget, fields[i].widget);
}

void openChildren(QWidget* form)
{
    for (QObject* child : form->children())
        if (auto* control = qobject_cast<Control*>(child)) control->open();
}

}  // namespace vorn::members
