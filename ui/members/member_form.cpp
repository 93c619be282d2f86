#include "ui/members/member_form.h"

#include <cstring>

#include "ui/editors/editor_controls.h"

namespace vorn::members {

void place(QWidget* control, int left, int top, int width, int height, const char* locks)
{
    if (auto* c = qobject_cast<Control*>(control)) c->setBounds(left, top, width, height);
    else control->setGeometry(left, top, width, height);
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
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(vorn::editors::systemFont11());
    place(b, left, top, width, height, locks);
    return b;
}

void openChildren(QWidget* form)
{
    for (QObject* child : form->children())
        if (auto* control = qobject_cast<Control*>(child)) control->open();
}

}  // namespace vorn::members
