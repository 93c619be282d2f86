/*
 * Checks the decision to ask for huge pages, the GLIBC_TUNABLES value built for it, and the
 * restart that puts the value into force. glibc reads its tunables when a program starts, so a
 * changed value needs a new exec. The last test therefore forks, and the child executes this same
 * test program with VORN_TEST_RESTART_REPORT set. The static initializer restartProbe then acts
 * before main and leaves a report, which the parent reads after waitpid. The environment is shared
 * by the whole process, so the test that changes it in place puts GLIBC_TUNABLES back at its end.
 */
#include "foundation/large_project_memory.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/foundation/temp_folder.h"

using namespace vorn::large_project_memory;

namespace {

std::optional<std::string> environmentValue(const char* name)
{
    // getenv answers null for an absent variable and an empty string for one set to nothing. The
    // optional keeps the two apart, and its copy stays valid when the environment changes later.
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void setEnvironmentValue(const char* name, const std::optional<std::string>& value)
{
    // An empty optional removes the variable, so a value read with environmentValue can be handed
    // back here to restore exactly what was there.
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

std::string describe(const std::optional<std::string>& value) { return value ? "set:" + *value : "unset"; }

// When this test program is started with VORN_TEST_RESTART_REPORT naming a file, it
// does the program's start-up step before anything else: the first start executes
// the program again, and the second writes what it found into the file and ends.
const bool restartProbe = [] {
    const char* report = std::getenv("VORN_TEST_RESTART_REPORT");
    if (!report) return false;
    // Taken before the restore below, which replaces the variable; afterwards the value this start
    // was given would be lost.
    const std::string tunablesAtStart = describe(environmentValue("GLIBC_TUNABLES"));
    if (!restoreEnvironmentAfterRestart()) {
        // A successful exec does not return, so the line after this one is reached when no restart
        // happened, as with a user's hugetlb=0.
        startAgainWithHugePages();
        std::ofstream(report) << "not started again\n";
        // Ends the process before main, so the probe runs no tests. The temporary stream was
        // closed at the end of its own statement, so the report is already written out.
        std::_Exit(0);
    }
    std::ofstream(report) << "started again\n"
                          << tunablesAtStart << "\n"
                          << describe(environmentValue("GLIBC_TUNABLES")) << "\n"
                          << describe(environmentValue(kSavedTunablesVariable)) << "\n";
    std::_Exit(0);
}();

}  // namespace

TEST(LargeProjectMemory, HugePagesAreOfferedWhenTheKernelSettingAllowsAsking)
{
    const struct {
        const char* setting;
        bool offered;
    } cases[] = {
        {"always [madvise] never\n", true},
        {"[always] madvise never\n", true},
        {"always madvise [never]\n", false},
        {"", false},  // no such file: a kernel without transparent huge pages
    };
    // The kernel puts brackets around the setting in force. The word madvise alone decides
    // nothing: it also stands in the third case, which is refused.
    for (const auto& c : cases) EXPECT_EQ(hugePagesOffered(c.setting), c.offered) << c.setting;
}

TEST(LargeProjectMemory, TunablesAddOursAfterTheUsersAndLeaveAUsersHugePageChoiceAlone)
{
    const std::string ours = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";
    const struct {
        const char* current;
        std::optional<std::string> expected;
    } cases[] = {
        {nullptr, ours},
        {"", ours},
        {"glibc.malloc.check=3", "glibc.malloc.check=3:" + ours},
        {"glibc.malloc.top_pad=4096", "glibc.malloc.top_pad=4096:glibc.malloc.hugetlb=1"},
        // A name that only begins like ours is another tunable.
        {"glibc.malloc.hugetlbx=2", "glibc.malloc.hugetlbx=2:" + ours},
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.check=3:glibc.malloc.hugetlb=2", std::nullopt},
    };
    // The two settings are treated apart: a user's top_pad stays and just our hugetlb is added,
    // while a user's hugetlb, be it 0 or 2, gives no value at all.
    for (const auto& c : cases)
        EXPECT_EQ(tunablesWithHugePages(c.current), c.expected) << (c.current ? c.current : "(unset)");
}

TEST(LargeProjectMemory, TheSecondStartPutsTheCallersTunablesBack)
{
    const auto before = environmentValue("GLIBC_TUNABLES");
    const struct {
        // The first character tells whether the caller had the variable: "0" means it was unset,
        // "1" that the rest is its value. So "1" alone restores a variable set to nothing, not an
        // absent one.
        std::optional<std::string> saved;
        bool restored;
        std::optional<std::string> tunablesAfter;
    } cases[] = {
        {"0", true, std::nullopt},
        {"1glibc.malloc.check=3", true, "glibc.malloc.check=3"},
        {"1", true, ""},
        // Nothing saved: not a second start, nothing changes.
        {std::nullopt, false, "glibc.malloc.hugetlb=1"},
    };
    for (const auto& c : cases) {
        // Both variables are set anew in each round, because the call under test changes them.
        setEnvironmentValue("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1");
        setEnvironmentValue(kSavedTunablesVariable, c.saved);
        EXPECT_EQ(restoreEnvironmentAfterRestart(), c.restored) << describe(c.saved);
        EXPECT_EQ(environmentValue("GLIBC_TUNABLES"), c.tunablesAfter) << describe(c.saved);
        EXPECT_EQ(environmentValue(kSavedTunablesVariable), std::nullopt) << describe(c.saved);
    }
    setEnvironmentValue("GLIBC_TUNABLES", before);
}

TEST(LargeProjectMemory, TheProgramStartsAgainWithHugePagesAndItsChildrenSeeTheEnvironmentItWasGiven)
{
    const bool offered = hugePagesOffered(vorn_test::readFile("/sys/kernel/mm/transparent_hugepage/enabled"));
    vorn_test::TempFolder folder;
    const struct {
        std::optional<std::string> tunables;
        std::string expected;
    } cases[] = {
        {std::nullopt, "started again\nset:glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864\nunset\nunset\n"},
        {"glibc.malloc.check=0",
         "started again\nset:glibc.malloc.check=0:glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864\n"
         "set:glibc.malloc.check=0\nunset\n"},
        {"glibc.malloc.hugetlb=0", "not started again\n"},
    };
    for (const auto& c : cases) {
        const auto report = folder.path / "report.txt";
        // Without this, a probe that wrote nothing could pass on the report of the round before.
        std::filesystem::remove(report);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("VORN_TEST_RESTART_REPORT", report.c_str(), 1);
            setEnvironmentValue("GLIBC_TUNABLES", c.tunables);
            // An inherited saved value would make the probe's first start pass for its second.
            unsetenv(kSavedTunablesVariable);
            execl("/proc/self/exe", "large_project_memory_probe", static_cast<char*>(nullptr));
            // Reached when exec fails. Leaving at once fails the parent's status check and keeps
            // the child from running the remaining tests as a second copy.
            std::_Exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // Where the kernel setting does not allow asking, no case restarts, whatever its tunables.
        const std::string expected = offered ? c.expected : "not started again\n";
        EXPECT_EQ(vorn_test::readFile(report), expected) << describe(c.tunables);
    }
}
