#include "foundation/uuid_v4.h"

#include <uuid/uuid.h>

#include <algorithm>

namespace UUID_V4 {

std::string getNewUUIDString_V4()
{
    uuid_t id{};
    uuid_generate_random(id);
    char text[37]{};
    // Lower case always, whatever the library's default, so ids look alike
    // across machines.
    uuid_unparse_lower(id, text);
    std::string result(text, 36);
    std::replace(result.begin(), result.end(), '-', '_');
    return result;
}

}  // namespace UUID_V4
