/*
 * Builds test data through the program's own table classes and grade functions, so tests work on
 * records written the same way as the program's. StartFreshDatabase has to succeed before any
 * builder is used, and StopDatabase lets go of the database afterwards. Builders return the new
 * record's identifier, which callers pass on: a course first, then its types, then coursework.
 * Where a table cannot be opened or a record not found, they give 0 or simply return, without
 * failing the test themselves. Grades are read back as text once the records are in place.
 */
#include "testing/AppFixture.h"

#include "DeviceRoot.h"
#include "Registry.h"
#include "common/AppState.h"
#include "courses/CourseLifecycle.h"
#include "grades/GradeCalculation.h"
#include "grades/GradeFormat.h"
#include "grades/WhatIfState.h"
#include "TermwiseData.h"
#include "WriteScope.h"

namespace apptest {

// The position in the list is the grade number SetCutoffs stores: 96 belongs to grade 0 and 60 to
// grade 11. Reordering the values would therefore give grades the wrong minimum.
const std::vector<double> kStandardCutoffs = {96, 93, 90, 86, 83, 80, 76, 73, 70, 66, 63, 60};

namespace {

// Written anew at each start because the device root may have moved since the last one, which
// would leave the stored path pointing at the old place. If the key cannot be created, the value
// stays as it was.
void PointDatabasePath() {
    registry::Key key;
    if (!registry::CreateKey(registry::Hive::kCurrentUser, u"Software\\Termwise", &key)) return;
    registry::WriteString(key, u"DatabasePath", CString(device::DatabaseFile().string()));
}

}  // namespace

// What-if mode and its predictions live in a process-wide object, so they are cleared here or they
// would carry over from one test to the next. The old database is released before the path changes
// and the new file is mounted.
BOOL StartFreshDatabase() {
    CWhatIfState::Instance().SetActive(FALSE);
    CWhatIfState::Instance().ClearTypePredictions();
    ReleaseDatabase();
    device::EnsureRoot();
    PointDatabasePath();
    // As a restore does: mount the new file, fill it (which unmounts it), then mount it for good.
    CDataTable::GetMount()->MountPath(GetDatabasePath());
    CreateDatabase();
    return AttachDatabase();
}

// Switches what-if mode off but leaves the type predictions in place; the next StartFreshDatabase
// clears those.
void StopDatabase() {
    CWhatIfState::Instance().SetActive(FALSE);
    ReleaseDatabase();
}

// Gives 0 only when the course itself cannot be created. The policy is filled in as far as its
// table opens, and `weighting` is cast to the enumeration unchecked, so callers must pass one of
// its values.
DWORD AddCourse(const char* name, WORD weighting, DWORD semesterID, WORD position) {
    CWriteScope scope;  // one commit for the whole record set keeps tests fast
    const DWORD id = CreateCourse(CString(name), semesterID, position);
    if (id == 0) return 0;
    CGradingPolicyTable policy;
    if (policy.Open() && policy.NewRecord()) {
        policy.SetCourseID(id);
        policy.SetWeightType(static_cast<CGradingPolicyTable::Weighting>(weighting));
        policy.UpdateRecord();
    }
    SetCutoffs(id, kStandardCutoffs);
    return id;
}

// Changes an existing course; an unknown identifier leaves the table untouched and gives the
// caller no sign of it.
void SetCourseHours(DWORD courseID, double hours, BOOL inMajor) {
    CWriteScope scope;  // one commit for the whole record set keeps tests fast
    CCourseTable courses;
    if (!courses.Open() || !courses.MoveToRecord(courseID)) return;
    courses.SetCourseHours(hours);
    courses.SetInMajor(inMajor);
    courses.UpdateRecord();
}

// Writes two records: the type itself and an order record that holds its position in the course.
// The order record refers to the type by identifier, so the type has to be stored first.
DWORD AddCwType(DWORD courseID, double weight, WORD drops, WORD position) {
    CWriteScope scope;  // one commit for the whole record set keeps tests fast
    CCwTypeTable types;
    if (!types.Open() || !types.NewRecord()) return 0;
    types.SetCourseID(courseID);
    types.SetCwTypeName(u"Type");
    types.SetWeight(weight);
    types.SetDrops(drops);
    types.UpdateRecord();
    const DWORD id = types.GetRecordID();

    CCwTypeOrderTable order;
    if (order.Open() && order.NewRecord()) {
        order.SetCourseID(courseID);
        order.SetCwTypeID(id);
        order.SetCwTypePosition(position);
        order.UpdateRecord();
    }
    return id;
}

// Follows the same two steps as AddCwType, with the position kept in the textbook order table.
DWORD AddTextbook(DWORD courseID, const char* name, WORD position) {
    CWriteScope scope;
    CTextbookTable textbooks;
    if (!textbooks.Open() || !textbooks.NewRecord()) return 0;
    textbooks.SetCourseID(courseID);
    textbooks.SetTextbookName(CString(name));
    textbooks.UpdateRecord();
    const DWORD id = textbooks.GetRecordID();
    CTextbookOrderTable order;
    if (order.Open() && order.NewRecord()) {
        order.SetCourseID(courseID);
        order.SetTextbookID(id);
        order.SetTextbookPosition(position);
        order.UpdateRecord();
    }
    return id;
}

// Stores the numbers as given, without checking them or that the course and type exist.
DWORD AddCoursework(DWORD courseID, DWORD cwTypeID, double score, double possible, double weight,
                    WORD completed) {
    CWriteScope scope;  // one commit for the whole record set keeps tests fast
    CCourseworkTable coursework;
    if (!coursework.Open() || !coursework.NewRecord()) return 0;
    coursework.SetCourseID(courseID);
    coursework.SetCwTypeID(cwTypeID);
    coursework.SetScore(score);
    coursework.SetPossible(possible);
    coursework.SetWeight(weight);
    coursework.SetCompleted(completed);
    coursework.UpdateRecord();
    return coursework.GetRecordID();
}

// Has AddCoursework write the record with weight 0, then opens the table again and finds that
// record by identifier to add the name and due date.
DWORD AddDueCoursework(DWORD courseID, DWORD cwTypeID, const char* name, double due, WORD completed,
                       double score, double possible) {
    const DWORD id = AddCoursework(courseID, cwTypeID, score, possible, 0.0, completed);
    CWriteScope scope;
    CCourseworkTable coursework;
    if (!coursework.Open() || !coursework.MoveToRecord(id)) return 0;
    coursework.SetCourseworkName(CString(name));
    coursework.SetDueDate(due);
    coursework.UpdateRecord();
    return id;
}

void SetCutoffs(DWORD courseID, const std::vector<double>& minimums) {
    CWriteScope scope;  // one commit for the whole record set keeps tests fast
    CGradingPolicyGradeTable cutoffs;
    if (!cutoffs.Open(CGradingPolicyGradeTable::kPropCourseID)) return;
    // The table is opened by course, so this seek value limits the walk below to the rows of one
    // course; without it the loop would delete the cut-offs of other courses too.
    CCeDBProp seek(CGradingPolicyGradeTable::kPropCourseID, CCeDBProp::Type_ULong);
    seek.SetULong(courseID);
    cutoffs.SetSeekValue(&seek, CDataTable::SeekEqual);
    for (BOOL more = cutoffs.MoveFirst(); more; more = cutoffs.MoveNext()) cutoffs.DeleteRecord();
    // The limit is lifted before new rows are added.
    cutoffs.SetSeekValue(nullptr, CDataTable::SeekEqual);
    // An empty list adds nothing, so the course is left without cut-offs. If one record cannot be
    // made, the later ones still keep their own grade numbers.
    for (std::size_t i = 0; i < minimums.size(); ++i) {
        if (!cutoffs.NewRecord()) continue;
        cutoffs.SetCourseID(courseID);
        cutoffs.SetGrade(static_cast<WORD>(i));
        cutoffs.SetMinimumPercent(minimums[i]);
        cutoffs.UpdateRecord();
    }
}

std::string GradeText(DWORD courseID) {
    const double grade = GetCurrentGradeFromCourseID(courseID);
    // -1.0 is the mark for no grade, so it is caught before a letter is looked up; a real grade of
    // 0 still gets its letter and percentage.
    if (grade == -1.0) return "-";
    const WORD index = GetGradeFromPercent(courseID, grade);
    return CInstitutionTable::GetGradeNameFromGrade(index).ToUtf8() + " " +
           FormatGradePercent(grade).ToUtf8();
}

// Reads the grade back through GradeText instead of using the calculation's result directly, so
// the text shows what other readers of the course would get.
std::string Recalculate(DWORD courseID) {
    CalculateCurrentGrade(courseID);
    return GradeText(courseID);
}

}  // namespace apptest
