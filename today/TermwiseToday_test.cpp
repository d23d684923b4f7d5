// The Today item through its real exports, loaded from the built library as the Today host loads it.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControlId.h"
#include "DialogTemplate.h"
#include "Registry.h"
#include "TodayFixture.h"

namespace termwise_testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The fixture deletes this key before each test, so a test that never calls WriteSettings runs
// without any stored settings.
constexpr const char16_t* kItemKey = u"Software\\Microsoft\\Today\\Items\\Termwise";

// Builds the same form that Painted() returns. An empty heading gives " | text", which is how a
// row without a heading of its own comes back.
std::string Row(const std::string& heading, const std::string& text) {
    return heading + " | " + text;
}

// Yesterday, today and tomorrow, each with one uncompleted piece of coursework.
class TodayWindowTest : public TodayTest {
  protected:
    // Due dates are offsets in days from midnight today, with the fraction as the time: -1 + 0.5
    // is noon yesterday, 0.25 is 06:00 today and 1 + 0.75 is 18:00 tomorrow. The fourth piece, two
    // days ahead, shows whether a window reaches further than it was asked to.
    void AddThreeDays() {
        DWORD math = AddCourse(u"Math");
        AddCoursework(math, u"Yesterday", -1 + 0.5);
        AddCoursework(math, u"Today", 0.25);
        AddCoursework(math, u"Tomorrow", 1 + 0.75);
        AddCoursework(math, u"Later", 2 + 0.1);
    }
};

struct WindowCase {
    // In both numbers -1 means that the value is left out of the registry, because WriteSettings
    // writes only values of zero or more. The key itself is still created.
    long long showPastDue;
    long long daysToShow;
    std::vector<const char*> listed;  // coursework names in order
};

class TodayWindowCases : public TodayWindowTest, public ::testing::WithParamInterface<WindowCase> {};

// Compares names and their order only; the day headings are left to the tests below. The settings
// are stored before the item is loaded, and Query must run before Painted so that the item has its
// rows and the window its height.
TEST_P(TodayWindowCases, ListsTheDaysAskedFor) {
    const WindowCase& c = GetParam();
    AddThreeDays();
    WriteSettings(c.showPastDue, c.daysToShow);
    ASSERT_TRUE(LoadItem());
    Query();
    std::vector<std::string> names;
    // The separator is three characters long, so "May 4: | Today - Math" is cut to "Today - Math".
    // With an empty heading the separator is found at 0 and the cut works the same way.
    for (const std::string& line : Painted()) names.push_back(line.substr(line.find(" | ") + 3));
    std::vector<std::string> expected;
    for (const char* name : c.listed) expected.push_back(std::string(name) + " - Math");
    EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TodayWindowCases,
    ::testing::Values(WindowCase{0, 0, {"Today"}},               // only today
                      WindowCase{1, 0, {"Yesterday", "Today"}},  // and what is past due
                      WindowCase{0, 1, {"Today", "Tomorrow"}},   // one day ahead
                      WindowCase{1, 2, {"Yesterday", "Today", "Tomorrow", "Later"}},
                      WindowCase{-1, -1, {"Yesterday", "Today", "Tomorrow"}},  // values missing: 1 and 1
                      WindowCase{0, -1, {"Today", "Tomorrow"}},                // days missing: 1
                      WindowCase{-1, 0, {"Yesterday", "Today"}}));             // past due missing: 1

// Without the key the list is the same as with a key that holds neither value: past due shown and
// one day ahead. The first query answers 1 because the list goes from no rows to three.
TEST_F(TodayWindowTest, MissingKeyUsesTheDefaults) {
    AddThreeDays();
    ASSERT_FALSE(registry::KeyExists(registry::Hive::kLocalMachine, kItemKey));
    ASSERT_TRUE(LoadItem());
    EXPECT_EQ(Query(), 1);
    EXPECT_THAT(Painted(), ElementsAre(Row(Heading(-1), "Yesterday - Math"), Row(Heading(0), "Today - Math"),
                                       Row(Heading(1), "Tomorrow - Math")));
}

