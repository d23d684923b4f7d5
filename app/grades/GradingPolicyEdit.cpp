#include "grades/GradingPolicyEdit.h"

#include <limits>
#include <utility>

#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/NumberText.h"
#include "common/ProgramResources.h"
#include "grades/GradeCalculation.h"

namespace {

CCeDBProp ULongSeek(WORD ident, DWORD value) {
    CCeDBProp seek(ident, CCeDBProp::Type_ULong);
    seek.SetULong(value);
    return seek;
}

std::vector<CwTypeItem> LoadTypes(DWORD courseID) {
    std::vector<CwTypeItem> items;
    IdPositionList order;
    GetCwTypesInOrder(courseID, order);
    CCwTypeTable types;
    if (!types.Open()) return items;
    for (const IdPosition& entry : order) {
        if (!types.MoveToRecord(entry.id)) continue;
        items.push_back({entry.id, types.GetCwTypeName(), types.GetWeight(), types.GetDrops()});
    }
    return items;
}

std::vector<CutoffItem> LoadCutoffs(DWORD courseID) {
    std::vector<CutoffItem> items;
    CGradingPolicyGradeTable cutoffs;
    if (!cutoffs.Open(CGradingPolicyGradeTable::kPropCourseID)) return items;
    const CCeDBProp seek = ULongSeek(CGradingPolicyGradeTable::kPropCourseID, courseID);
    cutoffs.SetSeekValue(&seek, CDataTable::SeekEqual);
    for (BOOL more = cutoffs.MoveFirst(); more; more = cutoffs.MoveNext())
        items.push_back({cutoffs.GetMinimumPercent(), CString(), cutoffs.GetGrade(), cutoffs.GetRecordID()});
    cutoffs.Close();
    for (CutoffItem& item : items)
        item.GradeName = CInstitutionTable::GetGradeNameFromGrade(static_cast<WORD>(item.Grade));
    // Bubble passes that swap only when the next grade is smaller: equal grades keep the table's order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (std::size_t i = 0; i + 1 < items.size(); ++i) {
            if (items[i + 1].Grade < items[i].Grade) {
                std::swap(items[i], items[i + 1]);
                swapped = true;
            }
        }
    }
    return items;
}

BOOL SaveWeighting(const GradingPolicyEdit& edit) {
    if (edit.Weighting < 0) return TRUE;
    CGradingPolicyTable policy;
    if (!policy.Open(CGradingPolicyTable::kPropCourseID)) return FALSE;
    const CCeDBProp seek = ULongSeek(CGradingPolicyTable::kPropCourseID, edit.CourseID);
    policy.SetSeekValue(&seek, CDataTable::SeekEqual);
    // A course without a policy record keeps weighting by points.
    if (!policy.MoveFirst()) return TRUE;
    policy.SetWeightType(static_cast<CGradingPolicyTable::Weighting>(edit.Weighting));
    return policy.UpdateRecord();
}

BOOL SaveCutoffs(const GradingPolicyEdit& edit) {
    CGradingPolicyGradeTable cutoffs;
    if (!cutoffs.Open(CGradingPolicyGradeTable::kPropCourseID)) return FALSE;
    const CCeDBProp seek = ULongSeek(CGradingPolicyGradeTable::kPropCourseID, edit.CourseID);
    cutoffs.SetSeekValue(&seek, CDataTable::SeekEqual);
    std::vector<DWORD> records;
    for (BOOL more = cutoffs.MoveFirst(); more; more = cutoffs.MoveNext())
        records.push_back(cutoffs.GetRecordID());
    // Each record takes the value of the item read from it: matching by position would give the
    // records of a scale whose grades have gaps the values of other grades. A record without an item
    // keeps its minimum.
    for (DWORD record : records) {
        for (const CutoffItem& item : edit.Cutoffs) {
            if (item.RecordID != record) continue;
            if (!cutoffs.MoveToRecord(record)) break;
            cutoffs.SetMinimumPercent(item.MinimumPercent);
            if (!cutoffs.UpdateRecord()) return FALSE;
            break;
        }
    }
    return TRUE;
}

BOOL DeleteTypeOrder(DWORD typeID) {
    CCwTypeOrderTable order;
    if (!order.Open(CCwTypeOrderTable::kPropCwTypeID)) return FALSE;
    const CCeDBProp seek = ULongSeek(CCwTypeOrderTable::kPropCwTypeID, typeID);
    order.SetSeekValue(&seek, CDataTable::SeekEqual);
    if (order.MoveFirst()) return order.DeleteRecord();
    return TRUE;
}

// The first type record of the course in the type table's course order; 0 when none is left.
DWORD FirstStoredType(DWORD courseID) {
    CCwTypeTable types;
    if (!types.Open(CCwTypeTable::kPropCourseID)) return 0;
    const CCeDBProp seek = ULongSeek(CCwTypeTable::kPropCourseID, courseID);
    types.SetSeekValue(&seek, CDataTable::SeekEqual);
    return types.MoveFirst() ? types.GetRecordID() : 0;
}

