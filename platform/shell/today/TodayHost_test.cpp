// The Today host with the real Today item library, in this process.
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

#include "ControlId.h"
#include "DateTime.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "TodayHost.h"
#include "VolumeTest.h"
#include "WindowMessages.h"
#include "WindowProc.h"
#include "WindowRegistry.h"

namespace termwise_testing {
namespace {

constexpr const char16_t* kItems = u"Software\\Microsoft\\Today\\Items";

// Gives each test a fresh volume with one course and one registered item, "Termwise". The host is
// not created here, so a test can add registrations or coursework before the constructor loads the
// items.
class TodayHostTest : public CreatedVolumeTest, public WithQtApp {
  protected:
    void SetUp() override {
        CreatedVolumeTest::SetUp();
        // Tests of one process share the registry; each starts with no item registered.
        registry::DeleteKey(registry::Hive::kLocalMachine, kItems);
        // Needs the volume that the base SetUp creates; AddDue attaches its coursework to this
        // course.
        m_course = AddTo<CCourseTable>([](CCourseTable& t) { t.SetCourseName(u"Math"); });
        Register(u"Termwise", TERMWISE_TODAY_LIBRARY,
                 {{u"Options", 1}, {u"DaysToShow", 5}, {u"ShowPastDue", 0}});
    }
    void TearDown() override {
        // The host goes first, so that the item's window and library are unloaded before the base
        // class tears down the volume.
        m_host.reset();
        CreatedVolumeTest::TearDown();
    }

    struct Value {
        const char16_t* name;
        std::uint32_t number;
    };
    // An empty library writes no "DLL" value at all, which is how the "No library" case is made. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    static void Register(const char16_t* name, const std::string& library,
                         std::initializer_list<Value> values) {
        registry::Key key;
        ASSERT_TRUE(registry::CreateKey(registry::Hive::kLocalMachine, CString(kItems) + u'\\' + name, &key));
        if (!library.empty()) {
            ASSERT_TRUE(registry::WriteString(key, u"DLL", CString(library)));
        }
        for (const Value& v : values) ASSERT_TRUE(registry::WriteNumber(key, v.name, v.number));
    }
    void AddDue(int count) {
        for (int i = 0; i < count; ++i) {
            AddTo<CCourseworkTable>([&](CCourseworkTable& t) {
                t.SetCourseID(m_course);
                t.SetCourseworkName(u"Work");
                // Half a day past the start of today, so the due date is today whatever time the
                // test runs.
                t.SetDueDate(datetime::DatePart(datetime::Now()) + 0.5);
            });
        }
    }
    // Valid only after m_host exists and has loaded at least one item.
    QWidget* ItemWindow() { return m_host->Item(0).window; }

