// Two processes on one database: a writer saving coursework in a loop while the Today host, with the
// real Today item, refreshes every 2 seconds. TERMWISE_SOAK_SECONDS sets how long (60 by default).
#include <QProcess>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QtTestApp.h"
#include "Registry.h"
#include "TestRoot.h"
#include "TodayHost.h"
#include "VolumeTest.h"

namespace termwise_testing {
namespace {

int SoakSeconds() {
    const char* text = std::getenv("TERMWISE_SOAK_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 60;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

class TodaySoakTest : public CreatedVolumeTest, public WithQtApp {};

TEST_F(TodaySoakTest, WriterAndHostShareTheDatabase) {
    const DWORD course = AddTo<CCourseTable>([](CCourseTable& t) { t.SetCourseName(u"Soak"); });
    ASSERT_NE(course, 0u);
    // Tests of one process share the registry; only this item is registered.
    registry::DeleteKey(registry::Hive::kLocalMachine, u"Software\\Microsoft\\Today\\Items");
    registry::Key key;
    ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine,
                                    u"Software\\Microsoft\\Today\\Items\\Termwise", &key));
    ASSERT_TRUE(registry::WriteString(key, u"DLL", CString(TERMWISE_TODAY_LIBRARY)));
    ASSERT_TRUE(registry::WriteNumber(key, u"ShowPastDue", 0));
    ASSERT_TRUE(registry::WriteNumber(key, u"DaysToShow", 1));

    auto host = std::make_unique<TodayHost>();
    ASSERT_EQ(host->ItemCount(), 1);
    // Rows are only ever added, so the listed height may never shrink: a walk cut short by a busy
    // database would show as a drop.
    std::vector<DWORD> heights;
    QObject::connect(host.get(), &TodayHost::refreshed, [&] { heights.push_back(host->Item(0).height); });

    QProcess writer;
    writer.setProgram(QString::fromStdString((BuildDir() / "TodaySoakWriter").string()));
    writer.setArguments({QString::number(SoakSeconds()), QString::number(course)});
    writer.start();
    ASSERT_TRUE(writer.waitForStarted(10000));
    EXPECT_TRUE(WaitFor([&] { return writer.state() == QProcess::NotRunning; }, (SoakSeconds() + 60) * 1000));

    const QString output = QString::fromUtf8(writer.readAllStandardOutput());
    ASSERT_EQ(writer.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.startsWith(QStringLiteral("wrote "))) << output.toStdString();
    const int written = output.mid(6).trimmed().toInt();
    EXPECT_GT(written, 0);
    EXPECT_GE(static_cast<int>(heights.size()), SoakSeconds() / 2 - 2) << "the host refreshed every 2 s";
    for (std::size_t i = 1; i < heights.size(); ++i) ASSERT_GE(heights[i], heights[i - 1]) << "refresh " << i;

    std::printf("soak: %d seconds, %d coursework saved, %zu refreshes\n", SoakSeconds(), written,
                heights.size());
    host->RefreshItems();
    EXPECT_EQ(host->Item(0).height, static_cast<DWORD>(15 * written)) << "every saved coursework listed";
    host.reset();
    EXPECT_EQ(Dump<CCourseworkTable>().size(), static_cast<std::size_t>(written));
    EXPECT_EQ(IntegrityCheck(m_databaseFile), "ok");
}

}  // namespace
}  // namespace termwise_testing
