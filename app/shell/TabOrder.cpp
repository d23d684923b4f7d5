/*
 * Copies the view-tab records into plain rows and writes an edited list back, so a caller can
 * reorder and hide tabs in memory. Saving goes by a row's place in the list.
 */
#include "shell/TabOrder.h"

#include "TermwiseData.h"
#include "WriteScope.h"

TabOrderRows LoadTabOrder() {
    TabOrderRows rows;
    CViewTabTable tabs;
    if (!tabs.Open(CViewTabTable::kPropTabOrder)) return rows;
    for (BOOL more = tabs.MoveFirst(); more; more = tabs.MoveNext())
        rows.push_back({tabs.GetRecordID(), tabs.GetTabText(), tabs.GetIsVisible()});
    tabs.Close();
    return rows;
}

BOOL SaveTabOrder(const TabOrderRows& rows) {
    CWriteScope scope;
    CViewTabTable tabs;
    if (!tabs.Open()) return FALSE;
    std::int16_t order = 0;
    for (const TabOrderRow& row : rows) {
        if (tabs.MoveToRecord(row.recordID)) {
            tabs.SetIsVisible(row.visible);
            tabs.SetTabOrder(order);
            if (!tabs.UpdateRecord()) {
                // Undoes the rows this loop has already updated, so no half-saved order stays
                // behind.
                scope.Abandon();
                return FALSE;
            }
        }
        ++order;
    }
    tabs.Close();
    return scope.Commit() ? TRUE : FALSE;
}