// Rows are ordered by due time, not by insertion or course: Quiz at 06:00 comes before Sketch at
// 18:00 although Sketch was added first. Only the first row of a day carries the heading; Essay,
// at noon tomorrow, starts a new one.
TEST_F(TodayWindowTest, DayHeadingIsSharedAndNewOnTheNextDay) {
    DWORD math = AddCourse(u"Math");
    DWORD art = AddCourse(u"Art");
    AddCoursework(art, u"Sketch", 0.75);
    AddCoursework(math, u"Quiz", 0.25);
    AddCoursework(math, u"Essay", 1.5);
    WriteSettings(0, 3);
    ASSERT_TRUE(LoadItem());
    Query();
    EXPECT_THAT(Painted(), ElementsAre(Row(Heading(0), "Quiz - Math"), Row("", "Sketch - Art"),
                                       Row(Heading(1), "Essay - Math")));
}

// Each piece here is due today, inside the window, so one that is not listed was left out for its
// own state and not for its date. A completed value of 100 or more counts as done, while 50 is
// still listed.
TEST_F(TodayWindowTest, DoneNamelessAndOrphanedCourseworkIsNeverListed) {
    DWORD math = AddCourse(u"Math");
    AddCoursework(math, u"Half done", 0.1, 50);
    AddCoursework(math, u"Done", 0.2, 100);
    AddCoursework(math, u"Over done", 0.3, 150);
    AddCoursework(math, u"", 0.4);
    // Uses a course id that belongs to no course added here, so no course name can be found for
    // the row.
    AddCoursework(math + 1000, u"Orphan", 0.5);
    DWORD nameless = AddCourse(u"");
    AddCoursework(nameless, u"Of a nameless course", 0.6);
    WriteSettings(1, 5);
    ASSERT_TRUE(LoadItem());
    Query();
    EXPECT_THAT(Painted(), ElementsAre(Row(Heading(0), "Half done - Math")));
}

// The text is drawn in the normal font at an x below 78, so Painted() reports it in the heading
// column with the "(not bold)" mark and an empty second column.
TEST_F(TodayWindowTest, NoRowsShowsTheTextOverTheWatermark) {
    ASSERT_TRUE(LoadItem());
    Query();
    EXPECT_THAT(Painted(), ElementsAre(Row("No coursework due. (not bold)", "")));
    EXPECT_THAT(PaintedPictures(), ElementsAre(QRect(2, 0, 16, 16))) << "icon 102";
    // Each rendering asks the host for a watermark again, so the test checks for more than none
    // and not for an exact count.
    EXPECT_GT(s_watermarks, 0);
    EXPECT_EQ(s_watermarkWindow, m_window);
}

// The height is 20 for zero and one row, then 15 times the rows: 2 give 30, 3 give 45 and 4 give
// 60. The item is loaded once and queried five times, so each query has to pick up the coursework
// added since the last one.
TEST_F(TodayWindowTest, HeightIsTwentyForNoOrOneRowAndFifteenPerRowAbove) {
    DWORD math = AddCourse(u"Math");
    WriteSettings(0, 10);
    ASSERT_TRUE(LoadItem());
    const DWORD expected[] = {20, 20, 30, 45, 60};
    for (int rows = 0; rows < 5; ++rows) {
        SCOPED_TRACE(rows);
        // The counter doubles as the day offset: each pass adds one row on a later day, and the
        // last, four days ahead, is still inside the window of ten.
        if (rows > 0) AddCoursework(math, u"Work", rows);
        Query();
        EXPECT_EQ(m_item.height, expected[rows]);
    }
}

// The answer to a query tells the host whether to repaint, so it must be 1 after any visible
// change and 0 when the list is the same as at the previous query. Two equal rows are used so that
// the number of rows stays at two throughout.
TEST_F(TodayWindowTest, RefreshFlagOnlyWhenTheRowsChanged) {
    DWORD math = AddCourse(u"Math");
    WriteSettings(0, 3);
    DWORD first = AddCoursework(math, u"Quiz", 0.5);
    AddCoursework(math, u"Quiz", 0.5);
    ASSERT_TRUE(LoadItem());
    EXPECT_EQ(Query(), 1) << "first rows";
    EXPECT_EQ(Query(), 0) << "nothing changed";

    // Same count, and every old row still has an equal new one: still a change.
    CCourseworkTable table;
    // The table stays open across the next queries: a record is visible to the item once
    // UpdateRecord returns, without waiting for Close.
    ASSERT_TRUE(table.Open() && table.MoveToRecord(first));
    table.SetCourseworkName(u"Test");
    ASSERT_TRUE(table.UpdateRecord());
    EXPECT_EQ(Query(), 1) << "a name changed";
    EXPECT_EQ(Query(), 0);

    // Two and a half days ahead is still inside the window of three, so the row is kept and the
    // height stays at 30; only the date differs.
    table.SetDueDate(Today() + 2.5);
    ASSERT_TRUE(table.UpdateRecord());
    EXPECT_EQ(Query(), 1) << "a due date changed";
    EXPECT_EQ(m_item.height, 30u);
    table.Close();

    EXPECT_EQ(Query(), 0);
    // The moved row now sorts last and gets a heading of its own, where before both rows shared
    // one day.
    EXPECT_THAT(Painted(), ElementsAre(Row(Heading(0), "Quiz - Math"), Row(Heading(2), "Test - Math")));
}

