// The installer hooks, loaded from the built library by path as the package installer loads them, with
// other processes owning the windows they close and the broadcast they send.
#include <QProcess>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Module.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "SetupHooks.h"
#include "TestRoot.h"
#include "WindowMessages.h"

namespace {

using termwise_testing::WaitFor;

// The paths are spelled out again here because Setup.cpp keeps its own in an unnamed namespace. A
// path changed only in the library therefore makes these tests fail.
constexpr const char16_t* kTodayKey = u"SOFTWARE\\Microsoft\\Today\\Items\\Termwise";
constexpr const char16_t* kAppKey = u"Software\\Apps\\Brightmoor Termwise";

// Another process with one window of that title, printing every settings change it gets.
class Child {
  public:
    // The process is started at once, but its window appears some time later, so call WaitReady
    // before relying on it. TodayHost is started without arguments, so the title given for it must
    // be the one its window really has.
    explicit Child(const QString& title, const char* program = "WindowRegistryTestChild") : m_title(title) {
        m_process.setProgram(QString::fromStdString((termwise_testing::BuildDir() / program).string()));
        // One side is a std::string so that the text is compared; two char pointers would compare
        // addresses.
        if (program == std::string("WindowRegistryTestChild")) m_process.setArguments({title});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TERMWISE_REPORT_ITEMS"), QStringLiteral("1"));
        m_process.setProcessEnvironment(environment);
        m_process.start();
    }
    // A child the test did not close, such as the Today window, is killed here, so its window
    // cannot be found by title in the next round or test. The wait is bounded at 5000 ms.
    ~Child() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool WaitReady() {
        return WaitFor(
            [this] { return winmsg::FindWindowByTitle(CString(m_title.toStdString()), 500).has_value(); });
    }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    bool WaitExited() {
        return WaitFor([this] { return !Running(); });
    }
    // True once the child printed that line since the last call.
    bool WaitPrinted(const QString& line) {
        // Output may arrive in pieces, so each try appends to m_output and searches the whole of
        // it. The newline belongs to the match: it keeps "items 1" from matching "items 10" and a
        // half-received line from counting.
        const bool printed = WaitFor([&] {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            return m_output.contains(line + QLatin1Char('\n'));
        });
        // Everything up to and including the matched line is dropped, later lines are kept. With
        // "items 1", "items 0" received, waiting for "items 1" cuts 7 + 1 characters and leaves
        // "items 0" for the next call. After a failed wait nothing is dropped.
        if (printed) m_output = m_output.mid(m_output.indexOf(line + QLatin1Char('\n')) + line.size() + 1);
        return printed;
    }

  private:
    QString m_title;
    QProcess m_process;
    QString m_output;
};

// Loads the library anew for each test and frees it afterwards, so the hooks are reached only
// through the pointers looked up by name.
class SetupTest : public ::testing::Test, public termwise_testing::WithQtApp {
  protected:
    void SetUp() override {
        m_library = module::Load(std::string(TERMWISE_SETUP_LIBRARY));
        ASSERT_NE(m_library, nullptr) << module::LastError();
        // The lookup by plain name works because the hooks are declared extern "C"; the casts take
        // the signatures from SetupHooks.h, which the compiler cannot check against the library. A
        // failed assertion in SetUp skips the test body, so no test calls a null pointer.
        m_installInit = reinterpret_cast<InstallInitFn>(module::Symbol(m_library, "Install_Init"));
        m_installExit = reinterpret_cast<InstallExitFn>(module::Symbol(m_library, "Install_Exit"));
        m_uninstallInit = reinterpret_cast<UninstallInitFn>(module::Symbol(m_library, "Uninstall_Init"));
        m_uninstallExit = reinterpret_cast<UninstallExitFn>(module::Symbol(m_library, "Uninstall_Exit"));
        ASSERT_TRUE(m_installInit && m_installExit && m_uninstallInit && m_uninstallExit);
    }
    void TearDown() override { module::Free(m_library); }

    // The keys an installed package leaves, with a value in each.
    static void WriteInstalledKeys() {
        // The assertions leave only this function when they fail; the calling test goes on.
        registry::Key key;
        ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, kTodayKey, &key));
        ASSERT_TRUE(registry::WriteNumber(key, u"DaysToShow", 3));
        registry::Key sub;
        // The subkey makes the later checks cover deleting a key that is not empty: it has both a
        // value and a child.
        ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, CString(kTodayKey) + u"\\Sub", &sub));
        ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, kAppKey, &key));
        ASSERT_TRUE(registry::WriteNumber(key, u"Instl", 1));
        // No hook names this key of the current user. It is written so that the tests can check
        // that it survives.
        ASSERT_TRUE(registry::CreateKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &key));
        ASSERT_TRUE(registry::WriteString(key, u"InstallPath", u"/somewhere"));
    }
    static bool Exists(registry::Hive hive, const char16_t* path) { return registry::KeyExists(hive, path); }

    module::Handle m_library = nullptr;
    InstallInitFn m_installInit = nullptr;
    InstallExitFn m_installExit = nullptr;
    UninstallInitFn m_uninstallInit = nullptr;
    UninstallExitFn m_uninstallExit = nullptr;
};

