/*
 * Exercises loading, editing and saving a course's grading policy against a test store. Most tests
 * load an edit, change it in memory, save it, and then compare the store's content as one line of
 * text built by TypesText or CutoffsText. Those helpers load afresh, so they show what was written
 * and not the edit in hand. Some tests change the store between load and save, to check that
 * records are matched by identifier and not by position. The field checks at the end work on text
 * and one item alone.
 */
#include "grades/GradingPolicyEdit.h"

#include <string>

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "WriteScope.h"
#include "common/EditedItems.h"
#include "common/ProgramResources.h"
#include "courses/CourseLifecycle.h"
#include "grades/GradeCalculation.h"
#include "testing/AppTest.h"

namespace {

// "name weight/drops" of each stored type in type order, e.g. "Tests 40/1 Homework 60/0".
std::string TypesText(DWORD course) {
    GradingPolicyEdit edit;
    LoadGradingPolicy(course, edit);
    std::string text;
    for (const CwTypeItem& type : edit.Types) {
        if (!text.empty()) text += ' ';
        text += type.Name.ToUtf8() + " " + CString::FormatText(u"%g/%d", type.Weight, type.Drops).ToUtf8();
    }
    return text;
}

// Gives "grade=minimum" pairs in ascending grade order; a grade without a minimum shows as, for
// example, "11=-1".
std::string CutoffsText(DWORD course) {
    GradingPolicyEdit edit;
    LoadGradingPolicy(course, edit);
    std::string text;
    for (const CutoffItem& cutoff : edit.Cutoffs) {
        if (!text.empty()) text += ' ';
        text +=
            std::to_string(cutoff.Grade) + "=" + CString::FormatText(u"%g", cutoff.MinimumPercent).ToUtf8();
    }
    return text;
}

// Returns 0 when the coursework cannot be read, so a failed lookup shows up as a mismatch with the
// expected type.
DWORD TypeOf(DWORD coursework) {
    CCourseworkTable table;
    return table.Open() && table.MoveToRecord(coursework) ? table.GetCwTypeID() : 0;
}

void NameType(DWORD type, const char16_t* name) {
    CWriteScope scope;
    CCwTypeTable types;
    ASSERT_TRUE(types.Open() && types.MoveToRecord(type));
    types.SetCwTypeName(name);
    ASSERT_TRUE(types.UpdateRecord());
}

class GradingPolicyEditTest : public AppTest {
  protected:
    // The base set-up has to run before records are added. The course starts with "Tests" (weight
    // 40, 1 drop) at position 0 and "Homework" (weight 60, no drops) at position 1.
    void SetUp() override {
        AppTest::SetUp();
        course = apptest::AddCourse("Calc");
        tests = apptest::AddCwType(course, 40, 1, 0);
        homework = apptest::AddCwType(course, 60, 0, 1);
        NameType(tests, u"Tests");
        NameType(homework, u"Homework");
    }
    GradingPolicyEdit Loaded() {
        GradingPolicyEdit edit;
        LoadGradingPolicy(course, edit);
        return edit;
    }
    DWORD course = 0, tests = 0, homework = 0;
};

TEST_F(GradingPolicyEditTest, LoadsTypesInOrderWeightingAndCutoffsByGrade) {
    {
        CWriteScope scope;
        CGradingPolicyTable policy;
        ASSERT_TRUE(policy.Open());
        // The table is scanned in full, and records of other courses are left untouched.
        for (BOOL more = policy.MoveFirst(); more; more = policy.MoveNext()) {
            if (policy.GetCourseID() != course) continue;
            policy.SetWeightType(CGradingPolicyTable::WeightByCoursework);
            ASSERT_TRUE(policy.UpdateRecord());
        }
    }
    const GradingPolicyEdit edit = Loaded();
    EXPECT_EQ(TypesText(course), "Tests 40/1 Homework 60/0");
    // 2 is the value of WeightByCoursework, stored above.
    EXPECT_EQ(edit.Weighting, 2);
    ASSERT_EQ(edit.Cutoffs.size(), 12u);
    EXPECT_EQ(edit.Cutoffs[0].GradeName, CString(u"A+"));
    EXPECT_EQ(CutoffsText(course), "0=96 1=93 2=90 3=86 4=83 5=80 6=76 7=73 8=70 9=66 10=63 11=60");
}

TEST_F(GradingPolicyEditTest, ReorderedAddedAndEditedTypesAreStoredInDisplayOrder) {
    GradingPolicyEdit edit = Loaded();
    CwTypeItem quiz = NewCwTypeItem();
    quiz.Name = u"Quizzes";
    quiz.Weight = 10;
    // Index -1 appends the item, and the result is its new index, 2, after the two stored types.
    EXPECT_EQ(ApplyEditedItem<&CwTypeItem::CwTypeID>(edit.Types, -1, quiz), 2);
    EXPECT_EQ(MoveEditedItem(edit.Types, 2, -1), 1);  // the last moved up
    edit.Types[0].Drops = 2;
    ASSERT_TRUE(SaveGradingPolicy(edit));
    EXPECT_EQ(TypesText(course), "Tests 40/2 Quizzes 10/0 Homework 60/0");
    IdPositionList order;
    GetCwTypesInOrder(course, order);
    ASSERT_EQ(order.size(), 3u);
    // Saving renumbers the types by their place in the list, so the positions run 0, 1, 2 with no
    // gap after the move.
    for (WORD i = 0; i < 3; ++i) EXPECT_EQ(order[i].position, i);
}

TEST_F(GradingPolicyEditTest, DeletedTypesCourseworkMovesToFirstRemainingStoredType) {
    const DWORD work = apptest::AddCoursework(course, homework, 5, 10);
    GradingPolicyEdit edit = Loaded();
    // Index 1 is "Homework". The call also records its identifier in DeletedTypes, which is what
    // makes the save delete the stored record.
    ASSERT_TRUE(RemoveEditedItem<&CwTypeItem::CwTypeID>(edit.Types, edit.DeletedTypes, 1));
    ASSERT_TRUE(SaveGradingPolicy(edit));
    EXPECT_EQ(TypesText(course), "Tests 40/1");
    EXPECT_EQ(TypeOf(work), tests);
    IdPositionList order;
    GetCwTypesInOrder(course, order);
    EXPECT_EQ(order.size(), 1u) << "the deleted type's order record goes too";
}

TEST_F(GradingPolicyEditTest, WhenEveryStoredTypeGoesCourseworkGoesToFirstTypeSavedInTheRun) {
    const DWORD work1 = apptest::AddCoursework(course, tests, 5, 10);
    const DWORD work2 = apptest::AddCoursework(course, homework, 5, 10);
    GradingPolicyEdit edit = Loaded();
    for (const char16_t* name : {u"Labs", u"Essays"}) {
        CwTypeItem item = NewCwTypeItem();
        item.Name = name;
        ApplyEditedItem<&CwTypeItem::CwTypeID>(edit.Types, -1, item);
    }
    // Index 0 is removed twice because the list closes up: first "Tests" goes, then "Homework",
    // leaving the two new types.
    ASSERT_TRUE(RemoveEditedItem<&CwTypeItem::CwTypeID>(edit.Types, edit.DeletedTypes, 0));
    ASSERT_TRUE(RemoveEditedItem<&CwTypeItem::CwTypeID>(edit.Types, edit.DeletedTypes, 0));
    ASSERT_TRUE(SaveGradingPolicy(edit));
    EXPECT_EQ(TypesText(course), "Labs 0/0 Essays 0/0");
    IdPositionList order;
    GetCwTypesInOrder(course, order);
    ASSERT_FALSE(order.empty());
    // Deleting "Tests" first moves work1 to "Homework", which is still stored at that moment.
    // Deleting "Homework" then finds both pieces of coursework and no stored type to take them, so
    // they wait until "Labs" has been written and go there.
    EXPECT_EQ(TypeOf(work1), order[0].id);
    EXPECT_EQ(TypeOf(work2), order[0].id);
}

TEST_F(GradingPolicyEditTest, CutoffClearedToNoneAndWeightingChanged) {
    GradingPolicyEdit edit = Loaded();
    // With the full scale of twelve grades in ascending order, the index equals the grade, so this
    // clears grade 11.
    edit.Cutoffs[11].MinimumPercent = -1.0;
    edit.Cutoffs[0].MinimumPercent = 97.5;
    edit.Weighting = CGradingPolicyTable::WeightByCwType;
    ASSERT_TRUE(SaveGradingPolicy(edit));
    EXPECT_EQ(CutoffsText(course), "0=97.5 1=93 2=90 3=86 4=83 5=80 6=76 7=73 8=70 9=66 10=63 11=-1");
    EXPECT_EQ(CGradingPolicyTable::GetWeightingFromCourseID(course), CGradingPolicyTable::WeightByCwType);
}

TEST_F(GradingPolicyEditTest, CutoffsOfScaleWithGapsGoToTheirOwnGradesAndUnreadOnesStay) {
    // Starts from no cut-offs, so that the course holds only the grades written below.
    apptest::SetCutoffs(course, {});
    {
        CWriteScope scope;
        CGradingPolicyGradeTable cutoffs;
        ASSERT_TRUE(cutoffs.Open());
        // Grade 3 is written before grade 1, so the ascending order expected after loading has to
        // come from the sort. The minimums are 50 plus the grade: 53 and 51.
        for (WORD grade : {3, 1}) {
            ASSERT_TRUE(cutoffs.NewRecord());
            cutoffs.SetCourseID(course);
            cutoffs.SetGrade(grade);
            cutoffs.SetMinimumPercent(50.0 + grade);
            ASSERT_TRUE(cutoffs.UpdateRecord());
        }
    }
    GradingPolicyEdit edit = Loaded();
    ASSERT_EQ(CutoffsText(course), "1=51 3=53");
    edit.Cutoffs[1].MinimumPercent = 70;  // grade 3
    {
        // A cut-off made after the dialog read them has no item and keeps its value.
        CWriteScope scope;
        CGradingPolicyGradeTable cutoffs;
        ASSERT_TRUE(cutoffs.Open() && cutoffs.NewRecord());
        cutoffs.SetCourseID(course);
        cutoffs.SetGrade(0);
        cutoffs.SetMinimumPercent(88);
        ASSERT_TRUE(cutoffs.UpdateRecord());
    }
    ASSERT_TRUE(SaveGradingPolicy(edit));
    // Grade 0 now sorts first, though the edit has no item for it. Matching by position would have
    // shifted the values; by record, 70 reaches grade 3 and 88 stays.
    EXPECT_EQ(CutoffsText(course), "0=88 1=51 3=70");
}

TEST_F(GradingPolicyEditTest, WithoutPolicyRecordTheWeightingStaysByPoints) {
    {
        CWriteScope scope;
        CGradingPolicyTable policy;
        ASSERT_TRUE(policy.Open());
        for (BOOL more = policy.MoveFirst(); more; more = policy.MoveNext())
            if (policy.GetCourseID() == course) policy.DeleteRecord();
    }
    GradingPolicyEdit edit = Loaded();
    EXPECT_EQ(edit.Weighting, 0);
    // The save succeeds but has no record to put this choice in, so the weighting still reads as
    // by points.
    edit.Weighting = 2;
    ASSERT_TRUE(SaveGradingPolicy(edit));
    EXPECT_EQ(CGradingPolicyTable::GetWeightingFromCourseID(course), CGradingPolicyTable::WeightByPoints);
}

TEST_F(GradingPolicyEditTest, VanishedTypeIsMadeAnewNotWrittenOverAnother) {
    GradingPolicyEdit edit = Loaded();
    {
        CWriteScope scope;
        CCwTypeTable types;
        // Only the type record is deleted here. The edit still holds its old identifier, which the
        // save can no longer find.
        ASSERT_TRUE(types.Open() && types.MoveToRecord(homework) && types.DeleteRecord());
    }
    edit.Types[1].Name = u"Homework 2";
    ASSERT_TRUE(SaveGradingPolicy(edit));
    // The second type reads as name "Homework 2", weight 60 and no drops; "Tests" keeps its own
    // values.
    EXPECT_EQ(TypesText(course), "Tests 40/1 Homework 2 60/0");
}

// storedDrops and storedWeight are what the item must hold after the call; for a refusal they
// repeat its starting values.
struct FieldsCase {
    const char* drops;
    const char* weight;
    unsigned refusal;
    WORD storedDrops;
    double storedWeight;
};

class CwTypeFieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(CwTypeFieldsTest, DropsMustBeACountAndEmptyWeightIsZero) {
    const FieldsCase& c = GetParam();
    // The starting drops of 9 and weight of 33 differ from every accepted input, so a refused call
    // that changed the item would be noticed.
    CwTypeItem item{5, u"Tests", 33.0, 9};
    EXPECT_EQ(ReadCwTypeFields(CString(c.drops), CString(c.weight), item), c.refusal);
    EXPECT_EQ(item.Drops, c.storedDrops);
    EXPECT_EQ(item.Weight, c.storedWeight);
    EXPECT_EQ(item.Name, CString(u"Tests"));
}

// 65535 is the largest count a WORD holds and 65536 the first one refused. A negative weight such
// as -5 is accepted, while negative drops are not.
INSTANTIATE_TEST_SUITE_P(Cases, CwTypeFieldsTest,
                         ::testing::Values(FieldsCase{"2", "25.5", 0, 2, 25.5},
                                           FieldsCase{"0", "", 0, 0, 0.0},
                                           FieldsCase{"65535", "-5", 0, 65535, -5.0},
                                           // Refused: the item keeps what it had.
                                           FieldsCase{"", "10", kIdsDropsInvalid, 9, 33.0},
                                           FieldsCase{"-1", "10", kIdsDropsInvalid, 9, 33.0},
                                           FieldsCase{"65536", "10", kIdsDropsInvalid, 9, 33.0}));

}  // namespace
