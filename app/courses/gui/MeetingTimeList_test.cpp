// The meeting-time list and editor offscreen: texts in the user's locale, the editor's fields, layout
// and item transfer.
#include "courses/gui/MeetingTimeList.h"

#include <QLocale>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "QtTestApp.h"

namespace {

// Uses the same conversion as the editor's Commit, so the doubles can be compared exactly, without
// a tolerance.
double Time(int hour, int minute) {
    double time = 0.0;
    datetime::TimeFromParts(hour, minute, 0, &time);
    return time;
}

class MeetingTimeWidgets : public ::testing::Test, public termwise_testing::WithQtApp {
  protected:
    // The default locale is shared by the whole process; without this reset the next test would
    // inherit it.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

struct LocaleCase {
    QLocale::Language language;
    QLocale::Territory territory;
};

class MeetingTimeLocale : public MeetingTimeWidgets, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(MeetingTimeLocale, RowsShowTimesInTheUsersLocaleAndTheDaysBelow) {
    const QLocale locale(GetParam().language, GetParam().territory);
    // Has to come before the list is constructed, because the constructor reads the time format
    // from the default locale.
    QLocale::setDefault(locale);
    // The locale's own way of writing these times.
    const QString expected = locale.toString(QTime(13, 5), QLocale::ShortFormat) + QStringLiteral(" - ") +
                             locale.toString(QTime(14, 30), QLocale::ShortFormat);
    QWidget parent;
    CMeetingTimeList list;
    list.Create(0x10000000, QRect(0, 0, 200, 100), &parent, 24);
    // Days 20 is 4 | 16, bits 2 and 4, so Tuesday and Thursday. The second item has no day bit
    // set.
    list.Items() = {{0, 20, Time(13, 5), Time(14, 30)}, {0, 0, Time(9, 0), Time(9, 50)}};
    list.Recompute();
    EXPECT_EQ(list.GetRowTimeText(0).ToUtf8(), expected.toStdString());
    EXPECT_EQ(list.GetRowDaysText(0).ToUtf8(), "TuTh");
    EXPECT_TRUE(list.GetRowDaysText(1).IsEmpty()) << "no days: an empty second line";
    // Index 2 is one past the last of the two rows and must give an empty text, not read beyond
    // the items.
    EXPECT_TRUE(list.GetRowTimeText(2).IsEmpty());
}

// The locales differ in 12 or 24 hour clocks and in where the AM/PM text stands; Korean puts it
// before the time.
INSTANTIATE_TEST_SUITE_P(Cases, MeetingTimeLocale,
                         ::testing::Values(LocaleCase{QLocale::English, QLocale::UnitedStates},
                                           LocaleCase{QLocale::German, QLocale::Germany},
                                           LocaleCase{QLocale::Korean, QLocale::SouthKorea},
                                           LocaleCase{QLocale::English, QLocale::Australia}));

class Owner : public IEditorListener {
  public:
    // Copies the item, since the pointer leads to the editor's own member, which the second half
    // of the test overwrites.
    void OnEditDone(void* item, int) override { done = *static_cast<MeetingTimeItem*>(item); }
    void OnEditCancel(int) override { cancelled = true; }
    MeetingTimeItem done{};
    bool cancelled = false;
};

TEST_F(MeetingTimeWidgets, EditorShowsTheItemAndHandsBackTogglesAsDayBits) {
    QWidget parent;
    parent.resize(240, 300);
    Owner owner;
    CMeetingTimeEditor editor;
    editor.Create(&parent, QRect(), 25);
    editor.SetListener(&owner);
    // SetItem only stores the item; the pickers and toggles take its values in Begin.
    editor.SetItem(NewMeetingTimeItem());
    parent.show();
    editor.Show();
    EXPECT_EQ(editor.GetStartPicker().time(), QTime(10, 0));
    EXPECT_EQ(editor.GetEndPicker().time(), QTime(10, 50));
    for (int day = 0; day < 7; ++day) EXPECT_EQ(editor.GetDayToggle(day).GetPressed(), 0) << day;
    editor.OnOK();
    EXPECT_EQ(owner.done.Days, 0) << "confirmed unchanged: no days";
    EXPECT_EQ(owner.done.RecordID, kAllBits);
    EXPECT_EQ(owner.done.Start, Time(10, 0));

    // Days is 65, that is 1 + 64, so Sunday and Saturday start pressed. The end lies an hour
    // before the start on purpose.
    editor.SetItem({77, 0x7F & 65, Time(8, 0), Time(7, 0)});
    editor.Show();
    EXPECT_EQ(editor.GetDayToggle(0).GetPressed(), 1);
    EXPECT_EQ(editor.GetDayToggle(6).GetPressed(), 1);
    // The clicks release Sunday and press Wednesday: 65 - 1 + 8 = 72, which is the 8 | 64 expected
    // below.
    QTest::mouseClick(&editor.GetDayToggle(0), Qt::LeftButton);
    QTest::mouseClick(&editor.GetDayToggle(3), Qt::LeftButton);
    editor.OnOK();
    EXPECT_EQ(owner.done.Days, 8 | 64);
    EXPECT_EQ(owner.done.RecordID, 77u);
    EXPECT_EQ(owner.done.End, Time(7, 0)) << "an end before the start is accepted";
    // Commit builds the time from hour, minute and second alone, so no date can be added to it.
    EXPECT_LT(owner.done.Start, 1.0) << "times stay on the zero date";
}

TEST_F(MeetingTimeWidgets, EditorLaysOutPickersAndTogglesByItsWidth) {
    QWidget parent;
    parent.resize(210, 300);
    CMeetingTimeEditor editor;
    editor.Create(&parent, QRect(), 21);
    editor.SetItem(NewMeetingTimeItem());
    // An x of 5 in a parent 210 wide leaves 5 pixels on both sides, hence the width of 200 that
    // the geometry below is computed from.
    editor.SetPosition(5, 20);
    editor.Show();
    ASSERT_EQ(editor.width(), 200);
    // Half of 200 is 100, where the pickers start; 200 - 100 - 5 = 95 is their width.
    EXPECT_EQ(editor.GetStartPicker().geometry(), QRect(100, 5, 95, 20));
    EXPECT_EQ(editor.GetEndPicker().geometry(), QRect(100, 30, 95, 20));
    EXPECT_EQ(editor.GetDayToggle(0).geometry(), QRect(40, 55, 20, 20));
    // Saturday starts at 40 + 20 * 6 = 160.
    EXPECT_EQ(editor.GetDayToggle(6).geometry(), QRect(160, 55, 20, 20));
    EXPECT_EQ(editor.GetDayToggle(3).GetText().ToUtf8(), "W");
}

}  // namespace
