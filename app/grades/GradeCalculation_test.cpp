/*
 * Checks course grades at two levels: whole courses written to the tables and recalculated, and
 * single steps such as the drop, the type totals and the cut-off lookup called directly. Fixtures
 * on AppTest serve the tests that need tables or what-if state, while the drop and cut-off tests
 * work on plain values. A grade is stored rather than worked out on reading, so tests add their
 * records first, recalculate, and only then compare. Most course results are compared as text, a
 * letter and a percentage cut to two decimals, or "-" for no grade.
 */
#include "grades/GradeCalculation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/AppTest.h"
#include "TermwiseLogic.h"
#include "TermwiseData.h"
#include "WriteScope.h"

namespace {

using apptest::AddCourse;
using apptest::AddCoursework;
using apptest::AddCwType;
using apptest::GradeText;
using apptest::Recalculate;

// The same -1.0 that marks a missing score in CwTypeSummary and DropItem. Other negative scores
// are a different input with a case of their own.
constexpr double kNone = -1.0;  // score or possible not entered

// A score with possible kNone is extra credit. The weight matters only under weighting 2, so the
// other cases leave it out.
struct Cw {
    double score;
    double possible;
    double weight = 0.0;
};
// The weight counts only under weighting 1; cases for the other weightings pass 0.
struct Type {
    double weight;
    WORD drops;
    std::vector<Cw> coursework;
};
struct GradeCase {
    const char* name;
    WORD weighting;
    std::vector<Type> types;
    const char* expected;  // GradeText after CalculateCurrentGrade
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GradeCase. Without it a failure would print the bytes of the struct.
void PrintTo(const GradeCase& c, std::ostream* os) {
    *os << c.name;
}

class CourseGradeTest : public AppTest, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(CourseGradeTest, GradeOfCourse) {
    const GradeCase& c = GetParam();
    DWORD course = 0;
    {
        // The inner block ends this scope before the recalculation, which would otherwise join it.
        CWriteScope scope;
        course = AddCourse("Course", c.weighting);
        WORD position = 0;
        for (const Type& type : c.types) {
            // Rising positions keep the types in the order in which the case lists them.
            const DWORD typeID = AddCwType(course, type.weight, type.drops, position++);
            for (const Cw& cw : type.coursework)
                AddCoursework(course, typeID, cw.score, cw.possible, cw.weight);
        }
    }
    EXPECT_EQ(Recalculate(course), c.expected);
}

// Weighting 0 divides summed scores by summed possibles: 26 of 30 shows as 86.66. Weighting 1
// averages type percentages: after the drop, 80 and 60 at equal weights give 70. Weighting 2
// divides earned weight by total weight: 20 + 30 of 80 gives 62.5. In DropRaisesPercentageMost the
// lowest percentage is not the one dropped: without 0/1 the rest is 140/200 = 70 %, without 50/100
// it is 90/101 = 89.1 %.
const GradeCase kGradeCases[] = {
    {"NothingScoredPoints", 0, {{0, 0, {{kNone, 10}, {kNone, kNone}}}}, "-"},
    {"NothingScoredByType", 1, {{50, 0, {{kNone, 10}}}, {50, 0, {}}}, "-"},
    {"NothingScoredByCoursework", 2, {{0, 0, {{kNone, 10, 20}}}}, "-"},
    {"NoTypes", 0, {}, "-"},
    {"PointsSumAcrossTypes", 0, {{0, 0, {{8, 10}}}, {0, 0, {{18, 20}}}}, "B+ 86.66"},
    {"ExtraCreditAddsScoreOnly", 0, {{0, 0, {{5, kNone}, {40, 50}}}}, "A- 90"},
    {"OnlyExtraCreditHasNoGrade", 0, {{0, 0, {{5, kNone}}}}, "-"},
    {"DropsLowest", 0, {{0, 1, {{5, 10}, {9, 10}, {10, 10}}}}, "A 95"},
    {"DropRaisesPercentageMost", 0, {{0, 1, {{0, 1}, {50, 100}, {90, 100}}}}, "B+ 89.1"},
    {"DropsStopWhenNoCandidate", 0, {{0, 3, {{5, 10}, {9, 10}, {kNone, 10}}}}, "A- 90"},
    {"SingleScoredNeverDropped", 0, {{0, 2, {{5, 10}, {kNone, 10}}}}, "F 50"},
    {"ExtraCreditNeverDropped", 0, {{0, 1, {{0, kNone}, {9, 10}}}}, "A- 90"},
    {"DropsPerTypeUnderTypeWeights", 1, {{50, 1, {{2, 10}, {8, 10}}}, {50, 0, {{6, 10}}}}, "C- 70"},
    {"NoDropsUnderCourseworkWeights", 2, {{0, 1, {{5, 10, 50}, {10, 10, 50}}}}, "C 75"},
    {"TypeWithoutScoresTakesNoPart", 1, {{40, 0, {{8, 10}}}, {60, 0, {{kNone, 10}}}}, "B- 80"},
    {"TypeWeightsAverage", 1, {{40, 0, {{8, 10}}}, {60, 0, {{10, 10}}}}, "A- 92"},
    {"TypeWeightsAllZero", 1, {{0, 0, {{8, 10}}}, {0, 0, {{10, 10}}}}, "F 0"},
    {"UnscoredWeightNotYetEarned", 2, {{0, 0, {{10, 10, 20}, {kNone, 10, 80}}}}, "F 20"},
    {"CourseworkWeightsAcrossTypes", 2, {{0, 0, {{10, 10, 20}}}, {0, 0, {{5, 10, 60}}}}, "D- 62.5"},
    // A grade exactly on a cut-off keeps its grade although its arithmetic lands just below it.
    {"OnCutoffAfterRounding", 1, {{20, 0, {{4, 100}}}, {80, 0, {{94, 100}}}}, "C+ 76"},
    // Decisions where the arithmetic would divide by zero:
    // a type-weighted type with no possible points takes no part,
    {"TypeWithoutPossibleTakesNoPart", 1, {{40, 0, {{8, 10}}}, {60, 0, {{5, kNone}}}}, "B- 80"},
    {"OnlyTypesWithoutPossible", 1, {{40, 0, {{5, kNone}}}, {60, 0, {{0, 0}}}}, "-"},
    // a coursework-weighted type whose weights are all 0 or less earns nothing,
    {"WeightlessTypeEarnsNothing", 2, {{0, 0, {{10, 10, 0}, {10, 10, -5}}}, {0, 0, {{8, 10, 50}}}}, "B- 80"},
    {"OnlyWeightlessTypes", 2, {{0, 0, {{10, 10, 0}}}}, "F 0"},
    // a drop that would leave no possible points is never chosen,
    {"DropNeverEmptiesPossible", 0, {{0, 1, {{2, 10}, {5, kNone}}}}, "C- 70"},
    // a negative score other than -1 is neither counted nor dropped.
    {"NegativeScoreNeverDropped", 0, {{0, 1, {{-5, 10}, {8, 10}, {6, 10}}}}, "B- 80"},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CourseGradeTest, ::testing::ValuesIn(kGradeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The drop step on its own ------------------------------------------------------------------------

// Weights mark the entries, so the test sees which one was dropped.
std::vector<double> Markers(const DropList& items) {
    std::vector<double> out;
    // Keeps the list's order, so a comparison also shows whether the remaining entries were
    // reordered.
    for (const DropItem& item : items) out.push_back(item.Weight);
    return out;
}

// The type stands at 20/30. Removing either 5/10 gives 15/20 = 75 %, removing 10/10 gives only
// 10/20 = 50 %. The two best candidates tie, and the earlier one is the one dropped.
TEST(DropLowestCourseworkTest, TieKeepsEarlierCandidate) {
    CwTypeSummary summary;
    summary.Score = 20;
    summary.Possible = 30;
    // The order here is weight, score, possible, whereas Cw puts its weight last. The sums match
    // the totals set above.
    DropList items = {{1, 5, 10}, {2, 5, 10}, {3, 10, 10}};
    ASSERT_TRUE(DropLowestCoursework(summary, CGradingPolicyTable::WeightByPoints, items));
    EXPECT_EQ(Markers(items), (std::vector<double>{2, 3}));
    EXPECT_DOUBLE_EQ(summary.Score, 15);
    EXPECT_DOUBLE_EQ(summary.Possible, 20);
}

// Each case gives a different reason for the step to refuse, and a refusal must leave both
// arguments as they were.
TEST(DropLowestCourseworkTest, NothingDroppedLeavesSummaryAndList) {
    struct Case {
        const char* name;
        WORD weighting;
        DropList items;
        // Given by hand because the totals are not always the plain sums of the items: in
        // NegativeScore the -5 is left out, so the total is 8 of 10.
        double score, possible;
    };
    // In AllAtTypePercentage removing either item leaves 5/10, the same 50 %, so nothing is
    // gained. In LastPossiblePoints removing 2/10 would leave 5 points over no possible.
    const Case cases[] = {
        {"AllAtTypePercentage", 0, {{1, 5, 10}, {2, 5, 10}}, 10, 20},
        {"CourseworkWeights", 2, {{1, 0, 10}, {2, 10, 10}}, 0.5, 1.0},
        {"OnlyUnscoredBelow", 0, {{1, kNone, 10}, {2, 10, 10}}, 10, 10},
        {"LastPossiblePoints", 0, {{1, 2, 10}, {2, 5, kNone}}, 7, 10},
        {"NegativeScore", 0, {{1, -5, 10}, {2, 8, 10}}, 8, 10},
        {"NoPossibleTotal", 0, {{1, 5, kNone}}, 5, 0},
    };
    for (const Case& c : cases) {
        CwTypeSummary summary;
        summary.Score = c.score;
        summary.Possible = c.possible;
        // A copy, since the step edits the list it is given and the cases are const.
        DropList items = c.items;
        EXPECT_FALSE(DropLowestCoursework(summary, c.weighting, items)) << c.name;
        EXPECT_EQ(items.size(), c.items.size()) << c.name;
        // Compared exactly, not within a tolerance: a refused drop must not even subtract and add
        // back.
        EXPECT_EQ(summary.Score, c.score) << c.name;
        EXPECT_EQ(summary.Possible, c.possible) << c.name;
    }
}

// --- Type totals and order -----------------------------------------------------------------------------

class GradeTablesTest : public AppTest {};

// The drop removes 3/10, since 8/10 beats 11/20, yet Count still includes it. DoneCount goes by
// completion alone: the 100 and 120 % entries count, although the second has no score.
TEST_F(GradeTablesTest, SummaryCountsDoneAndKeepsTypeValues) {
    const DWORD course = AddCourse("Course");
    const DWORD type = AddCwType(course, 40, 1);
    AddCoursework(course, type, 8, 10, 0, 100);
    AddCoursework(course, type, kNone, 10, 0, 120);
    AddCoursework(course, type, 3, 10, 0, 50);

    const CwTypeSummary points = GetCwTypeSummary(type, CGradingPolicyTable::WeightByPoints);
    EXPECT_EQ(points.CwTypeID, type);
    EXPECT_EQ(points.Name.ToUtf8(), "Type");
    EXPECT_EQ(points.Count, 3);
    EXPECT_EQ(points.DoneCount, 2);
    EXPECT_EQ(points.Drops, 1);
    EXPECT_EQ(points.Weight, 0.0);  // the type's weight counts only under type weights
    EXPECT_DOUBLE_EQ(points.Score, 8);
    EXPECT_DOUBLE_EQ(points.Possible, 10);

    EXPECT_EQ(GetCwTypeSummary(type, CGradingPolicyTable::WeightByCwType).Weight, 40.0);
}

TEST_F(GradeTablesTest, MissingTypeGivesEmptySummary) {
    const CwTypeSummary summary = GetCwTypeSummary(12345, CGradingPolicyTable::WeightByPoints);
    EXPECT_EQ(summary.CwTypeID, 0u);
    EXPECT_EQ(summary.Score, -1.0);
    EXPECT_EQ(summary.Possible, 0.0);
    EXPECT_EQ(summary.Count, 0);
}

// The positions are 2, 0, 2, 1, so b and d come first, and a precedes c at position 2 because it
// was added earlier.
TEST_F(GradeTablesTest, TypesInPositionOrderEqualPositionsKeepTableOrder) {
    const DWORD course = AddCourse("Course");
    const DWORD a = AddCwType(course, 0, 0, 2);
    const DWORD b = AddCwType(course, 0, 0, 0);
    const DWORD c = AddCwType(course, 0, 0, 2);
    const DWORD d = AddCwType(course, 0, 0, 1);
    // A type of another course, which must not appear in the list.
    AddCwType(AddCourse("Other"), 0, 0, 0);

    IdPositionList list = {{99, 9}};  // filled anew
    GetCwTypesInOrder(course, list);
    EXPECT_EQ(list, (IdPositionList{{b, 0}, {d, 1}, {a, 2}, {c, 2}}));
}

TEST_F(GradeTablesTest, CourseworkOutsideOrderedTypesNeverCounts) {
    const DWORD course = AddCourse("Course");
    const DWORD type = AddCwType(course);
    AddCoursework(course, type, 9, 10);
    // Were this counted, 9 of 110 would give about 8 % instead of 90 %.
    AddCoursework(course, 0, 0, 100);  // no type at all
    EXPECT_EQ(Recalculate(course), "A- 90");
}

// The course starts under coursework weights and then loses its policy record, so a grade of 90
// can only come from the fallback to points.
TEST_F(GradeTablesTest, CourseWithoutPolicyWeighsByPoints) {
    const DWORD course = AddCourse("Course", CGradingPolicyTable::WeightByCoursework);
    const DWORD type = AddCwType(course);
    AddCoursework(course, type, 9, 10);  // no weight: would earn nothing under coursework weights
    CGradingPolicyTable policy;
    // Opened in course ID order, the same property that the seek below uses.
    ASSERT_TRUE(policy.Open(CGradingPolicyTable::kPropCourseID));
    CCeDBProp seek(CGradingPolicyTable::kPropCourseID, CCeDBProp::Type_ULong);
    seek.SetULong(course);
    policy.SetSeekValue(&seek, CDataTable::SeekEqual);
    ASSERT_TRUE(policy.MoveFirst());
    ASSERT_TRUE(policy.DeleteRecord());
    // Closed first, so that the calculation does not run with this cursor still open.
    policy.Close();
    EXPECT_EQ(Recalculate(course), "A- 90");
}

// Returns RecordNew when the course cannot be read, a state that no test here expects, so a failed
// lookup cannot pass as a stored grade.
CDataTable::RecordState CourseState(DWORD course, BOOL clear = FALSE) {
    CCourseTable courses;
    if (!courses.Open() || !courses.MoveToRecord(course)) return CDataTable::RecordNew;
    const CDataTable::RecordState state = courses.GetRecordState();
    // The state was copied before this, so the caller gets the one from before the clear.
    if (clear) courses.ClearChange();
    return state;
}

TEST_F(GradeTablesTest, EveryRecalculationStoresTheGrade) {
    const DWORD course = AddCourse("Course");
    const DWORD type = AddCwType(course);
    AddCoursework(course, type, 9, 10);
    // Clears the state left by creating the course, so that RecordModified below can come only
    // from the recalculation.
    CourseState(course, TRUE);
    ASSERT_EQ(Recalculate(course), "A- 90");
    EXPECT_EQ(CourseState(course, TRUE), CDataTable::RecordModified);

    ASSERT_EQ(Recalculate(course), "A- 90");
    EXPECT_EQ(CourseState(course, TRUE), CDataTable::RecordModified);  // written again, though unchanged

    // The new total is 14 of 20, so this time the grade itself changes too.
    AddCoursework(course, type, 5, 10);
    ASSERT_EQ(Recalculate(course), "C- 70");
    EXPECT_EQ(CourseState(course), CDataTable::RecordModified);
}

// --- Letter grades -------------------------------------------------------------------------------------

TEST(GradeIndexTest, CutoffsAreReachedNotRounded) {
    // The percentage is never rounded up to a minimum: 0.8599999 is 85.99999 %, far more than 1e-9
    // below 86, and gets index 4. The last case is 76 % in exact arithmetic but lands just below
    // it in doubles, and still reaches its cut-off. Index 12 means below all twelve cut-offs,
    // which is also where -1.0 ends up.
    std::map<WORD, double> standard;
    for (WORD i = 0; i < apptest::kStandardCutoffs.size(); ++i) standard[i] = apptest::kStandardCutoffs[i];
    const struct {
        double fraction;
        WORD grade;
    } cases[] = {
        {0.9, 2},
        {0.8999, 3},
        {0.96, 0},
        {1.5, 0},
        {0.86, 3},
        {0.8599999, 4},
        {0.60, 11},
        {0.5999, 12},
        {0.0, 12},
        {-1.0, 12},
        {0.2 * 0.04 + 0.8 * 0.94, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetGradeIndexFromCutoffs(standard, c.fraction), c.grade) << c.fraction;
}

TEST(GradeIndexTest, MissingGradeCountsAsMinimumZero) {
    // Index 1 is missing and counts as minimum 0, so 10 % stops there and index 2 is never
    // reached. An empty map has zero cut-offs, which gives index 0.
    const std::map<WORD, double> gap = {{0, 90.0}, {2, 50.0}};
    EXPECT_EQ(GetGradeIndexFromCutoffs(gap, 0.95), 0);
    EXPECT_EQ(GetGradeIndexFromCutoffs(gap, 0.10), 1);
    EXPECT_EQ(GetGradeIndexFromCutoffs({}, 0.10), 0);
}

TEST_F(GradeTablesTest, LetterFromCourseCutoffs) {
    const DWORD course = AddCourse("Course");
    EXPECT_EQ(GetGradeFromPercent(course, 0.9), 2);
    EXPECT_EQ(GetGradeFromPercent(course, 0.8999), 3);
    EXPECT_EQ(GetGradeFromPercent(course, 0.59), 12);
    EXPECT_EQ(CInstitutionTable::GetGradeNameFromGrade(GetGradeFromPercent(course, 0.59)).ToUtf8(), "F");

    apptest::SetCutoffs(course, {});
    EXPECT_EQ(GetGradeFromPercent(course, 0.10), 0);  // no cut-offs: every grade is the best

    // A later cut-off of the same grade replaces the earlier one.
    apptest::SetCutoffs(course, {90, 80});
    // Adds a second record for grade 0 beside the one with 90. At 60 % the grade is 0 only if the
    // new minimum of 50 wins; with 90 and 80 it would be 2.
    CGradingPolicyGradeTable cutoffs;
    ASSERT_TRUE(cutoffs.Open());
    ASSERT_TRUE(cutoffs.NewRecord());
    cutoffs.SetCourseID(course);
    cutoffs.SetGrade(0);
    cutoffs.SetMinimumPercent(50);
    ASSERT_TRUE(cutoffs.UpdateRecord());
    EXPECT_EQ(GetGradeFromPercent(course, 0.6), 0);
}

// --- What-if mode --------------------------------------------------------------------------------------

double StoredGrade(DWORD course) {
    CCourseTable courses;
    // -2.0 tells a course that cannot be read from one without a grade, which holds -1.0.
    if (!courses.Open() || !courses.MoveToRecord(course)) return -2.0;
    return courses.GetCurrentGrade();
}

CourseworkScore ScoreOf(DWORD coursework) {
    CCourseworkTable table;
    if (!table.Open() || !table.MoveToRecord(coursework)) return {-2.0, -2.0, ScoreKind::Actual};
    return GetCourseworkScore(table);
}

class WhatIfTest : public AppTest {
  protected:
    // The single instance that the grade functions consult as well, so a change made here affects
    // their results.
    CWhatIfState& whatIf = CWhatIfState::Instance();
};

TEST_F(WhatIfTest, WhatIfScoreHidesStoredScoreUntilModeEnds) {
    const DWORD course = AddCourse("Course");
    const DWORD type = AddCwType(course);
    const DWORD first = AddCoursework(course, type, 8, 10);
    AddCoursework(course, type, 18, 20);
    ASSERT_EQ(Recalculate(course), "B+ 86.66");
    const double stored = StoredGrade(course);

    whatIf.Toggle();
    // Stored as Actual but read back as WhatIf: the kind passed in does not survive. The course
    // then has 28 of 30, which is 93.33 %.
    whatIf.SetCourseworkScore(first, {10, 10, ScoreKind::Actual});
    EXPECT_EQ(ScoreOf(first), (CourseworkScore{10, 10, ScoreKind::WhatIf}));
    EXPECT_EQ(Recalculate(course), "A 93.33");
    EXPECT_EQ(StoredGrade(course), stored);  // the database is not touched

    whatIf.Toggle();
    EXPECT_EQ(ScoreOf(first), (CourseworkScore{8, 10, ScoreKind::Actual}));
    // No recalculation here: leaving the mode uncovers the stored grade, which was never
    // overwritten.
    EXPECT_EQ(GradeText(course), "B+ 86.66");
}

TEST_F(WhatIfTest, PredictionFillsUnscoredCourseworkWithPossibleWhileOn) {
    const DWORD course = AddCourse("Course");
    const DWORD type = AddCwType(course);
    AddCoursework(course, type, 9, 10);
    const DWORD open = AddCoursework(course, type, kNone, 10);
    const DWORD noPossible = AddCoursework(course, type, kNone, kNone);
    ASSERT_EQ(Recalculate(course), "A- 90");

    // Stored while the mode is off: no effect until it is on.
    whatIf.SetTypePrediction(type, 0.5);
    EXPECT_EQ(ScoreOf(open), (CourseworkScore{kNone, 10, ScoreKind::Actual}));
    EXPECT_EQ(Recalculate(course), "A- 90");

    whatIf.Toggle();
    // The prediction is a fraction of the possible: 0.5 of 10 is 5. The coursework without a
    // possible stays unscored, as there is nothing to multiply.
    EXPECT_EQ(ScoreOf(open), (CourseworkScore{5, 10, ScoreKind::Predicted}));
    EXPECT_EQ(ScoreOf(noPossible), (CourseworkScore{kNone, kNone, ScoreKind::Actual}));
    // 9 scored plus 5 predicted, so the next calculation gives 14 of 20.
    EXPECT_EQ(GetCwTypeSummary(type, 0).Score, 14.0);
    EXPECT_EQ(GradeText(course), "A- 90");  // the grade follows at its next calculation
    EXPECT_EQ(Recalculate(course), "C- 70");

    // Replaced as a whole.
    whatIf.ClearTypePredictions();
    whatIf.SetTypePrediction(type, 1.0);
    // The predicted score is now 10, which makes 19 of 20.
    EXPECT_EQ(Recalculate(course), "A 95");
}

TEST_F(WhatIfTest, LeavingModeForgetsEverything) {
    whatIf.SetActive(TRUE);
    // The IDs need no records, since the what-if state is used here without any table.
    whatIf.SetCourseGrade(1, 0.5);
    whatIf.SetCourseGrade(1, 0.7);  // a second store replaces
    whatIf.SetCourseworkScore(2, {1, 2, ScoreKind::WhatIf});
    whatIf.SetTypePrediction(3, 0.9);
    double grade = 0;
    ASSERT_TRUE(whatIf.LookupCourseGrade(1, grade));
    EXPECT_EQ(grade, 0.7);

    // Turning the mode off empties all three stores: course grades, coursework scores and type
    // predictions.
    whatIf.Toggle();
    EXPECT_FALSE(whatIf.IsActive());
    CourseworkScore score;
    double prediction = 0;
    EXPECT_FALSE(whatIf.LookupCourseGrade(1, grade));
    EXPECT_FALSE(whatIf.LookupCourseworkScore(2, score));
    EXPECT_FALSE(whatIf.LookupTypePrediction(3, prediction));

    // Predictions stored while the mode is off survive another off and the turn on.
    whatIf.SetTypePrediction(3, 0.9);
    // The mode is already off, so this is not a change and clears nothing.
    whatIf.SetActive(FALSE);
    EXPECT_TRUE(whatIf.LookupTypePrediction(3, prediction));
    whatIf.Toggle();
    EXPECT_TRUE(whatIf.LookupTypePrediction(3, prediction));
}

TEST_F(WhatIfTest, CurrentGradeShownFromWhatIfWhenStored) {
    const DWORD course = AddCourse("Course");
    AddCoursework(course, AddCwType(course), 8, 10);
    ASSERT_EQ(Recalculate(course), "B- 80");
    whatIf.Toggle();
    // With no what-if grade for the course, the lookup falls back to the stored CurrentGrade even
    // while the mode is on.
    EXPECT_EQ(GetCurrentGradeFromCourseID(course), 0.8);  // nothing stored for the course yet
    whatIf.SetCourseGrade(course, 0.95);
    EXPECT_EQ(GetCurrentGradeFromCourseID(course), 0.95);
    EXPECT_EQ(GetCurrentGradeFromCourseID(98765), -1.0);
}

}  // namespace
