// pugixml on warm memory, for the floors that set Vorn's XML readers beside the library
// they are built on.
#pragma once

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace vorn_bench {

// The memory pugixml parses into, kept from one parse to the next: the file's text is
// read into the same buffer and pugixml's pages come from one block touched before the
// first parse, so that its parse is measured on warm memory. Left to the heap, its
// pages went back to the system after each parse and were faulted in again at the
// next, which on some machines took ten times the parse.
struct WarmMemory {
    static constexpr std::size_t size = std::size_t(64) << 20;
    std::unique_ptr<char[]> block = std::make_unique<char[]>(size);
    std::size_t used = 0;
    std::size_t peak = 0;

    static WarmMemory& held()
    {
        static WarmMemory memory;
        return memory;
    }
    static void* allocate(std::size_t bytes)
    {
        WarmMemory& m = held();
        bytes = (bytes + 15) & ~std::size_t(15);
        if (m.used + bytes > size) return nullptr;
        void* p = m.block.get() + m.used;
        m.used += bytes;
        m.peak = std::max(m.peak, m.used);
        return p;
    }
    static void deallocate(void*) {}
};

// pugixml given its warm memory while it parses, its own allocation functions after.
struct PugixmlOnWarmMemory {
    pugi::allocation_function allocate = pugi::get_memory_allocation_function();
    pugi::deallocation_function deallocate = pugi::get_memory_deallocation_function();
    PugixmlOnWarmMemory() { pugi::set_memory_management_functions(WarmMemory::allocate, WarmMemory::deallocate); }
    ~PugixmlOnWarmMemory() { pugi::set_memory_management_functions(allocate, deallocate); }
};

}  // namespace vorn_bench
