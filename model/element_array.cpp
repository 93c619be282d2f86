/*
 * Builds element lists whose items are passed through cloneIfCloneable, one by one.
 */
#include "model/element_array.h"

namespace VornDocCore {

vorn::Variant ElementArray::cloneObjectEvent(bool /*deep*/)
{
    auto copy = std::make_shared<ElementArray>();
    const std::int32_t n = count();
    for (std::int32_t i = 0; i < n; ++i) copy->append(VornAppCore::cloneIfCloneable(item(i)));
    return vorn::Variant(copy);
}

SharedElementArray::SharedElementArray(const VornAppCore::VornArray& items)
{
    // Every item must be in before fixItems closes the list to further changes.
    for (const vorn::Variant& item : items) ElementArray::append(VornAppCore::cloneIfCloneable(item));
    fixItems();
}

}  // namespace VornDocCore
