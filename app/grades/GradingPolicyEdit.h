// The grading policy dialog's rules without its widgets: the in-memory copy of a course's coursework
// types, cut-offs and weighting, the type editor's field check, and saving as one write.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"

// One coursework type in memory. CwTypeID: its record, 0 while not stored, kAllBits while the editor
// creates it.
struct CwTypeItem {
    DWORD CwTypeID = 0;
    CString Name;
    double Weight = 0.0;
    WORD Drops = 0;

    friend bool operator==(const CwTypeItem&, const CwTypeItem&) = default;
};

// One grade cut-off in memory: the minimum percentage of grade `Grade` (-1.0: none), the grade's name,
// and the cut-off record it was read from.
struct CutoffItem {
    double MinimumPercent = -1.0;
    CString GradeName;
    DWORD Grade = 0;
    DWORD RecordID = 0;
};

struct GradingPolicyEdit {
    DWORD CourseID = 0;
    std::vector<CwTypeItem> Types;    // display order
    std::vector<DWORD> DeletedTypes;  // stored types removed, in the order they were removed
    std::vector<CutoffItem> Cutoffs;  // ascending grade
    // The chosen CGradingPolicyTable::Weighting; -1 while none is chosen (the stored value stays).
    int Weighting = -1;
};

// The new item the type editor starts from: no name, weight 0, no drops, CwTypeID kAllBits.
CwTypeItem NewCwTypeItem();

// Fills `edit` for course `courseID`: the types that exist in the course's type order, the stored
// weighting (0 without a policy record), and the course's cut-offs sorted by ascending grade (equal
// grades keep the table's order) with their grade names from the institution's scale.
void LoadGradingPolicy(DWORD courseID, GradingPolicyEdit& edit);

// Reads the type editor's drops and weight fields into `item`. An empty weight is 0. Returns 0, or the
// string id of the refusal (kIdsDropsInvalid) when the drops field is empty, negative or beyond 65535;
// `item` is then unchanged.
unsigned ReadCwTypeFields(const CString& dropsText, const CString& weightText, CwTypeItem& item);

// Writes the policy as one write of the store, in this order: the weighting (when one is chosen and
// the course has a policy record); each cut-off record read into an item takes that item's minimum
// (records without an item keep theirs); each removed type with its order record, its coursework
// moving to the course's first remaining stored type in the type table's course order; the types in
// display order with positions 0, 1, ..., a new or vanished type getting new type and order records.
// When no stored type remains for a removed type's coursework, it goes to the first type saved here.
// Does not recompute the course grade. FALSE, with nothing written, when a write fails.
BOOL SaveGradingPolicy(const GradingPolicyEdit& edit);
