/*
 * Turns the stored order of the shown semester's courses into a list of identifiers and names, and
 * turns a rearranged list back into positions. An item's place in the list is all that carries the
 * order from loading to saving; names are not written back.
 */
#include "courses/CourseOrder.h"

#include "TermwiseData.h"
#include "WriteScope.h"
#include "courses/OrderQueries.h"

NamedRecords LoadCourseOrder() {
    IdPositionList pairs;
    GetSemesterCourses(pairs, kAllBits);
    NamedRecords items;
    for (const IdPosition& pair : pairs)
        items.push_back({pair.id, CCourseTable::GetCourseNameFromID(pair.id)});
    return items;
}

BOOL SaveCourseOrder(const NamedRecords& items) {
    CWriteScope scope;
    CCourseOrderTable order;
    if (!order.Open(CCourseOrderTable::kPropCourseID)) return FALSE;
    CCeDBProp seek(CCourseOrderTable::kPropCourseID, CCeDBProp::Type_ULong);
    WORD position = 0;
    for (const NamedRecord& item : items) {
        seek.SetULong(item.id);
        order.SetSeekValue(&seek, CDataTable::SeekEqual);
        if (order.MoveFirst()) {
            order.SetCoursePosition(position);
            if (!order.UpdateRecord()) {
                scope.Abandon();
                return FALSE;
            }
        }
        // Skipped items use up a position too: in {a, x, b}, where x has no order record, a gets 0
        // and b gets 2.
        ++position;
    }
    order.Close();
    return scope.Commit() ? TRUE : FALSE;
}
