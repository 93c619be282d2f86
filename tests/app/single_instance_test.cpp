/*
 * Tests how a Vorn started second passes its package paths to the one already running, through a
 * Unix socket named by a path in a temporary folder. The first SingleInstance on a name listens
 * and later receives the paths in its receiver; handOver is the sending side and reports whether
 * somebody took them. Delivery needs the event loop of the listening thread, so the test sends
 * from a second thread while waitFor keeps events running.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "app/single_instance.h"
#include "app_fixture.h"

namespace { namespace VORN_UNITY_ID {

namespace {

// Runs the event loop until done says so, for at most ten seconds.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asking once more counts a condition that came true during the last round of events.
    return done();
}

}  // namespace

TEST(SingleInstance, ASecondVornHandsItsPackagesToTheFirstAndTheFirstGetsThemWhole)
{
    QTemporaryDir folder;
    const QString name = QDir(folder.path()).filePath("vorn");
    vorn::SingleInstance first(name);
    ASSERT_TRUE(first.listening());
    vorn::SingleInstance second(name);
    EXPECT_FALSE(second.listening());

    using Packages = std::vector<std::filesystem::path>;
    std::vector<Packages> received;
    first.setReceiver([&](const Packages& packages) { received.push_back(packages); });
    // A name need not be UTF-8: bytes that are not are handed on as they are.
    const Packages packages{"/work/A Project.vornproject", "/work/100%\nodd.vornproject", "/w/\u00e9.vornproject",
                            "/w/Latin-1 \xe9t\xe9.vornproject", "/w/\xff\xfe.vornproject"};
    // The second round hands over an empty list, which must still reach the receiver as a call of
    // its own.
    for (const Packages& handed : {packages, Packages{}}) {
        // Both flags are written by the sending thread and read here. The finished flag is set
        // last, so taken already holds the result once it is true.
        std::atomic<bool> taken{false}, finished{false};
        std::thread hand([&] {
            taken = vorn::SingleInstance::handOver(name, handed);
            finished = true;
        });
        EXPECT_TRUE(waitFor([&] { return finished.load(); }));
        // The thread refers to variables of this loop round, so it has to end before they do.
        hand.join();
        EXPECT_TRUE(taken);
    }
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], packages);
    EXPECT_TRUE(received[1].empty());
}

TEST(SingleInstance, NobodyListeningTakesNoPackagesAndASocketLeftBehindIsTakenOver)
{
    QTemporaryDir folder;
    const QString name = QDir(folder.path()).filePath("vorn");
    // Here not even a socket file exists under the name.
    EXPECT_FALSE(vorn::SingleInstance::handOver(name, {std::filesystem::path("/work/A.vornproject")}));

    // A socket file whose Vorn ended without removing it.
    const QByteArray path = QFile::encodeName(name);
    // Zeroing the address leaves the copied path terminated.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding creates the socket file, and closing the descriptor does not remove it. Nobody ever
    // listens on it, so connecting is refused.
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(left);
    ASSERT_TRUE(QFile::exists(name));
    EXPECT_FALSE(vorn::SingleInstance::handOver(name, {std::filesystem::path("/work/A.vornproject")}));

    {
        // The stale file must not keep a new instance from listening, although a plain bind to an
        // existing path fails.
        vorn::SingleInstance taking(name);
        EXPECT_TRUE(taking.listening());
    }
    // A Vorn that ends removes its socket.
    EXPECT_FALSE(QFile::exists(name));
}

TEST(SingleInstance, ThePackagesOfACommandLineAreItsArgumentsByteForByteMadeAbsolute)
{
    const std::filesystem::path here = std::filesystem::current_path();
    // Of the seven entries four remain: the program name, the option and the empty argument are
    // dropped. The trailing slash of "Sub/P.vornproject/" goes, and "./a/../Q.vornproject" is
    // reduced to Q.vornproject in the current folder.
    const char* const argv[] = {"vorn",          "Caf\xe9.vornproject", "--option", "/w/\xff\xfe.vornproject",
                                "Sub/P.vornproject/", "./a/../Q.vornproject", ""};
    const std::vector<std::filesystem::path> expected{here / "Caf\xe9.vornproject", "/w/\xff\xfe.vornproject",
                                                      here / "Sub/P.vornproject", here / "Q.vornproject"};
    EXPECT_EQ(vorn::SingleInstance::packagesFromArguments(7, argv), expected);
}
} }  // namespace
