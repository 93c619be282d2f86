#include "foundation/vorn_object_counter.h"

namespace VornAppCore {

VornObjectCounter::VornObjectCounter(std::string_view /*text*/, const vorn::ObjectPtr& /*document*/) {}

void VornObjectCounter::addObject(const Variant& v)
{
    if (Variant* count = elements_.find(v)) {
        // Widened so that a count at the 32-bit limit cannot overflow here.
        *count = Variant(static_cast<std::int64_t>(count->toInt32()) + 1);
        return;
    }
    elements_.setValue(v, Variant(std::int64_t{1}));
}

void VornObjectCounter::removeObject(const Variant& v)
{
    Variant* count = elements_.find(v);
    if (!count) return;
    const std::int64_t next = static_cast<std::int64_t>(count->toInt32()) - 1;
    if (next <= 0)
        elements_.remove(v);
    else
        *count = Variant(next);
}

std::int32_t VornObjectCounter::objectCount(const Variant& v) const
{
    const Variant* count = elements_.find(v);
    return count ? count->toInt32() : 0;
}

std::string VornObjectCounter::toString() const
{
    std::string out;
    bool first = true;
    elements_.forEach([&](const Variant& key, const Variant& count) {
        if (!first) out += ';';
        first = false;
        out += key.toString();
        out += ',';
        out += count.toString();
    });
    return out;
}

Variant VornObjectCounter::cloneObject(bool /*deep*/)
{
    auto copy = std::make_shared<VornObjectCounter>();
    elements_.forEach([&](const Variant& key, const Variant& count) { copy->elements_.setValue(key, count); });
    return Variant(copy);
}

}  // namespace VornAppCore
