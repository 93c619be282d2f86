/*
 * Checks the texts that getNewUUIDString_V4 answers: their layout, their difference over a
 * thousand calls, and their difference between a process and its forked child. The first two tests
 * read characters by position. The last one carries the child's text back through a pipe, since
 * memory is no longer shared after the fork.
 */
#include "foundation/uuid_v4.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace { namespace VORN_UNITY_ID {

TEST(UUID_V4, AnswersThirtySixLowerCaseCharactersWithUnderscoresBetweenTheGroups)
{
    std::string id = UUID_V4::getNewUUIDString_V4();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(id[i], '_') << id;
        } else {
            EXPECT_TRUE((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'a' && id[i] <= 'f')) << id;
        }
    }
    EXPECT_EQ(id.find('-'), std::string::npos);
    // A random (version 4) UUID of the standard variant.
    EXPECT_EQ(id[14], '4') << id;
    // The first character of the fourth group holds the variant in its top two bits, 10, which
    // leaves 8, 9, a and b.
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
}

TEST(UUID_V4, EveryCallAnswersANewIdentifier)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = UUID_V4::getNewUUIDString_V4();
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(UUID_V4, AChildProcessMakesOtherIdentifiersThanItsParent)
{
    // Called before the fork so that whatever state the generator keeps already exists and is
    // copied into the child.
    UUID_V4::getNewUUIDString_V4();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string id = UUID_V4::getNewUUIDString_V4();
        const bool written = ::write(ends[1], id.data(), id.size()) == static_cast<ssize_t>(id.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    std::string fromChild(36, '\0');
    std::size_t got = 0;
    // A read may bring fewer bytes than asked for, so the pieces are added up until 36 have come
    // or the pipe ends.
    for (ssize_t n; got < fromChild.size() && (n = ::read(ends[0], fromChild.data() + got, fromChild.size() - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(got, fromChild.size());
    EXPECT_NE(fromChild, UUID_V4::getNewUUIDString_V4());
}
} }  // namespace
