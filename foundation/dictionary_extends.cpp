#include "foundation/dictionary_extends.h"

#include <vector>

namespace DictionaryExtends {

void addValuesFrom(vorn::Dictionary& target, const vorn::Dictionary& source)
{
    // Both lists are taken first, so merging a dictionary into itself is safe.
    std::vector<vorn::Variant> keys = source.keys();
    std::vector<vorn::Variant> values = source.values();
    for (std::size_t i = 0; i < keys.size(); ++i) target.setValue(keys[i], values[i]);
}

}  // namespace DictionaryExtends
