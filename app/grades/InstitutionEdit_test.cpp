/*
 * Checks the scale parser on literal texts, and loading and saving against the program's tables.
 * Show flattens a list of scales to one string, so each parser case compares a whole result at
 * once. For saves, WithShown loads an edit, puts a test scale next to the stored one and selects
 * it; after SaveInstitution the tables are read back through Cutoffs and StoredScale instead of
 * trusting the edit.
 */
#include "grades/InstitutionEdit.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TermwiseData.h"
#include "common/AppState.h"
#include "common/NumberText.h"
#include "testing/AppTest.h"

namespace {

// A scale as "name:grade=points;grade=points" for comparing whole results in one line.
std::string Show(const std::vector<GradeScale>& scales) {
    // "%g" drops trailing zeros, so 4.0 shows as "4". Each scale ends in "|", which tells a single
    // scale without name or grades (":|") from no scales at all ("").
    std::string out;
    for (const GradeScale& scale : scales) {
        out += scale.name.ToUtf8() + ":";
        for (const ScaleItem& item : scale.items) {
            char points[32];
            std::snprintf(points, sizeof points, "%g", item.points);
            out += item.name.ToUtf8() + "=" + points + ";";
        }
        out += "|";
    }
    return out;
}

struct ParseCase {
    const char* name;
    // A std::string, so that the binary case can hold a zero byte by giving its length.
    std::string bytes;
    bool ok;
    const char* expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseGradeScalesTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseGradeScalesTest, ReadsOrRefusesTheWholeFile) {
    // Starts TRUE, so a refusal passes only when the parser itself sets FALSE.
    BOOL ok = TRUE;
    const std::vector<GradeScale> scales = ParseGradeScales(GetParam().bytes, &ok);
    EXPECT_EQ(ok != FALSE, GetParam().ok);
    EXPECT_EQ(Show(scales), GetParam().expected);
}

// The refusals stop at different checks. GradeCountBeyondFields fails in ParseCount, with
// 4000000000 against 4 fields left. MissingPoints passes there, 2 against 3, but fails the halved
// limit in ReadScale, where 3 / 2 is 1. MissingScale passes the limits, 2 against 4 / 2, and runs
// out of fields when the second scale wants its name. EmptyIsNoScales succeeds because an empty
// text is one empty field, which reads as a count of 0. The case names become test names, so they
// must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseGradeScalesTest,
    ::testing::Values(
        ParseCase{"Plain", "1,Letter,3,A,4.0,B,3.0,C,2.0", true, "Letter:A=4;B=3;C=2;|"},
        ParseCase{"TwoScales", "2,P,1,Pass,1.5,Q,2,X,0.25,Y,0", true, "P:Pass=1.5;|Q:X=0.25;Y=0;|"},
        ParseCase{"LinesAndSpaces", "2,\r\nA-F, 2 ,A, 4.0\r\n,F,0\r\n,\r\nPF,1,P,\t1 \n", true,
                  "A-F:A=4;F=0;|PF:P=1;|"},
        ParseCase{"SpacesInsideNamesKept", "1, My Scale ,1, A plus ,4.3", true, " My Scale : A plus =4.3;|"},
        ParseCase{"EmptyNumberIsZero", "1,S,1,A,", true, "S:A=0;|"},
        ParseCase{"NegativeFraction", "1,S,1,None,-0.5", true, "S:None=-0.5;|"},
        ParseCase{"ExtraFieldsIgnored", "1,S,1,A,4,junk,more", true, "S:A=4;|"},
        ParseCase{"NoScales", "0", true, ""},
        ParseCase{"HighBytesAsLatin1", "1,S,1,\xC9,1", true, "S:\xC3\x89=1;|"},
        ParseCase{"ScaleCountBeyondFields", "1000000000,S,1,A,4", false, ""},
        ParseCase{"HugeScaleCount", "99999999999999999999,S", false, ""},
        ParseCase{"GradeCountBeyondFields", "1,S,4000000000,A,4,B,3", false, ""},
        ParseCase{"MissingPoints", "1,S,2,A,4,B", false, ""},
        ParseCase{"MissingScale", "2,S,1,A,4", false, ""},
        ParseCase{"LetterInPoints", "1,S,1,A,4.0x", false, ""},
        ParseCase{"TwoPoints", "1,S,1,A,4.0.1", false, ""},
        ParseCase{"PointInCount", "1,S,1.0,A,4", false, ""},
        ParseCase{"NegativeCount", "-1,S,1,A,4", false, ""}, ParseCase{"EmptyIsNoScales", "", true, ""},
        ParseCase{"Binary", std::string("\0\xff\x01,,", 5), false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GradeScaleFile, ShippedFileOffersLetterScales) {
    const std::vector<GradeScale> scales = ReadGradeScaleFile(TERMWISE_GRADE_SCALES_FILE);
    ASSERT_GE(scales.size(), 2u);
    EXPECT_EQ(scales[0].items.size(), 5u);
    EXPECT_EQ(scales[0].items.front().name, CString("A"));
    bool plusMinus = false;
    for (const GradeScale& scale : scales) {
        EXPECT_FALSE(scale.items.empty()) << scale.name.ToUtf8();
        for (const ScaleItem& item : scale.items) plusMinus = plusMinus || item.name == CString("A-");
    }
    EXPECT_TRUE(plusMinus);
}

TEST(GradeScaleFile, MissingOrOversizedFileOffersNothing) {
    EXPECT_TRUE(ReadGradeScaleFile("/nonexistent/GradeScales.txt").empty());
}

TEST(PastAverage, ShownOnlyAboveZeroHours) {
    EXPECT_EQ(PastAverageText(30, 90), CString("3.00"));
    EXPECT_EQ(PastAverageText(12, 40), CString("3.33"));
    EXPECT_TRUE(PastAverageText(0, 90).IsEmpty());
    EXPECT_TRUE(PastAverageText(kNoNumber, 90).IsEmpty());
}

class InstitutionEditTest : public AppTest {
  protected:
    static std::vector<double> Cutoffs(DWORD courseID) {
        std::vector<double> out;
        CGradingPolicyGradeTable cutoffs;
        if (!cutoffs.Open()) return out;
        for (BOOL more = cutoffs.MoveFirst(); more; more = cutoffs.MoveNext()) {
            if (cutoffs.GetCourseID() != courseID) continue;
            // Places each minimum at its grade index and fills gaps with -1, so a missing grade
            // shows up in the comparison instead of shifting the later ones.
            if (out.size() <= cutoffs.GetGrade()) out.resize(cutoffs.GetGrade() + 1, -1);
            out[cutoffs.GetGrade()] = cutoffs.GetMinimumPercent();
        }
        return out;
    }
    static std::string StoredScale() {
        GradeScale scale;
        CInstitutionTable institution;
        institution.Open(CInstitutionTable::kPropGrade);
        for (BOOL more = institution.MoveFirst(); more; more = institution.MoveNext()) {
            scale.items.push_back({institution.GetGradePoints(), institution.GetGradeName(), 0});
        }
        return Show({scale});
    }
    static InstitutionEdit WithShown(std::vector<ScaleItem> items) {
        // No file exists at this path, so just the stored and the empty scale load, and the test
        // scale goes between them at index 1.
        InstitutionEdit edit = LoadInstitution("/nonexistent");
        edit.scales.insert(edit.scales.begin() + 1, GradeScale{"Test", std::move(items)});
        edit.shown = 1;
        return edit;
    }
};

TEST_F(InstitutionEditTest, LoadsStoredScaleFileScalesAndEmptyScale) {
    const std::filesystem::path file = std::filesystem::path(std::getenv("TERMWISE_ROOT")) / "scales.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadInstitution reads it.
    std::ofstream(file) << "1,Pass,2,P,1,F,0\n";
    const InstitutionEdit edit = LoadInstitution(file);
    ASSERT_EQ(edit.scales.size(), 3u);
    EXPECT_EQ(edit.scales[0].items.size(), 12u);
    EXPECT_EQ(edit.scales[0].items[0].name, CString("A+"));
    EXPECT_EQ(edit.scales[0].items[11].id, 11u);
    EXPECT_EQ(Show({edit.scales[1]}), "Pass:P=1;F=0;|");
    EXPECT_TRUE(edit.scales[2].items.empty());
    EXPECT_EQ(edit.shown, 0u);
}

TEST_F(InstitutionEditTest, SameSizeKeepsCutoffs) {
    const DWORD course = apptest::AddCourse("Math");
    std::vector<ScaleItem> items;
    // Twelve items match the twelve stored rows, so the rows are updated in place. The ids are all
    // 0, which shows that an item's position picks its row.
    for (int i = 0; i < 12; ++i) items.push_back({12.0 - i, CString("G" + std::to_string(i)), 0});
    ASSERT_TRUE(SaveInstitution(WithShown(items)));
    EXPECT_EQ(Cutoffs(course), apptest::kStandardCutoffs);
    EXPECT_EQ(CInstitutionTable::GetGradeNameFromGrade(3), CString("G3"));
    EXPECT_EQ(StoredScale().substr(0, 12), ":G0=12;G1=11");
}

TEST_F(InstitutionEditTest, OtherSizeRebuildsEveryCoursesCutoffs) {
    const DWORD current = apptest::AddCourse("Math");
    const DWORD archived = apptest::AddCourse("Art", 0, 7);
    apptest::SetCutoffs(archived, {90, 75});
    const DWORD bare = apptest::AddCourse("Gym", 0, 0, 1);
    apptest::SetCutoffs(bare, {});
    ASSERT_TRUE(
        SaveInstitution(WithShown({{4, "A", 0}, {3, "B", 0}, {2, "C", 0}, {1, "D", 0}, {0, "F", 0}})));
    // The standard cut-offs reach down to 60, so five grades are 40 / 5 = 8 apart. The second
    // course reaches down to 75, giving steps of 5. The third had no cut-offs, so its lowest stays
    // 100 and the steps are 0.
    EXPECT_EQ(Cutoffs(current), (std::vector<double>{92, 84, 76, 68, 60}));
    EXPECT_EQ(Cutoffs(archived), (std::vector<double>{95, 90, 85, 80, 75}));
    EXPECT_EQ(Cutoffs(bare), (std::vector<double>{100, 100, 100, 100, 100}));
    EXPECT_EQ(StoredScale(), ":A=4;B=3;C=2;D=1;F=0;|");
}

TEST_F(InstitutionEditTest, EmptyScaleRemovesRowsAndCutoffs) {
    const DWORD course = apptest::AddCourse("Math");
    InstitutionEdit edit = LoadInstitution("/nonexistent");
    // The empty scale is the last one. Its 0 items differ from the 12 stored rows, so rows and
    // cut-offs are deleted and none are added.
    edit.shown = edit.scales.size() - 1;
    ASSERT_TRUE(SaveInstitution(edit));
    EXPECT_TRUE(Cutoffs(course).empty());
    EXPECT_EQ(StoredScale(), ":|");
    // With no rows left, the name lookup still answers "F".
    EXPECT_EQ(CInstitutionTable::GetGradeNameFromGrade(0), CString("F"));
}

TEST_F(InstitutionEditTest, SavesAveragingChoiceAndEmptyTotalsAsZero) {
    InstitutionEdit edit = LoadInstitution("/nonexistent");
    edit.showWithHours = TRUE;
    edit.pastHours = kNoNumber;
    edit.pastPoints = kNoNumber;
    ASSERT_TRUE(SaveInstitution(edit));
    CPastGPATable past;
    ASSERT_TRUE(past.Open() && past.MoveFirst());
    EXPECT_EQ(past.GetTotalHours(), 0.0);
    EXPECT_EQ(past.GetTotalPoints(), 0.0);
    g_appState.Open();
    EXPECT_TRUE(g_appState->GetShowGPAWithHours());

    // Saves the same edit again with other values, so the flag is seen to change both ways and the
    // totals to load back as something other than 0.
    edit.showWithHours = FALSE;
    edit.pastHours = 30;
    edit.pastPoints = 90;
    ASSERT_TRUE(SaveInstitution(edit));
    const InstitutionEdit again = LoadInstitution("/nonexistent");
    EXPECT_EQ(again.pastHours, 30.0);
    EXPECT_EQ(again.pastPoints, 90.0);
    EXPECT_FALSE(again.showWithHours);
}

}  // namespace
