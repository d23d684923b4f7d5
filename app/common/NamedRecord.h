// A stored record named by one text: a semester, a building, a course in the order dialog, the course,
// textbook and type a coursework can be given. The dialogs' lists and choices hold these in memory.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"

struct NamedRecord {
    // The record's identifier; 0 for a record not stored yet.
    DWORD id = 0;
    CString text;
    friend bool operator==(const NamedRecord&, const NamedRecord&) = default;
};
using NamedRecords = std::vector<NamedRecord>;
