/*
 * Checks the stable sort by itself, then both order queries against records stored through the
 * AppTest fixture. Equal positions are used on purpose, since they show whether the table's order
 * survives the sort.
 */
#include "courses/OrderQueries.h"

#include <gtest/gtest.h>

#include "testing/AppTest.h"
#include "TermwiseLogic.h"
#include "TermwiseData.h"

namespace {

using apptest::AddCourse;

TEST(SortByPositionTest, StableAscending) {
    // Positions 3, 1, 3, 0, 1: identifiers 2 and 5 share position 1, and 1 and 3 share position 3,
    // so each pair must come out in the order it went in.
    IdPositionList list = {{1, 3}, {2, 1}, {3, 3}, {4, 0}, {5, 1}};
    SortByPosition(list);
    EXPECT_EQ(list, (IdPositionList{{4, 0}, {2, 1}, {5, 1}, {1, 3}, {3, 3}}));
    IdPositionList empty;
    SortByPosition(empty);
    EXPECT_TRUE(empty.empty());
}

class OrderQueriesTest : public AppTest {};

TEST_F(OrderQueriesTest, SemesterCoursesInPositionOrder) {
    const DWORD a = AddCourse("A", 0, 0, 2);
    const DWORD b = AddCourse("B", 0, 0, 0);
    const DWORD c = AddCourse("C", 0, 0, 2);
    const DWORD archived = AddCourse("Old", 0, 9, 1);  // positions of other semesters may repeat
    const DWORD d = AddCourse("D", 0, 0, 1);

    // The entry's position 7 is higher than those of the courses added, so it would move to the
    // end if the query sorted the whole list.
    IdPositionList pairs = {{77, 7}};  // appended to
    GetSemesterCourses(pairs, 0);
    EXPECT_EQ(pairs, (IdPositionList{{77, 7}, {b, 0}, {d, 1}, {a, 2}, {c, 2}}));

    IdPositionList old;
    GetSemesterCourses(old, 9);
    EXPECT_EQ(old, (IdPositionList{{archived, 1}}));

    // A semester without order records leaves the list untouched.
    IdPositionList none;
    GetSemesterCourses(none, 4);
    EXPECT_TRUE(none.empty());
}

// The same call gives different courses once g_appState's current semester changes from 0 to 9, so
// kAllBits is resolved at each call.
TEST_F(OrderQueriesTest, AllBitsMeansShownSemester) {
    const DWORD now = AddCourse("Now", 0, 0);
    const DWORD old = AddCourse("Old", 0, 9);
    IdPositionList pairs;
    GetSemesterCourses(pairs, kAllBits);
    EXPECT_EQ(pairs, (IdPositionList{{now, 0}}));

    g_appState->SetCurrentSemesterID(9);
    pairs.clear();
    GetSemesterCourses(pairs, kAllBits);
    EXPECT_EQ(pairs, (IdPositionList{{old, 0}}));
}

TEST_F(OrderQueriesTest, CourseOrderOfDeletedCourseStillListed) {
    const DWORD course = AddCourse("Gone");
    CCourseTable courses;
    ASSERT_TRUE(courses.Open());
    ASSERT_TRUE(courses.MoveToRecord(course));
    ASSERT_TRUE(courses.DeleteRecord());
    IdPositionList pairs;
    GetSemesterCourses(pairs, 0);
    // Deleting the course record leaves its order record, and the query does not look the course
    // up.
    EXPECT_EQ(pairs, (IdPositionList{{course, 0}}));
}

TEST_F(OrderQueriesTest, CourseTextbooksInPositionOrder) {
    // Writes an order record directly, without creating a course or textbook; the query reads the
    // order table alone.
    auto addOrder = [](DWORD course, DWORD textbook, WORD position) {
        CTextbookOrderTable order;
        ASSERT_TRUE(order.Open());
        ASSERT_TRUE(order.NewRecord());
        order.SetCourseID(course);
        order.SetTextbookID(textbook);
        order.SetTextbookPosition(position);
        ASSERT_TRUE(order.UpdateRecord());
    };
    addOrder(5, 100, 1);
    addOrder(5, 101, 0);
    addOrder(6, 200, 0);
    addOrder(5, 102, 1);
    addOrder(5, 103, 0);
    // Textbooks 101 and 103 share position 0, and 100 and 102 share position 1; both pairs keep
    // the order they were added in. Course 6's textbook must not appear.
    EXPECT_EQ(GetCourseTextbooks(5), (IdPositionList{{101, 0}, {103, 0}, {100, 1}, {102, 1}}));
    EXPECT_TRUE(GetCourseTextbooks(7).empty());
}

}  // namespace