    DWORD m_course = 0;
    std::unique_ptr<TodayHost> m_host;
};

// The registrations take different ways out. "Off" and "Other type" are skipped without a reason;
// "Gone", "Relative" and "No library" are refused by ReadRegistration; "Not an item" names an
// existing file, so it is LoadItem that refuses it.
TEST_F(TodayHostTest, LoadsTheEnabledCustomItemsThatAreLibraries) {
    Register(u"Off", TERMWISE_TODAY_LIBRARY, {{u"Enabled", 0}});
    Register(u"Other type", TERMWISE_TODAY_LIBRARY, {{u"Type", 1}});
    Register(u"Gone", (m_installFolder / "libNothing.so").string(), {});
    Register(u"Relative", "libTermwiseToday.so", {});
    Register(u"No library", "", {});
    Register(u"Not an item", BuiltFile("libTermwiseRes.so").string(), {});
    // The capture surrounds just the constructor, because that is where loading and its refusals
    // happen.
    testing::internal::CaptureStderr();
    m_host = std::make_unique<TodayHost>();
    const std::string refused = testing::internal::GetCapturedStderr();
    ASSERT_EQ(m_host->ItemCount(), 1);
    EXPECT_EQ(std::u16string(m_host->Item(0).name), u"Termwise");
    for (const char* key : {"Gone", "Relative", "No library", "Not an item"}) {
        EXPECT_NE(refused.find(std::string("\"") + key + "\" not shown"), std::string::npos) << key << "\n"
                                                                                             << refused;
    }
    EXPECT_EQ(refused.find("\"Off\""), std::string::npos);
    EXPECT_EQ(m_host->windowTitle(), QStringLiteral("Today"));
}

TEST_F(TodayHostTest, RefreshesEveryTwoSecondsAndLaysOutOnHeightChange) {
    AddDue(3);
    m_host = std::make_unique<TodayHost>();
    m_host->resize(240, 200);
    m_host->show();
    ASSERT_EQ(m_host->ItemCount(), 1);
    // Three coursework rows make 45, that is 15 each; the fourth row added below must bring the
    // height to 60.
    EXPECT_EQ(ItemWindow()->geometry(), QRect(0, 0, 240, 45));
    AddDue(1);
    // Created after the host, so the refresh pass made by the constructor is not counted.
    QSignalSpy refreshed(m_host.get(), &TodayHost::refreshed);
    // Five seconds leave room for two of the two-second ticks. Nothing in the test calls
    // RefreshItems, so the growth can come only from the timer.
    EXPECT_TRUE(WaitFor([&] { return ItemWindow()->height() == 60; }, 5000));
    EXPECT_GE(refreshed.count(), 1) << "by its own timer";
}

TEST_F(TodayHostTest, AnswersColourAndDrawsTheWatermarkBehindItems) {
    m_host = std::make_unique<TodayHost>();
    m_host->resize(240, 200);
    m_host->show();
    EXPECT_EQ(ui::SendWindowMessage(m_host.get(), today::kTodayMGetColor, today::kTodayColorText),
              static_cast<std::intptr_t>(TodayHost::kTextColor));
    // The item's right end holds no text: there the watermark shows exactly as the host draws it.
    QImage shown = m_host->grab().toImage();
    // The same size as the host with offset 0, so the gradient spans the same distance as in the
    // host's own painting.
    QImage expected(m_host->size(), QImage::Format_RGB32);
    QPainter painter(&expected);
    m_host->DrawWatermark(painter, expected.rect(), QPoint(0, 0));
    painter.end();
    const QPoint inItem(235, 10);
    ASSERT_TRUE(ItemWindow()->geometry().contains(inItem));
    EXPECT_EQ(shown.pixelColor(inItem), expected.pixelColor(inItem));
    // Guards the comparison above: with a single flat colour it would pass even if the item's
    // piece were shifted.
    EXPECT_NE(expected.pixelColor(QPoint(0, 0)), expected.pixelColor(QPoint(239, 199)))
        << "a visible watermark";
}

TEST_F(TodayHostTest, ReloadsOnTheSettingsChangeBroadcast) {
    ui::WindowRegistry registry;
    ASSERT_TRUE(registry.Listen());
    m_host = std::make_unique<TodayHost>(&registry);
    ASSERT_EQ(m_host->ItemCount(), 1);
    // The constructor's own load came before the spy, so a count of 1 below means exactly one
    // reload.
    QSignalSpy loaded(m_host.get(), &TodayHost::itemsLoaded);

    winmsg::BroadcastMessage(winmsg::kWmWinIniChange, 0x1, 0);
    EXPECT_EQ(loaded.count(), 0) << "another setting changed";

    // Removing the key makes the reload visible: the item count must fall from 1 to 0, which
    // keeping the old list could not produce.
    ASSERT_TRUE(registry::DeleteKey(registry::Hive::kLocalMachine, CString(kItems) + u"\\Termwise"));
    EXPECT_EQ(winmsg::BroadcastMessage(winmsg::kWmWinIniChange, today::kReloadItems, 0), 1);
    ASSERT_TRUE(WaitFor([&] { return loaded.count() == 1; }));
    EXPECT_EQ(loaded.at(0).at(0).toInt(), 0);
    EXPECT_EQ(m_host->ItemCount(), 0);
}

TEST_F(TodayHostTest, OptionsDialogThroughTheItemsDialogProcedure) {
    // Order 5 places "Plain" after "Termwise", whose missing order counts as 0, so the indexes
    // below are 1 for the item without options and 0 for the one with them.
    Register(u"Plain", TERMWISE_TODAY_LIBRARY, {{u"Options", 0}, {u"Order", 5}});
    m_host = std::make_unique<TodayHost>();
    ASSERT_EQ(m_host->ItemCount(), 2);
    EXPECT_EQ(m_host->OpenOptions(1), nullptr) << "an item without options";
    // OpenOptions does not wait for the dialog, so the test can fill in its controls while it is
    // open.
    QDialog* dialog = m_host->OpenOptions(0);
    ASSERT_NE(dialog, nullptr);
    auto* days = qobject_cast<QLineEdit*>(ui::FindControl(dialog, 1007));
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->text(), QStringLiteral("5"));
    days->setText(QStringLiteral("9"));
    qobject_cast<QCheckBox*>(ui::FindControl(dialog, 1001))->setChecked(true);
    // Becomes null when the dialog is destroyed. Deletion on close is deferred to the event loop,
    // hence the wait after the click.
    QPointer<QDialog> watch(dialog);
    dialog->findChild<QPushButton*>(QStringLiteral("done"))->click();
    EXPECT_TRUE(WaitFor([&] { return watch.isNull(); })) << "closed and deleted";
    // Reads the settings back from the registry, not from the dialog: 5 must have become 9, and 0
    // must have become 1.
    registry::Key key;
    std::uint32_t value = 0, past = 0;
    ASSERT_TRUE(registry::OpenKey(registry::Hive::kLocalMachine, CString(kItems) + u"\\Termwise", &key));
    EXPECT_TRUE(registry::ReadNumber(key, u"DaysToShow", &value) &&
                registry::ReadNumber(key, u"ShowPastDue", &past));
    EXPECT_EQ(value, 9u);
    EXPECT_EQ(past, 1u);
}

}  // namespace
}  // namespace termwise_testing
