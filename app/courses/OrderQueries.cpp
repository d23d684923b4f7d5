/*
 * Reads the stored order of a semester's courses and of a course's textbooks. Both queries open an
 * order table on the owner's property, seek that owner, collect identifier and position pairs, and
 * close the table before sorting them in memory. The sort is stable, so the table's order decides
 * between equal positions.
 */
#include "courses/OrderQueries.h"

#include <utility>

#include "common/AppState.h"
#include "TermwiseData.h"

void SortByPosition(IdPositionList& list) {
    // A stable bubble sort on purpose: equal positions must keep the table's order, and the lists are
    // short (a semester's courses, a course's textbooks or types).
    for (std::size_t pass = 1; pass < list.size(); ++pass) {
        bool swapped = false;
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            if (list[i + 1].position < list[i].position) {
                std::swap(list[i], list[i + 1]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
}

void GetSemesterCourses(IdPositionList& pairs, DWORD semesterID) {
    if (semesterID == kAllBits) semesterID = g_appState->GetCurrentSemesterID();

    CCourseOrderTable order;
    if (!order.Open(CCourseOrderTable::kPropSemesterID)) return;
    CCeDBProp seek(CCourseOrderTable::kPropSemesterID, CCeDBProp::Type_ULong);
    seek.SetULong(semesterID);
    order.SetSeekValue(&seek, CDataTable::SeekEqual);

    IdPositionList found;
    for (BOOL more = order.MoveFirst(); more; more = order.MoveNext())
        found.push_back({order.GetCourseID(), order.GetCoursePosition()});
    order.Close();

    // Sorted apart from `pairs`, so entries the caller already had keep their places in front.
    SortByPosition(found);
    pairs.insert(pairs.end(), found.begin(), found.end());
}

IdPositionList GetCourseTextbooks(DWORD courseID) {
    IdPositionList found;
    CTextbookOrderTable order;
    if (!order.Open(CTextbookOrderTable::kPropCourseID)) return found;
    CCeDBProp seek(CTextbookOrderTable::kPropCourseID, CCeDBProp::Type_ULong);
    seek.SetULong(courseID);
    order.SetSeekValue(&seek, CDataTable::SeekEqual);

    for (BOOL more = order.MoveFirst(); more; more = order.MoveNext())
        found.push_back({order.GetTextbookID(), order.GetTextbookPosition()});
    order.Close();

    SortByPosition(found);
    return found;
}
