#include "foundation/uuid_v4.h"

#include <gtest/gtest.h>

#include <set>

TEST(UUID_V4, AnswersThirtySixLowerCaseCharactersWithUnderscoresBetweenTheGroups)
{
    std::string id = UUID_V4::getNewUUIDString_V4();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(id[i], '_') << id;
        else
            EXPECT_TRUE((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'a' && id[i] <= 'f')) << id;
    }
    EXPECT_EQ(id.find('-'), std::string::npos);
    // A random (version 4) UUID of the standard variant.
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
}

TEST(UUID_V4, EveryCallAnswersANewIdentifier)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(UUID_V4::getNewUUIDString_V4());
    EXPECT_EQ(seen.size(), 1000u);
}
