#include "model/collection_grid.h"

namespace VornDocCore {

using VornAppCore::VornArray;
using vorn::Dictionary;
using vorn::Variant;

CollectionGrid::CollectionGrid() : ByCategory(std::make_shared<Dictionary>()) {}

VornAppCore::VornArrayPtr CollectionGrid::getAllInCategoryWithName(const std::string& category,
                                                                    const std::string& name) const
{
    if (auto names = ByCategory->value(Variant(category)).as<Dictionary>())
        if (auto list = names->value(Variant(name)).as<VornArray>()) return list;
    return std::make_shared<VornArray>();
}

void CollectionGrid::removeFromCategoryANameWithValue(const std::string& category, const std::string& name,
                                                      const Variant& value)
{
    auto names = ByCategory->value(Variant(category)).as<Dictionary>();
    if (!names) return;
    if (auto list = names->value(Variant(name)).as<VornArray>()) list->removeObject(value);
}

void CollectionGrid::addToCategoryANameWithValue(const std::string& category, const std::string& name,
                                                 const Variant& value)
{
    auto names = ByCategory->value(Variant(category)).as<Dictionary>();
    if (!names) {
        names = std::make_shared<Dictionary>();
        ByCategory->setValue(Variant(category), Variant(names));
    }
    auto list = names->value(Variant(name)).as<VornArray>();
    if (!list) {
        list = std::make_shared<VornArray>();
        names->setValue(Variant(name), Variant(list));
    }
    list->append(value);
}

}  // namespace VornDocCore
