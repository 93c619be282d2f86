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
    // Found in place, without taking shares of the lists on the way.
    Variant categoryKey(category);
    const Variant* found = ByCategory->find(categoryKey);
    auto* names = found ? dynamic_cast<Dictionary*>(found->object().get()) : nullptr;
    if (!names) {
        auto made = std::make_shared<Dictionary>();
        names = made.get();
        ByCategory->setValue(std::move(categoryKey), Variant(std::move(made)));
    }
    Variant nameKey(name);
    found = names->find(nameKey);
    auto* list = found ? dynamic_cast<VornArray*>(found->object().get()) : nullptr;
    if (!list) {
        auto made = std::make_shared<VornArray>();
        list = made.get();
        names->setValue(std::move(nameKey), Variant(std::move(made)));
    }
    list->append(value);
}

}  // namespace VornDocCore
