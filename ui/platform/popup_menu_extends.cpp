#include "ui/platform/popup_menu_extends.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <cstdint>

#include "foundation/ci_text.h"

namespace PopUpMenuExtends {

namespace { namespace VORN_UNITY_ID {

// Item data as a Variant: ours unchanged, Qt's Booleans, numbers and texts by kind.
vorn::Variant variantOf(const QVariant& data)
{
    if (!data.isValid()) return {};
    switch (data.metaType().id()) {
    case QMetaType::Bool: return data.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return static_cast<std::int64_t>(data.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double: return data.toDouble();
    default: break;
    }
    if (data.metaType() == QMetaType::fromType<vorn::Variant>()) return data.value<vorn::Variant>();
    return data.toString().toStdString();
}

} }  // namespace

std::string selectedString(const QComboBox& menu)
{
    const int row = menu.currentIndex();
    return row < 0 ? std::string() : menu.itemText(row).toStdString();
}

void selectedString(QComboBox& menu, std::string_view text)
{
    const int count = menu.count();
    for (int row = 0; row < count; ++row) {
        if (vorn::equalsIgnoreCase(menu.itemText(row).toStdString(), text)) {
            menu.setCurrentIndex(row);
            return;
        }
    }
    // Appending to an empty combo box selects the new row by itself; keep that quiet and
    // undo it, so that selecting the row below is the one change the menu reports.
    const int previous = menu.currentIndex();
    {
        const QSignalBlocker quiet(&menu);
        menu.addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        menu.setCurrentIndex(previous);
    }
    menu.setCurrentIndex(count);
}

void selectedTag(QComboBox& menu, std::string_view text)
{
    const int count = menu.count();
    for (int row = 0; row < count; ++row) {
        if (vorn::equalsIgnoreCase(VORN_UNITY_ID::variantOf(menu.itemData(row)).toString(), text)) {
            menu.setCurrentIndex(row);
            return;
        }
    }
}

vorn::Variant selectedTag(const QComboBox& menu) { return rowTag(menu, menu.currentIndex()); }

vorn::Variant rowTag(const QComboBox& menu, int row)
{
    if (row < 0 || row >= menu.count()) return {};
    return VORN_UNITY_ID::variantOf(menu.itemData(row));
}

void setRowTag(QComboBox& menu, int row, const vorn::Variant& tag)
{
    if (row < 0 || row >= menu.count()) return;
    menu.setItemData(row, tag.isNil() ? QVariant() : QVariant::fromValue(tag));
}

}  // namespace PopUpMenuExtends
