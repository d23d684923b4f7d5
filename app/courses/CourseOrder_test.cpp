/*
 * Checks that the course list follows stored positions within the shown semester, and that saving
 * a rearranged list renumbers those courses and no others. The fixture adds nothing to AppTest;
 * each test builds its own courses with AddCourse.
 */
#include "courses/CourseOrder.h"

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "common/AppState.h"
#include "courses/OrderQueries.h"
#include "testing/AppTest.h"

namespace {

using apptest::AddCourse;

class CourseOrderTest : public AppTest {};

TEST_F(CourseOrderTest, ListsShownSemesterInOrderWithNames) {
    const DWORD b = AddCourse("B", 0, 0, 5);
    const DWORD a = AddCourse("A", 0, 0, 1);
    // Position 0 would put this course first if semester 9 were not left out.
    AddCourse("Old", 0, 9, 0);
    EXPECT_EQ(LoadCourseOrder(), (NamedRecords{{a, CString(u"A")}, {b, CString(u"B")}}));

    g_appState->SetCurrentSemesterID(9);
    ASSERT_EQ(LoadCourseOrder().size(), 1u);
    EXPECT_EQ(LoadCourseOrder()[0].text, CString(u"Old"));
}

TEST_F(CourseOrderTest, CourseOrderRecordWithoutCourseShowsEmptyName) {
    const DWORD course = AddCourse("Gone");
    CCourseTable courses;
    // Only the course goes; its order record stays behind, which is the case under test.
    ASSERT_TRUE(courses.Open() && courses.MoveToRecord(course) && courses.DeleteRecord());
    courses.Close();
    EXPECT_EQ(LoadCourseOrder(), (NamedRecords{{course, CString()}}));
}

TEST_F(CourseOrderTest, SavesPositionsFromZeroForShownSemesterOnly) {
    const DWORD a = AddCourse("A", 0, 0, 3);
    const DWORD b = AddCourse("B", 0, 0, 7);
    const DWORD c = AddCourse("C", 0, 0, 9);
    const DWORD old = AddCourse("Old", 0, 9, 4);
    NamedRecords items = LoadCourseOrder();
    std::swap(items[0], items[2]);  // C, B, A
    ASSERT_TRUE(SaveCourseOrder(items));

    IdPositionList current;
    GetSemesterCourses(current, 0);
    EXPECT_EQ(current, (IdPositionList{{c, 0}, {b, 1}, {a, 2}}));
    // The course of semester 9 was not in the saved list, so it keeps position 4.
    IdPositionList archived;
    GetSemesterCourses(archived, 9);
    EXPECT_EQ(archived, (IdPositionList{{old, 4}}));
}

}  // namespace