// Both init calls do the same: close the program and the help viewer, remove the Today item, tell the
// Today screen.
TEST_F(SetupTest, InitClosesProgramAndHelpRemovesTodayKeyAndBroadcasts) {
    // Each round writes the keys and starts the children again, since the round before deleted the
    // Today key and closed two of the windows.
    for (bool install : {true, false}) {
        SCOPED_TRACE(install ? "Install_Init" : "Uninstall_Init");
        WriteInstalledKeys();
        Child program(QStringLiteral("Termwise"));
        Child help(QStringLiteral("Help"));
        Child today(QStringLiteral("Today"));
        // All three windows must exist before the hook runs: a title that is not found is passed
        // over, so a child that came up late would never be closed.
        ASSERT_TRUE(program.WaitReady() && help.WaitReady() && today.WaitReady());

        int result =
            install ? m_installInit(nullptr, 1, 1, u"/install") : m_uninstallInit(nullptr, u"/install");

        EXPECT_EQ(result, 0);
        EXPECT_TRUE(program.WaitExited());
        EXPECT_TRUE(help.WaitExited());
        EXPECT_TRUE(today.Running()) << "only the two named windows are closed";
        // The line shows both arguments of the broadcast: kTodayReload, 0xF2 = 15 * 16 + 2 = 242,
        // and then 0.
        EXPECT_TRUE(today.WaitPrinted(QStringLiteral("setting 242 0")));
        EXPECT_FALSE(Exists(registry::Hive::kLocalMachine, kTodayKey));
        EXPECT_TRUE(Exists(registry::Hive::kLocalMachine, kAppKey))
            << "the application key stays until the end";
        EXPECT_TRUE(Exists(registry::Hive::kCurrentUser, u"Software\\Termwise"));
    }
}

TEST_F(SetupTest, InstallExitTellsTheTodayScreenAndKeepsKeys) {
    WriteInstalledKeys();
    Child today(QStringLiteral("Today"));
    ASSERT_TRUE(today.WaitReady());

    // The five zeros are the counts of failed directories, files, keys, values and shortcuts.
    EXPECT_EQ(m_installExit(nullptr, u"/install", 0, 0, 0, 0, 0), 0);

    EXPECT_TRUE(today.WaitPrinted(QStringLiteral("setting 242 0")));
    EXPECT_TRUE(Exists(registry::Hive::kLocalMachine, kTodayKey));
    EXPECT_TRUE(Exists(registry::Hive::kLocalMachine, kAppKey));
}

TEST_F(SetupTest, UninstallExitDeletesOnlyTheApplicationKey) {
    WriteInstalledKeys();
    EXPECT_EQ(m_uninstallExit(nullptr), 0);
    EXPECT_FALSE(Exists(registry::Hive::kLocalMachine, kAppKey));
    EXPECT_TRUE(Exists(registry::Hive::kLocalMachine, kTodayKey));
    EXPECT_TRUE(Exists(registry::Hive::kCurrentUser, u"Software\\Termwise"));
}

// The real Today host in another process: the item goes when the init call removes its key, and comes
// back when the installation has registered it again and Install_Exit tells the host.
TEST_F(SetupTest, TodayHostReloadsWithoutThenWithTheItem) {
    registry::Key key;
    ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, kTodayKey, &key));
    ASSERT_TRUE(registry::WriteString(key, u"DLL", CString(TERMWISE_TODAY_LIBRARY)));
    Child host(QStringLiteral("Today"), "TodayHost");
    // This first line has to be consumed here, otherwise the last wait of the test could match it
    // instead of the reload.
    ASSERT_TRUE(host.WaitPrinted(QStringLiteral("items 1")));
    ASSERT_TRUE(host.WaitReady());

    // The hook deletes the key before it broadcasts. In the other order the host could read the
    // key while it was still there and go on reporting one item.
    EXPECT_EQ(m_installInit(nullptr, 1, 1, u"/install"), 0);
    EXPECT_TRUE(host.WaitPrinted(QStringLiteral("items 0")));

    // Takes the part of the installer, which registers the item between the two hooks; without it
    // Install_Exit would make the host reload an empty list.
    ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, kTodayKey, &key));
    ASSERT_TRUE(registry::WriteString(key, u"DLL", CString(TERMWISE_TODAY_LIBRARY)));
    EXPECT_EQ(m_installExit(nullptr, u"/install", 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(host.WaitPrinted(QStringLiteral("items 1")));
    EXPECT_TRUE(host.Running());
}

// Nothing running and the keys already gone: every entry point still finishes with 0, twice over.
TEST_F(SetupTest, RemovingTwiceCompletes) {
    WriteInstalledKeys();
    // Round 0 deletes the keys, round 1 meets none of them, and no window is open in either.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(m_uninstallInit(nullptr, u"/install"), 0);
        EXPECT_EQ(m_uninstallExit(nullptr), 0);
        EXPECT_FALSE(Exists(registry::Hive::kLocalMachine, kTodayKey));
        EXPECT_FALSE(Exists(registry::Hive::kLocalMachine, kAppKey));
    }
    // The install hooks run on the same empty state, here with previouslyInstalled as 0.
    EXPECT_EQ(m_installInit(nullptr, 1, 0, u"/install"), 0);
    EXPECT_EQ(m_installExit(nullptr, u"/install", 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(Exists(registry::Hive::kCurrentUser, u"Software\\Termwise"));
}

}  // namespace
