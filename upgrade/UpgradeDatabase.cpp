#include "UpgradeDatabase.h"

#include <unordered_map>

#include "Paths.h"
#include "TermwiseData.h"
#include "WriteScope.h"

namespace {

// Old object identifier -> record identifier of the copy.
using IdMap = std::unordered_map<DWORD, DWORD>;

struct Maps {
    IdMap buildings;
    IdMap courses;
    IdMap cwTypes;
    IdMap textbooks;
    IdMap instructors;
    IdMap coursework;
};

DWORD Through(const IdMap& map, DWORD old, DWORD noMatch) {
    auto it = map.find(old);
    return it == map.end() ? noMatch : it->second;
}

// Tries each map in turn; a value none of them knows stays as it was.
DWORD ThroughIfFound(std::initializer_list<const IdMap*> maps, DWORD old) {
    for (const IdMap* map : maps) {
        auto it = map->find(old);
        if (it != map->end()) return it->second;
    }
    return old;
}

// A table of the current volume that can keep the record identifier NewRecord gave it when a copied
// record brings one of its own.
template <typename T>
class CTarget : public T {
  public:
    void KeepRecordID(DWORD recordID) {
        if (CCeDBProp* prop = this->GetPropFromID(CDataTable::kPropRecordID)) prop->SetULong(recordID);
    }
};

// One table of the model twice: as the earlier version kept it in the object store, and as it is now.
template <typename T>
struct Pair {
    T old;
    CTarget<T> cur;
    Pair() { old.UseSystemDatabase(); }
};

// Runs `copy` for each record of the old table (only the first when `firstOnly`) with the current table
// open in record-identifier order; a replacing step first empties the current table. Nothing happens
// when the old table is empty. FALSE only when the old table does not open.
template <typename T, typename Copy>
BOOL EachOld(Pair<T>& pair, bool replacing, bool firstOnly, Copy copy) {
    if (!pair.old.Open()) return FALSE;
    if (pair.old.MoveFirst() && pair.cur.Open()) {
        if (replacing) {
            while (pair.cur.MoveFirst() && pair.cur.DeleteRecord()) {
            }
        }
        do {
            copy();
        } while (!firstOnly && pair.old.MoveNext());
        pair.cur.Close();
    }
    pair.old.Close();
    return TRUE;
}

// Copies every property of the old record that the current table knows into a new record, lets `fix`
// translate its references and stores it. Returns the record identifier the cursor then shows.
template <typename T, typename Fix>
DWORD CopyWhole(Pair<T>& pair, Fix fix) {
    if (pair.cur.NewRecord()) {
        // An old record that carries a record identifier of its own must not take over one that the
        // counter may hand out again: the copy keeps the one it was given.
        DWORD recordID = pair.cur.GetRecordID();
        CEBLOB blob = pair.old.ToByteArray();
        pair.cur.FromByteArray(blob);
        CDataTable::FreeByteArray(blob);
        pair.cur.KeepRecordID(recordID);
        fix(pair.cur);
        pair.cur.UpdateRecord();
    }
    return pair.cur.GetRecordID();
}

template <typename T>
DWORD CopyWhole(Pair<T>& pair) {
    return CopyWhole(pair, [](T&) {});
}

// Copies only the fields `set` sets from the old record into a new record and stores it.
template <typename T, typename Set>
void CopyFields(Pair<T>& pair, Set set) {
    if (!pair.cur.NewRecord()) return;
    set(pair.old, pair.cur);
    pair.cur.UpdateRecord();
}

struct Tables {
    Pair<CBuildingTable> building;
    Pair<CCourseTable> course;
    Pair<CCourseOrderTable> courseOrder;
    Pair<CCwTypeTable> cwType;
    Pair<CCwTypeOrderTable> cwTypeOrder;
    Pair<CGradingPolicyTable> gradingPolicy;
    Pair<CGradingPolicyGradeTable> gradingPolicyGrade;
    Pair<CTextbookTable> textbook;
    Pair<CTextbookOrderTable> textbookOrder;
    Pair<CInstructorTable> instructor;
    Pair<CCourseInstructorTable> courseInstructor;
    Pair<CInstitutionTable> institution;
    Pair<CViewTabTable> viewTab;
    Pair<CCourseworkTable> coursework;
    Pair<CTimeTable> time;
    Pair<CAppStateTable> appState;
    Pair<COutlookTable> outlook;
    Pair<CPastGPATable> pastGPA;
};

void CopyCourses(Tables& t, Maps& m) {
    EachOld(t.course, false, false, [&] {
        m.courses[t.course.old.GetRecordCEOID()] = CopyWhole(t.course, [&](CCourseTable& cur) {
            cur.SetBuildingID(Through(m.buildings, cur.GetBuildingID(), kAllBits));
        });
    });
    EachOld(t.courseOrder, false, false, [&] {
        // The earlier version knew no semesters: every course comes over into the current one.
        CopyFields(t.courseOrder, [&](CCourseOrderTable& old, CCourseOrderTable& cur) {
            cur.SetCoursePosition(old.GetCoursePosition());
            cur.SetCourseID(Through(m.courses, old.GetCourseID(), 0));
        });
    });
}

void CopyGrading(Tables& t, Maps& m) {
    EachOld(t.cwType, false, false, [&] {
        m.cwTypes[t.cwType.old.GetRecordCEOID()] = CopyWhole(
            t.cwType, [&](CCwTypeTable& cur) { cur.SetCourseID(Through(m.courses, cur.GetCourseID(), 0)); });
    });
    EachOld(t.cwTypeOrder, false, false, [&] {
        CopyFields(t.cwTypeOrder, [&](CCwTypeOrderTable& old, CCwTypeOrderTable& cur) {
            cur.SetCwTypePosition(old.GetCwTypePosition());
            cur.SetCourseID(Through(m.courses, old.GetCourseID(), 0));
            cur.SetCwTypeID(Through(m.cwTypes, old.GetCwTypeID(), 0));
        });
    });
    EachOld(t.gradingPolicy, true, false, [&] {
        CopyWhole(t.gradingPolicy, [&](CGradingPolicyTable& cur) {
            cur.SetCourseID(Through(m.courses, cur.GetCourseID(), 0));
        });
    });
    EachOld(t.gradingPolicyGrade, true, false, [&] {
        CopyWhole(t.gradingPolicyGrade, [&](CGradingPolicyGradeTable& cur) {
            cur.SetCourseID(Through(m.courses, cur.GetCourseID(), 0));
        });
    });
}

void CopyTextbooksAndInstructors(Tables& t, Maps& m) {
    EachOld(t.textbook, false, false, [&] {
        m.textbooks[t.textbook.old.GetRecordCEOID()] = CopyWhole(t.textbook, [&](CTextbookTable& cur) {
            cur.SetCourseID(Through(m.courses, cur.GetCourseID(), 0));
        });
    });
    EachOld(t.textbookOrder, false, false, [&] {
        CopyFields(t.textbookOrder, [&](CTextbookOrderTable& old, CTextbookOrderTable& cur) {
            cur.SetTextbookPosition(old.GetTextbookPosition());
            cur.SetCourseID(Through(m.courses, old.GetCourseID(), 0));
            cur.SetTextbookID(Through(m.textbooks, old.GetTextbookID(), 0));
        });
    });
    EachOld(t.instructor, false, false, [&] {
        m.instructors[t.instructor.old.GetRecordCEOID()] = CopyWhole(
            t.instructor,
            [&](CInstructorTable& cur) { cur.SetBuildingID(Through(m.buildings, cur.GetBuildingID(), 0)); });
    });
    EachOld(t.courseInstructor, false, false, [&] {
        CopyFields(t.courseInstructor, [&](CCourseInstructorTable& old, CCourseInstructorTable& cur) {
            cur.SetInstructorID(Through(m.instructors, old.GetInstructorID(), 0));
            cur.SetCourseID(Through(m.courses, old.GetCourseID(), 0));
        });
    });
}

void CopyCourseworkAndState(Tables& t, Maps& m) {
    EachOld(t.institution, true, false, [&] { CopyWhole(t.institution); });
    EachOld(t.viewTab, true, false, [&] { CopyWhole(t.viewTab); });
    EachOld(t.coursework, false, false, [&] {
        m.coursework[t.coursework.old.GetRecordCEOID()] = CopyWhole(t.coursework, [&](CCourseworkTable& cur) {
            cur.SetCourseID(Through(m.courses, cur.GetCourseID(), 0));
            cur.SetCwTypeID(Through(m.cwTypes, cur.GetCwTypeID(), 0));
            cur.SetTextbookID(Through(m.textbooks, cur.GetTextbookID(), 0));
        });
    });
    EachOld(t.time, false, false, [&] {
        CopyWhole(t.time, [&](CTimeTable& cur) {
            cur.SetForeignRecordID(ThroughIfFound({&m.instructors, &m.courses}, cur.GetForeignRecordID()));
        });
    });
    EachOld(t.appState, false, true, [&] {
        if (t.appState.cur.MoveFirst()) t.appState.cur.DeleteRecord();
        CopyWhole(t.appState, [&](CAppStateTable& cur) {
            cur.SetCurrentCourseID(ThroughIfFound({&m.courses}, cur.GetCurrentCourseID()));
            cur.SetViewTabCwType(ThroughIfFound({&m.cwTypes}, cur.GetViewTabCwType()));
        });
    });
    // Links of tasks and appointments name coursework, links of contacts instructors; object
    // identifiers are unique across the old tables, so at most one map knows a value.
    EachOld(t.outlook, false, false, [&] {
        CopyWhole(t.outlook, [&](COutlookTable& cur) {
            cur.SetTermwiseItemID(
                ThroughIfFound({&m.courses, &m.coursework, &m.instructors}, cur.GetTermwiseItemID()));
        });
    });
    EachOld(t.pastGPA, true, true, [&] { CopyWhole(t.pastGPA); });
}

template <typename T>
void DeleteOld(Pair<T>& pair) {
    if (pair.old.Open()) pair.old.DeleteTable();
}

void DeleteOldTables(Tables& t) {
    DeleteOld(t.building);
    DeleteOld(t.course);
    DeleteOld(t.courseOrder);
    DeleteOld(t.cwType);
    DeleteOld(t.cwTypeOrder);
    DeleteOld(t.gradingPolicy);
    DeleteOld(t.gradingPolicyGrade);
    DeleteOld(t.textbook);
    DeleteOld(t.textbookOrder);
    DeleteOld(t.instructor);
    DeleteOld(t.courseInstructor);
    DeleteOld(t.institution);
    DeleteOld(t.viewTab);
    DeleteOld(t.coursework);
    DeleteOld(t.time);
    DeleteOld(t.appState);
    DeleteOld(t.outlook);
    DeleteOld(t.pastGPA);
}

}  // namespace

extern "C" int UpgradeDatabase() {
    Tables t;  // the first table of a process mounts the volume
    // With the database in the object store the old and current tables would be the same databases.
    if (GetDatabasePath().IsEmpty() || CDataTable::GetMount()->GetCeGuid()->IsObjectStore()) return 1;

    CWriteScope scope;
    Maps m;
    // Without an old buildings table there is nothing of the earlier version (or it was upgraded).
    if (!EachOld(t.building, false, false,
                 [&] { m.buildings[t.building.old.GetRecordCEOID()] = CopyWhole(t.building); })) {
        return 1;
    }
    CopyCourses(t, m);
    CopyGrading(t, m);
    CopyTextbooksAndInstructors(t, m);
    CopyCourseworkAndState(t, m);
    DeleteOldTables(t);
    scope.Commit();
    return 1;
}