// The coursework of the course whose type is `typeID`.
std::vector<DWORD> CourseworkOfType(DWORD courseID, DWORD typeID) {
    std::vector<DWORD> ids;
    CCourseworkTable coursework;
    if (!coursework.Open(CCourseworkTable::kPropCourseID)) return ids;
    coursework.SetFilter(1, CCourseworkTable::kPropCwTypeID);
    const CCeDBProp seek = ULongSeek(CCourseworkTable::kPropCourseID, courseID);
    coursework.SetSeekValue(&seek, CDataTable::SeekEqual);
    for (BOOL more = coursework.MoveFirst(); more; more = coursework.MoveNext()) {
        if (coursework.GetCwTypeID() == typeID) ids.push_back(coursework.GetRecordID());
    }
    return ids;
}

BOOL MoveCoursework(const std::vector<DWORD>& ids, DWORD typeID) {
    CCourseworkTable coursework;
    if (!coursework.Open()) return FALSE;
    for (DWORD id : ids) {
        if (!coursework.MoveToRecord(id)) continue;
        coursework.SetCwTypeID(typeID);
        if (!coursework.UpdateRecord()) return FALSE;
    }
    return TRUE;
}

// Deletes the removed types; coursework that found no stored type to go to is added to `homeless`.
BOOL DeleteTypes(const GradingPolicyEdit& edit, std::vector<DWORD>& homeless) {
    for (DWORD typeID : edit.DeletedTypes) {
        CCwTypeTable types;
        if (!types.Open() || !types.MoveToRecord(typeID) || !types.DeleteRecord()) continue;
        types.Close();
        if (!DeleteTypeOrder(typeID)) return FALSE;
        const std::vector<DWORD> coursework = CourseworkOfType(edit.CourseID, typeID);
        if (const DWORD target = FirstStoredType(edit.CourseID)) {
            if (!MoveCoursework(coursework, target)) return FALSE;
        } else {
            homeless.insert(homeless.end(), coursework.begin(), coursework.end());
        }
    }
    return TRUE;
}

// Writes the types in display order; returns the first type written (0 when none), or kAllBits when a
// write failed.
DWORD SaveTypes(const GradingPolicyEdit& edit) {
    CCwTypeTable types;
    CCwTypeOrderTable order;
    if (!types.Open() || !order.Open(CCwTypeOrderTable::kPropCwTypeID)) return kAllBits;
    DWORD first = 0;
    for (std::size_t i = 0; i < edit.Types.size(); ++i) {
        const CwTypeItem& item = edit.Types[i];
        // A type that vanished meanwhile, or one without an order record, gets a new record rather than
        // being written over whatever the cursor stands on.
        const bool stored =
            item.CwTypeID != 0 && item.CwTypeID != kAllBits && types.MoveToRecord(item.CwTypeID);
        if (!stored) {
            if (!types.NewRecord()) return kAllBits;
            types.SetCourseID(edit.CourseID);
        }
        bool ordered = false;
        if (stored) {
            const CCeDBProp seek = ULongSeek(CCwTypeOrderTable::kPropCwTypeID, item.CwTypeID);
            order.SetSeekValue(&seek, CDataTable::SeekEqual);
            ordered = order.MoveFirst();
        }
        if (!ordered) {
            if (!order.NewRecord()) return kAllBits;
            order.SetCourseID(edit.CourseID);
            order.SetCwTypeID(types.GetRecordID());
        }
        types.SetCwTypeName(item.Name);
        types.SetDrops(item.Drops);
        types.SetWeight(item.Weight);
        if (!types.UpdateRecord()) return kAllBits;
        order.SetCwTypePosition(static_cast<WORD>(i));
        if (!order.UpdateRecord()) return kAllBits;
        if (i == 0) first = types.GetRecordID();
    }
    return first;
}

}  // namespace

CwTypeItem NewCwTypeItem() {
    CwTypeItem item;
    item.CwTypeID = kAllBits;
    return item;
}

void LoadGradingPolicy(DWORD courseID, GradingPolicyEdit& edit) {
    edit.CourseID = courseID;
    edit.Types = LoadTypes(courseID);
    edit.DeletedTypes.clear();
    edit.Weighting = CGradingPolicyTable::GetWeightingFromCourseID(courseID);
    edit.Cutoffs = LoadCutoffs(courseID);
}

unsigned ReadCwTypeFields(const CString& dropsText, const CString& weightText, CwTypeItem& item) {
    // Drops are a count: the empty field (which reads as -999) and negative numbers mean nothing here.
    if (dropsText.IsEmpty() || !IsValidNumberText(dropsText, false)) return kIdsDropsInvalid;
    const double drops = ParseNumberText(dropsText);
    if (drops < 0 || drops > std::numeric_limits<WORD>::max()) return kIdsDropsInvalid;
    item.Drops = static_cast<WORD>(drops);
    item.Weight = weightText.IsEmpty() ? 0.0 : ParseNumberText(weightText);
    return 0;
}

BOOL SaveGradingPolicy(const GradingPolicyEdit& edit) {
    CWriteScope scope;
    auto fail = [&scope] {
        scope.Abandon();
        return FALSE;
    };
    if (!SaveWeighting(edit) || !SaveCutoffs(edit)) return fail();
    std::vector<DWORD> homeless;
    if (!DeleteTypes(edit, homeless)) return fail();
    const DWORD first = SaveTypes(edit);
    if (first == kAllBits) return fail();
    if (!homeless.empty() && first != 0 && !MoveCoursework(homeless, first)) return fail();
    return scope.Commit();
}
