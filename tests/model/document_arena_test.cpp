// A document makes its elements, attribute records and attribute nodes, its child
// lists and registry, and the texts a read gives it in an arena of its own, which
// ends with the document once nothing made from it remains.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/large_memory.h"
#include "model/attribute.h"
#include "model/data_holder.h"
#include "model/document_arena.h"
#include "model_fakes.h"

namespace { namespace VORN_UNITY_ID {
using namespace vorn_test;

namespace {

TEST(DocumentArena, PiecesAreAlignedApartAndCountedAndABlockHoldsWhatWasExpected)
{
    DocumentArena* arena = DocumentArena::create();
    std::set<std::uintptr_t> starts;
    std::vector<std::pair<void*, std::size_t>> pieces;
    for (std::size_t size : {1, 8, 16, 24, 100, 512, 4000, 70000}) {
        void* p = arena->allocate(size, alignof(std::max_align_t));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
        // Every byte is the piece's own.
        std::memset(p, 0xAB, size);
        EXPECT_TRUE(starts.insert(reinterpret_cast<std::uintptr_t>(p)).second);
        pieces.emplace_back(p, size);
    }
    EXPECT_EQ(arena->liveAllocations(), pieces.size());
    // The bytes in use count each piece as the arena rounds it, to its grain of sixteen.
    EXPECT_EQ(arena->bytesInUse(), 16u + 16 + 16 + 32 + 112 + 512 + 4000 + 70000);
    for (const auto& [p, size] : pieces) arena->deallocate(p, size);
    EXPECT_EQ(arena->liveAllocations(), 0u);
    EXPECT_EQ(arena->bytesInUse(), 0u);

    // Room asked for up front comes as one block: a large document starts in one go.
    const std::size_t before = arena->bytesReserved();
    arena->expect(16 * 1024 * 1024);
    const std::size_t afterExpect = arena->bytesReserved();
    EXPECT_GE(afterExpect - before, 16u * 1024 * 1024);
    void* big = arena->allocate(64, 16);
    for (int i = 0; i < 1000; ++i) arena->deallocate(arena->allocate(4096, 16), 4096);
    EXPECT_EQ(arena->bytesReserved(), afterExpect);
    arena->deallocate(big, 64);
    // Released and empty, the arena ends (the leak checker would see it otherwise).
    arena->release();
}

#if VORN_ADDRESS_CHECKER
#include <sanitizer/asan_interface.h>
constexpr bool kPiecesAreNeverReused = true;
#else
constexpr bool kPiecesAreNeverReused = false;
#endif

// The old room of a list that grew is cut up for what comes next; under the address
// checker no piece is handed out twice, so that a read of a freed one is caught.
TEST(DocumentArena, AFreedLargePieceServesTheNextRequestsOfAnySize)
{
    DocumentArena* arena = DocumentArena::create();
    arena->expect(1024 * 1024);
    char* large = static_cast<char*>(arena->allocate(64 * 1024, 16));
    void* keep = arena->allocate(32, 16);
    arena->deallocate(large, 64 * 1024);
    std::vector<std::pair<void*, std::size_t>> pieces;
    for (std::size_t size : {48, 16, 8000, 512, 40000, 100}) pieces.emplace_back(arena->allocate(size, 16), size);
    for (const auto& [p, size] : pieces) {
        const bool inside = static_cast<char*>(p) >= large && static_cast<char*>(p) + size <= large + 64 * 1024;
        EXPECT_EQ(inside, !kPiecesAreNeverReused) << size;
        std::memset(p, 0xCD, size);
    }
    // The pieces cut from it are apart from one another.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            auto* a = static_cast<char*>(pieces[i].first);
            auto* b = static_cast<char*>(pieces[j].first);
            EXPECT_TRUE(a + pieces[i].second <= b || b + pieces[j].second <= a) << i << " " << j;
        }
    // A request larger than any spare piece takes new room.
    void* larger = arena->allocate(128 * 1024, 16);
    EXPECT_FALSE(static_cast<char*>(larger) >= large && static_cast<char*>(larger) < large + 64 * 1024);
    arena->deallocate(larger, 128 * 1024);
    for (const auto& [p, size] : pieces) arena->deallocate(p, size);
    arena->deallocate(keep, 32);
    EXPECT_EQ(arena->liveAllocations(), 0u);
    arena->release();
}

// Opening a project again, or another one, writes into the memory of the last one
// closed instead of new pages the system must clear first. Under the address checker
// the memory of a closed document is freed instead, and a pointer left into it stays
// caught however the next document is made.
TEST(DocumentArena, TheLargeBlockOfAnArenaThatEndedServesTheNextArena)
{
    // Whatever earlier tests of this process closed is not kept for this one.
    vorn::giveBackKeptLargeMemory();
    constexpr std::size_t kBlock = 6 * 1024 * 1024;
    DocumentArena* first = DocumentArena::create();
    first->expect(kBlock);
    char* p = static_cast<char*>(first->allocate(4096, 16));
    std::memset(p, 0xEE, 4096);
    first->deallocate(p, 4096);
    first->release();

    DocumentArena* next = DocumentArena::create();
    next->expect(kBlock - 1024 * 1024);
    // A larger kept block gives what is asked; the rest of it stays kept.
    EXPECT_EQ(next->bytesReserved(), kBlock);
    char* q = static_cast<char*>(next->allocate(4096, 16));
    EXPECT_EQ(q == p, !kPiecesAreNeverReused);
#if VORN_ADDRESS_CHECKER
    EXPECT_TRUE(__asan_address_is_poisoned(p)) << "a stale pointer into the closed document reads the next one's data";
#endif
    std::memset(q, 0x11, 4096);
    // Another arena at the same time gets a block of its own.
    DocumentArena* beside = DocumentArena::create();
    beside->expect(kBlock - 1024 * 1024);
    char* r = static_cast<char*>(beside->allocate(4096, 16));
    EXPECT_TRUE(r + 4096 <= q || r >= q + kBlock);
    beside->deallocate(r, 4096);
    beside->release();
    next->deallocate(q, 4096);
    next->release();
}

struct DocumentArenaOfADocument : ::testing::Test, ModelFixture {};

TEST_F(DocumentArenaOfADocument, ElementsAttributeRecordsAndNodesAreMadeInItAndGiveItBack)
{
    DocumentArena* arena = doc->arena();
    ASSERT_NE(arena, nullptr);
    // The registry is kept in the arena too, and keeps its room once it has had entries.
    element("E0", "zero", "class");
    doc->elementsByID->remove("E0");
    doc->dirtyAtoms->clear();
    const std::size_t before = arena->liveAllocations();
    {
        auto e = element("E1", "first", "class");
        EXPECT_EQ(e->arena(), arena);
        const std::size_t withElement = arena->liveAllocations();
        EXPECT_GT(withElement, before);
        // Asking for an attribute as an object makes its node in the same arena.
        AttributePtr node = e->attributeByName("name");
        ASSERT_TRUE(node);
        EXPECT_GT(arena->liveAllocations(), withElement);
        EXPECT_EQ(node->value()->data().toString(), "first");
        doc->elementsByID->remove("E1");
        doc->dirtyAtoms->clear();
    }
    EXPECT_EQ(arena->liveAllocations(), before);
    // An element made outside any document uses the heap.
    EXPECT_EQ(std::make_shared<Element>()->arena(), nullptr);
}

TEST(DocumentArenaLifetime, AnElementHeldAfterItsDocumentClosedStaysSoundAndEndsTheArenaLast)
{
    ElementPtr kept;
    {
        auto doc = std::make_shared<Document>();
        doc->projectSaveType = "xml";
        kept = doc->newElementWithCustomID("outlives");
        for (int i = 0; i < 50; ++i) kept->setAttributeValuePrimitive("a" + std::to_string(i), Variant(i));
    }
    // The document is gone and has emptied its elements; the arena stays as long as
    // one of them does, and still serves it. The address checker would catch a read
    // of a freed piece, the leak checker an arena that never ends.
    ASSERT_NE(kept->arena(), nullptr);
    EXPECT_GT(kept->arena()->liveAllocations(), 0u);
    EXPECT_EQ(kept->tag, "outlives");
    EXPECT_TRUE(kept->attributeValueIfAny("a49").isNil());
    for (int i = 0; i < 50; ++i) kept->addStoredAttribute("late" + std::to_string(i), Variant(i));
    const Variant* last = kept->attributeValueInMemory("late49");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->toInt32(), 49);
}

}  // namespace
} }  // namespace
