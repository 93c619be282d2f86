#include "foundation/vorn_object_counter.h"

#include <algorithm>
#include <limits>

namespace VornAppCore {

namespace {

// A count as a 32-bit integer: one out of that range (a bag at its limit, a damaged
// store) is held at the nearest end rather than wrapped round to the other sign.
std::int64_t countOf(const Variant& count)
{
    return std::clamp<std::int64_t>(count.toInt64(), std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max());
}

}  // namespace

VornObjectCounter::VornObjectCounter(std::string_view /*text*/, const vorn::ObjectPtr& /*document*/) {}

void VornObjectCounter::addObject(const Variant& v)
{
    if (Variant* count = elements_.find(v)) {
        // A count at the 32-bit limit stays there.
        *count = Variant(std::min<std::int64_t>(countOf(*count) + 1, std::numeric_limits<std::int32_t>::max()));
        return;
    }
    elements_.setValue(v, Variant(std::int64_t{1}));
}

void VornObjectCounter::removeObject(const Variant& v)
{
    Variant* count = elements_.find(v);
    if (!count) return;
    const std::int64_t next = countOf(*count) - 1;
    if (next <= 0)
        elements_.remove(v);
    else
        *count = Variant(next);
}

std::int32_t VornObjectCounter::objectCount(const Variant& v) const
{
    const Variant* count = elements_.find(v);
    return count ? static_cast<std::int32_t>(countOf(*count)) : 0;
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
