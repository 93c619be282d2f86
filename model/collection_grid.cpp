#include "model/collection_grid.h"

namespace VornDocCore {

using VornAppCore::VornArray;
using vorn::Dictionary;
using vorn::Variant;

namespace {

// A list the grid made. Under a name only one member holds, the grid keeps the
// member itself, and makes the list when a second one comes, when one leaves or when
// the list is asked for: most names of a module (its inherited members above all)
// name one member, and each would otherwise cost a list of its own.
class GridList final : public VornArray {};

// The list held under a name, made from the member held there alone.
VornArray& listAt(Variant& held)
{
    if (auto* list = held.isObject() ? dynamic_cast<GridList*>(held.object().get()) : nullptr) return *list;
    auto made = std::make_shared<GridList>();
    made->append(held);
    VornArray& list = *made;
    held = Variant(std::move(made));
    return list;
}

Dictionary* namesIn(const Dictionary& byCategory, const std::string& category)
{
    const Variant* found = byCategory.find(Variant(category));
    return found && found->isObject() ? dynamic_cast<Dictionary*>(found->object().get()) : nullptr;
}

}  // namespace

namespace {

// A dictionary whose object and entries are both kept in memory.
std::shared_ptr<Dictionary> dictionaryIn(std::pmr::memory_resource* memory)
{
    return std::allocate_shared<Dictionary>(std::pmr::polymorphic_allocator<Dictionary>(memory), memory);
}

}  // namespace

CollectionGrid::CollectionGrid(std::pmr::memory_resource* memory)
    : ByCategory(dictionaryIn(memory ? memory : std::pmr::get_default_resource())),
      memory_(memory ? memory : std::pmr::get_default_resource())
{
}

VornAppCore::VornArrayPtr CollectionGrid::getAllInCategoryWithName(const std::string& category,
                                                                    const std::string& name) const
{
    if (Dictionary* names = namesIn(*ByCategory, category))
        if (Variant* held = names->find(Variant(name))) {
            listAt(*held);
            return held->as<VornArray>();
        }
    return std::make_shared<VornArray>();
}

void CollectionGrid::removeFromCategoryANameWithValue(const std::string& category, const std::string& name,
                                                      const Variant& value)
{
    if (Dictionary* names = namesIn(*ByCategory, category))
        if (Variant* held = names->find(Variant(name))) listAt(*held).removeObject(value);
}

void CollectionGrid::addToCategoryANameWithValue(const std::string& category, const std::string& name,
                                                 const Variant& value)
{
    // Found in place, without taking shares of the lists on the way.
    Variant categoryKey(category);
    Dictionary* names = namesIn(*ByCategory, category);
    if (!names) {
        auto made = dictionaryIn(memory_);
        names = made.get();
        ByCategory->setValue(std::move(categoryKey), Variant(std::move(made)));
    }
    Variant nameKey(name);
    if (Variant* held = names->find(nameKey)) {
        listAt(*held).append(value);
        return;
    }
    // A list given as the value is no member held alone.
    if (value.as<VornArray>()) {
        auto made = std::make_shared<GridList>();
        made->append(value);
        names->setValue(std::move(nameKey), Variant(std::move(made)));
        return;
    }
    names->setValue(std::move(nameKey), value);
}

}  // namespace VornDocCore