// An empty list after a filled one is a change too: without the 1 the host would leave the old
// rows on the screen.
TEST_F(TodayWindowTest, NoRowsAfterRowsAsksForRepaintAtTwenty) {
    DWORD math = AddCourse(u"Math");
    WriteSettings(0, 3);
    AddCoursework(math, u"Quiz", 0.5);
    AddCoursework(math, u"Essay", 0.6);
    ASSERT_TRUE(LoadItem());
    Query();
    EXPECT_EQ(m_item.height, 30u);
    CCourseworkTable table;
    ASSERT_TRUE(table.Open());
    // Each pass goes back to the first record that is left, so the loop never steps on from a
    // deleted record and ends when the table is empty.
    for (BOOL more = table.MoveFirst(); more; more = table.MoveFirst()) ASSERT_TRUE(table.DeleteRecord());
    table.Close();
    EXPECT_EQ(Query(), 1);
    EXPECT_EQ(m_item.height, 20u);
}

// LoadItem also fails when the library cannot be loaded, so the library handle is checked to show
// that it was the window that was refused. A null item gets no window either.
TEST_F(TodayTest, DisabledItemGetsNoWindow) {
    m_item.enabled = FALSE;
    EXPECT_FALSE(LoadItem());
    EXPECT_NE(m_library, nullptr);
    EXPECT_EQ(m_initialize(nullptr, m_host.get()), nullptr);
}

TEST_F(TodayTest, TapStartsTheInstalledProgram) {
    const std::filesystem::path marker = m_installFolder / "started.txt";
    const std::filesystem::path program = m_installFolder / "Termwise";
    // A small shell script takes the program's place and writes the number of its arguments to the
    // marker file.
    std::ofstream(program) << "#!/bin/sh\necho \"$#\" > '" << marker.string() << "'\n";
    // The script needs its execute permission, or the process could not be started.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_TRUE(LoadItem());
    Query();
    m_host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(40, 5));
    // The shell creates the file before echo writes to it, so the test waits for content too;
    // existence alone could let it read an empty file.
    EXPECT_TRUE(
        WaitFor([&] { return std::filesystem::exists(marker) && std::filesystem::file_size(marker) > 0; }));
    std::ifstream in(marker);
    std::string arguments;
    in >> arguments;
    EXPECT_EQ(arguments, "0") << "no command line";
}

// The options dialog as the host shows it: made from the library's template 500 and driven by its
// dialog procedure.
class TodayOptionsTest : public TodayTest {
  protected:
    void TearDown() override {
        m_dialog.reset();  // before the library whose procedure drives it
        TodayTest::TearDown();
    }
    // Loads the library on the first call only, so one test can make several dialogs in turn, each
    // replacing the one before. Returns null when the item does not load or the template is not
    // found.
    QDialog* MakeDialog() {
        if (!m_library && !LoadItem()) return nullptr;
        const ui::DialogTemplate* dialogTemplate = ui::FindDialogTemplate(m_library, today::kOptionsDialogId);
        if (!dialogTemplate) return nullptr;
        m_dialog.reset(ui::CreateDialogFromTemplate(*dialogTemplate, m_dlgProc,
                                                    reinterpret_cast<std::intptr_t>(&m_item), nullptr));
        return m_dialog.get();
    }
    // Null when the control is missing or is not a T. The dialog must have been made first.
    template <typename T>
    T* Control(int id) {
        return qobject_cast<T*>(ui::FindControl(m_dialog.get(), id));
    }
    // Reads the registry directly and not through the item, so a test sees what was really stored.
    // False when the key cannot be opened or the number cannot be read.
    static bool ReadValue(const char16_t* name, std::uint32_t* value) {
        registry::Key key;
        return registry::OpenKey(registry::Hive::kLocalMachine, kItemKey, &key) &&
               registry::ReadNumber(key, name, value);
    }
    std::unique_ptr<QDialog> m_dialog;
};

