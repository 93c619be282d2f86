#pragma once

// Selecting a popup menu's row by its text or by its tag. A row's tag is its item data:
// a vorn::Variant (an element, for the target popup) or any plain QVariant.

#include <QMetaType>
#include <string>
#include <string_view>

#include "foundation/variant.h"

Q_DECLARE_METATYPE(vorn::Variant)

class QComboBox;

namespace PopUpMenuExtends {

// The selected row's text; empty when no row is selected.
std::string selectedString(const QComboBox& menu);
// Selects the first row whose text equals text, ignoring letter case; when none does, a
// row with that text and no tag is appended and selected. The change signals come once,
// for the selection, never for the added row.
void selectedString(QComboBox& menu, std::string_view text);

// Selects the first row whose tag, as text, equals text ignoring letter case (a row without
// a tag counts as the empty text). When none does, the rows and the selection stay.
void selectedTag(QComboBox& menu, std::string_view text);
// The selected row's tag; nil when no row is selected or the row has none.
vorn::Variant selectedTag(const QComboBox& menu);

// A row's tag, stored as item data; nil for a row without one or a row that does not exist.
vorn::Variant rowTag(const QComboBox& menu, int row);
void setRowTag(QComboBox& menu, int row, const vorn::Variant& tag);

}  // namespace PopUpMenuExtends
