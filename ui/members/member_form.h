#pragma once

// Small helpers the member editor forms are built with: a control placed at its form
// position with its edge locks, labels in the system font, separators, and push buttons
// that take no keyboard focus.

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "ui/views/control.h"

namespace vorn::members {

// Which edges a control keeps its distance to: a string of the letters L, T, R, B.
void place(QWidget* control, int left, int top, int width, int height, const char* locks);
// A one-line label at 11 pixels, right-aligned unless told otherwise.
QLabel* label(QWidget* form, const QString& text, int left, int top, int width, int height, const char* locks,
              Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter);
QFrame* separator(QWidget* form, int left, int top, int width, const char* locks);
QPushButton* button(QWidget* form, const QString& caption, int left, int top, int width, int height,
                    const char* locks);
// Chains the form's fields for Tab in the order they are laid out: row by row from the
// top (fields whose middles lie within 10 pixels of each other share a row), left to
// right within a row. A field is the outermost widget that Tab gives the focus to.
void tabInLayoutOrder(QWidget* form);
// Opens the Control children of a form in creation order, so that the editors among
// them join the form's sub-views and the group binds them.
void openChildren(QWidget* form);

}  // namespace vorn::members