// 0 and 7 both differ from the defaults of 1 and 1, so the controls can show them only if the
// dialog has read the key.
TEST_F(TodayOptionsTest, ShowsTheSettingsAndTheLibraryTexts) {
    WriteSettings(0, 7);
    ASSERT_NE(MakeDialog(), nullptr);
    EXPECT_EQ(Control<QCheckBox>(1001)->text(), QStringLiteral("Show past due coursework"));
    EXPECT_FALSE(Control<QCheckBox>(1001)->isChecked());
    EXPECT_EQ(Control<QLabel>(1009)->text(), QStringLiteral("Days to show:"));
    EXPECT_EQ(Control<QLineEdit>(1007)->text(), QStringLiteral("7"));
    ASSERT_NE(ui::FindControl(m_dialog.get(), 1008), nullptr);
}

// The number is taken from the leading digits: "3 days" gives 3, while an empty text and "x5" give
// 0. Of eleven digits the first nine are kept, so 12345678901 is stored as 123456789.
TEST_F(TodayOptionsTest, OkWritesBothValues) {
    struct Case {
        const char* typed;
        bool checked;
        std::uint32_t days;
    };
    const Case cases[] = {{"12", true, 12},
                          {"3 days", false, 3},
                          {"", true, 0},
                          {"x5", false, 0},
                          {"12345678901", true, 123456789}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both values start at 1 in each round, so what an earlier round stored cannot pass for
        // the result of this one.
        WriteSettings(1, 1);
        ASSERT_NE(MakeDialog(), nullptr);
        m_dialog->show();
        Control<QLineEdit>(1007)->clear();
        QTest::keyClicks(Control<QLineEdit>(1007), QString::fromUtf8(c.typed));
        Control<QCheckBox>(1001)->setChecked(c.checked);
        QTest::mouseClick(m_dialog->findChild<QPushButton*>(QStringLiteral("done")), Qt::LeftButton);
        EXPECT_EQ(m_dialog->result(), ui::kIdOk);
        EXPECT_FALSE(m_dialog->isVisible());
        // 99 is expected in no case, so a value that was not read cannot match by chance.
        std::uint32_t days = 99, past = 99;
        EXPECT_TRUE(ReadValue(u"DaysToShow", &days) && ReadValue(u"ShowPastDue", &past));
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(past, c.checked ? 1u : 0u);
        m_dialog.reset();
    }
}

// Starting from 4, two steps up and one down end at 5. The result is read from the edit control,
// so the spin control must write its steps there.
TEST_F(TodayOptionsTest, SpinStepsTheDays) {
    WriteSettings(1, 4);
    ASSERT_NE(MakeDialog(), nullptr);
    QWidget* spin = ui::FindControl(m_dialog.get(), 1008);
    QTest::mouseClick(spin->findChild<QWidget*>(QStringLiteral("up")), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<QWidget*>(QStringLiteral("up")), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<QWidget*>(QStringLiteral("down")), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(1007)->text(), QStringLiteral("5"));
}

// Escape closes the dialog as Cancel does. The edit control already holds 9 by then, but the
// stored value stays at 4.
TEST_F(TodayOptionsTest, CancelWritesNothing) {
    WriteSettings(1, 4);
    ASSERT_NE(MakeDialog(), nullptr);
    m_dialog->show();
    Control<QLineEdit>(1007)->setText(QStringLiteral("9"));
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(m_dialog->result(), ui::kIdCancel);
    std::uint32_t days = 0;
    EXPECT_TRUE(ReadValue(u"DaysToShow", &days));
    EXPECT_EQ(days, 4u);
}

// Without the key the dialog does not show the defaults that the list uses: the box stays
// unchecked and the edit control empty. OK still closes the dialog, but does not create the key.
TEST_F(TodayOptionsTest, MissingKeyKeepsTheTemplateAndOkWritesNothing) {
    ASSERT_NE(MakeDialog(), nullptr);
    EXPECT_FALSE(Control<QCheckBox>(1001)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(1007)->text(), QString());
    Control<QLineEdit>(1007)->setText(QStringLiteral("3"));
    m_dialog->accept();
    EXPECT_EQ(m_dialog->result(), ui::kIdOk);
    EXPECT_FALSE(registry::KeyExists(registry::Hive::kLocalMachine, kItemKey));
}

}  // namespace
}  // namespace termwise_testing
