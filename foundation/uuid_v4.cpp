#include "foundation/uuid_v4.h"

#include <pthread.h>
#include <sys/random.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>

namespace UUID_V4 {

namespace {

// The kernel's randomness, fetched for many ids at once. libuuid's random generator
// asks the kernel for each id's 16 bytes and then reseeds a second generator from the
// process and user ids and the time, four system calls per id; opening a project or
// inheriting members makes ids by the thousand. The bytes are the same kernel bytes;
// the version and variant bits are set as the library sets them.
struct RandomPool {
    static constexpr std::size_t idsPerFill = 256;
    std::array<unsigned char, idsPerFill * sizeof(uuid_t)> bytes{};
    std::size_t next = bytes.size();  // empty

    bool take(uuid_t id)
    {
        if (next == bytes.size() && !fill()) return false;
        std::memcpy(id, bytes.data() + next, sizeof(uuid_t));
        // What is handed out is never handed out again.
        std::memset(bytes.data() + next, 0, sizeof(uuid_t));
        next += sizeof(uuid_t);
        return true;
    }

    bool fill()
    {
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        next = 0;
        return true;
    }
};

thread_local RandomPool pool;

// A child process must not hand out the ids its parent will.
void forgetPoolInChild() { pool.next = pool.bytes.size(); }

}  // namespace

std::string getNewUUIDString_V4()
{
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, forgetPoolInChild); });

    uuid_t id{};
    if (pool.take(id)) {
        id[6] = static_cast<unsigned char>((id[6] & 0x0F) | 0x40);  // version 4
        id[8] = static_cast<unsigned char>((id[8] & 0x3F) | 0x80);  // RFC 4122 variant
    } else {
        uuid_generate_random(id);
    }
    char text[37]{};
    // Lower case always, whatever the library's default, so ids look alike
    // across machines.
    uuid_unparse_lower(id, text);
    std::string result(text, 36);
    std::replace(result.begin(), result.end(), '-', '_');
    return result;
}

}  // namespace UUID_V4
