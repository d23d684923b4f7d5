// The home screen's optional tabs: which are shown and in which order. The fixed first tab has no
// record and is not among them.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"

struct TabOrderRow {
    DWORD recordID = 0;  // the view-tab record
    CString text;
    BOOL visible = FALSE;
};
using TabOrderRows = std::vector<TabOrderRow>;

// Every view-tab record in its stored tab order; empty when the table cannot be opened.
TabOrderRows LoadTabOrder();

// Stores row i's visibility and i as its tab order, as one write. Rows whose record is gone are
// skipped. FALSE, with nothing written, when the table cannot be opened or a record cannot be written.
BOOL SaveTabOrder(const TabOrderRows& rows);
