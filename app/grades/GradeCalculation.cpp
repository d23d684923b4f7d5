#include "grades/GradeCalculation.h"

#include <cmath>
#include <optional>

#include "TermwiseData.h"
#include "WriteScope.h"

namespace {

// Weighting values as stored in a grading policy; any other value is read as points, the weighting of a
// course without a policy, so a damaged record still yields a sensible grade.
WORD NormalizeWeighting(WORD weighting) {
    switch (weighting) {
        case CGradingPolicyTable::WeightByCwType:
        case CGradingPolicyTable::WeightByCoursework:
            return weighting;
        default:
            return CGradingPolicyTable::WeightByPoints;
    }
}

// A possible total that is no larger than this share of the type's possible total counts as none:
// subtracting one coursework's possible from a sum that held it can leave a rounding residue instead of
// exactly 0, and dividing by that residue would make a meaningless, huge percentage.
constexpr double kEmptyPossibleShare = 1e-12;

// The open tables one summary needs, so that a whole course is summed with one open of each.
class CSummaryReader {
  public:
    CSummaryReader() {
        m_typesOpen = m_types.Open();
        m_courseworkOpen = m_coursework.Open(CCourseworkTable::kPropCwTypeID);
        // Read only what the totals use; the record identifier comes with every filter.
        m_coursework.SetFilter(5, CCourseworkTable::kPropCompleted, CCourseworkTable::kPropScore,
                               CCourseworkTable::kPropPossible, CCourseworkTable::kPropCwTypeID,
                               CCourseworkTable::kPropWeight);
    }

    CwTypeSummary Summarize(DWORD cwTypeID, WORD weighting);

  private:
    struct Visit {
        double weight;
        CourseworkScore score;
    };

    CCwTypeTable m_types;
    CCourseworkTable m_coursework;
    BOOL m_typesOpen = FALSE;
    BOOL m_courseworkOpen = FALSE;
};

CwTypeSummary CSummaryReader::Summarize(DWORD cwTypeID, WORD weighting) {
    CwTypeSummary summary;
    if (!m_typesOpen || !m_types.MoveToRecord(cwTypeID)) return summary;
    summary.CwTypeID = cwTypeID;
    summary.Drops = m_types.GetDrops();
    summary.Name = m_types.GetCwTypeName();
    if (weighting == CGradingPolicyTable::WeightByCwType) summary.Weight = m_types.GetWeight();
    if (!m_courseworkOpen) return summary;

    // One walk collects the coursework; weighting 2 needs the type's total weight before the main pass.
    std::vector<Visit> visits;
    double totalWeight = 0.0;
    CCeDBProp seek(CCourseworkTable::kPropCwTypeID, CCeDBProp::Type_ULong);
    seek.SetULong(cwTypeID);
    m_coursework.SetSeekValue(&seek, CDataTable::SeekEqual);
    for (BOOL more = m_coursework.MoveFirst(); more; more = m_coursework.MoveNext()) {
        ++summary.Count;
        if (m_coursework.GetCompleted() >= 100) ++summary.DoneCount;
        const double weight = m_coursework.GetWeight();
        if (weight > 0.0) totalWeight += weight;
        visits.push_back({weight, GetCourseworkScore(m_coursework)});
    }
    m_coursework.SetSeekValue(nullptr, CDataTable::SeekEqual);

    if (weighting == CGradingPolicyTable::WeightByCoursework) summary.Possible = 1.0;

    DropList drops;
    for (const Visit& visit : visits) {
        const CourseworkScore& score = visit.score;
        if (summary.Drops > 0) drops.push_back({visit.weight, score.Score, score.Possible});
        if (score.Score < 0.0) continue;
        if (summary.Score == -1.0) summary.Score = 0.0;

        if (weighting == CGradingPolicyTable::WeightByCoursework) {
            if (visit.weight <= 0.0) continue;  // only a weight above 0 counts as a weight
            summary.Weight += visit.weight;
            // totalWeight is at least this weight here, so the share never divides by zero; a type whose
            // weights are all 0 or less earns nothing.
            if (score.Possible > 0.0)
                summary.Score += (score.Score / score.Possible) * (visit.weight / totalWeight);
        } else {
            summary.Score += score.Score;
            if (score.Possible != -1.0) summary.Possible += score.Possible;
        }
    }

    if (summary.Drops > 0 && summary.Score != -1.0) {
        for (WORD i = 0; i < summary.Drops; ++i) {
            if (!DropLowestCoursework(summary, weighting, drops)) break;
        }
    }
    return summary;
}

}  // namespace

void GetCwTypesInOrder(DWORD courseID, IdPositionList& list) {
    list.clear();
    CCwTypeOrderTable order;
    if (!order.Open(CCwTypeOrderTable::kPropCourseID)) return;
    CCeDBProp seek(CCwTypeOrderTable::kPropCourseID, CCeDBProp::Type_ULong);
    seek.SetULong(courseID);
    order.SetSeekValue(&seek, CDataTable::SeekEqual);
    for (BOOL more = order.MoveFirst(); more; more = order.MoveNext())
        list.push_back({order.GetCwTypeID(), order.GetCwTypePosition()});
    order.Close();
    SortByPosition(list);
}

CourseworkScore GetCourseworkScore(CCourseworkTable& coursework) {
    const CWhatIfState& whatIf = CWhatIfState::Instance();
    CourseworkScore score;
    if (whatIf.IsActive() && whatIf.LookupCourseworkScore(coursework.GetRecordID(), score)) {
        score.Kind = ScoreKind::WhatIf;
        return score;
    }
    score.Possible = coursework.GetPossible();
    score.Score = coursework.GetScore();
    score.Kind = ScoreKind::Actual;
    double prediction = 0.0;
    if (whatIf.IsActive() && score.Score == -1.0 && score.Possible > 0.0 &&
        whatIf.LookupTypePrediction(coursework.GetCwTypeID(), prediction)) {
        score.Score = prediction * score.Possible;
        score.Kind = ScoreKind::Predicted;
    }
    return score;
}

CwTypeSummary GetCwTypeSummary(DWORD cwTypeID, WORD weighting) {
    CSummaryReader reader;
    return reader.Summarize(cwTypeID, NormalizeWeighting(weighting));
}

BOOL DropLowestCoursework(CwTypeSummary& summary, WORD weighting, DropList& items) {
    // Drops have no effect when each coursework carries its own weight.
    if (weighting == CGradingPolicyTable::WeightByCoursework) return FALSE;
    // Without possible points there is no percentage to raise (and every candidate has some).
    if (!(summary.Possible > 0.0)) return FALSE;

    const double current = summary.Score / summary.Possible;
    double best = current;
    std::size_t choice = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DropItem& item = items[i];
        // A negative score other than -1.0 was never added to the totals, so it cannot be taken out.
        if (item.Score < 0.0 || !(item.Possible > 0.0)) continue;
        if (!(item.Score / item.Possible < current)) continue;
        // Dropping the last possible points would leave no percentage at all: never the better choice.
        const double restPossible = summary.Possible - item.Possible;
        if (restPossible <= summary.Possible * kEmptyPossibleShare) continue;
        const double rest = (summary.Score - item.Score) / restPossible;
        if (rest > best) {  // strictly: ties keep the earlier candidate
            best = rest;
            choice = i;
        }
    }
    if (choice == items.size()) return FALSE;

    summary.Score -= items[choice].Score;
    summary.Possible -= items[choice].Possible;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(choice));
    return TRUE;
}

double CalculateGradeFromSummaries(WORD weighting, const std::vector<CwTypeSummary>& summaries) {
    double total = 0.0;
    double weights = 0.0;
    bool contributes = false;
    switch (NormalizeWeighting(weighting)) {
        case CGradingPolicyTable::WeightByCwType:
            for (const CwTypeSummary& s : summaries) {
                // A type with no possible points (only extra credit, or 0 possible) has no percentage, so it
                // takes no part, as if it had no scores yet.
                if (s.Score == -1.0 || !(s.Possible > 0.0)) continue;
                contributes = true;
                total += (s.Score / s.Possible) * s.Weight;
                weights += s.Weight;
            }
            break;
        case CGradingPolicyTable::WeightByCoursework:
            for (const CwTypeSummary& s : summaries) {
                if (s.Score == -1.0) continue;
                contributes = true;
                total += s.Weight * s.Score;
                weights += s.Weight;
            }
            break;
        default: {
            double score = 0.0;
            double possible = 0.0;
            for (const CwTypeSummary& s : summaries) {
                if (s.Score == -1.0) continue;
                score += s.Score;
                possible += s.Possible;
            }
            return possible == 0.0 ? -1.0 : score / possible;
        }
    }
    if (!contributes) return -1.0;
    // Scored types whose weights add up to 0 have earned nothing yet that could be averaged.
    return weights != 0.0 ? total / weights : total;
}

void CalculateCurrentGrade(DWORD courseID) {
    CWhatIfState& whatIf = CWhatIfState::Instance();
    // Outside what-if mode the grade is read and stored in one transaction: the coursework it is made
    // of cannot change under it before it is stored, and its seeks (one a coursework type) need no read
    // lock of their own each.
    std::optional<CWriteScope> scope;
    if (!whatIf.IsActive()) scope.emplace();
    const WORD weighting = NormalizeWeighting(CGradingPolicyTable::GetWeightingFromCourseID(courseID));
    IdPositionList types;
    GetCwTypesInOrder(courseID, types);

    std::vector<CwTypeSummary> summaries;
    {
        CSummaryReader reader;
        for (const IdPosition& type : types) summaries.push_back(reader.Summarize(type.id, weighting));
    }
    const double grade = CalculateGradeFromSummaries(weighting, summaries);

    if (whatIf.IsActive()) {
        whatIf.SetCourseGrade(courseID, grade);
        return;
    }
    CCourseTable course;
    if (!course.Open()) return;
    course.SetFilter(1, CCourseTable::kPropCurrentGrade);
    // Written even when unchanged: every recalculation counts as a change of the course record for
    // replication, as the desktop companion has always seen it.
    if (course.MoveToRecord(courseID)) {
        course.SetCurrentGrade(grade);
        course.UpdateRecord();
    }
    course.Close();
}

double GetCurrentGradeFromCourseID(DWORD courseID) {
    const CWhatIfState& whatIf = CWhatIfState::Instance();
    double grade = -1.0;
    if (whatIf.IsActive() && whatIf.LookupCourseGrade(courseID, grade)) return grade;

    CCourseTable course;
    if (!course.Open()) return -1.0;
    course.SetFilter(1, CCourseTable::kPropCurrentGrade);
    if (course.MoveToRecord(courseID)) grade = course.GetCurrentGrade();
    course.Close();
    // A value no calculation here produces (from a damaged or foreign file) is shown as no grade.
    return std::isfinite(grade) ? grade : -1.0;
}

WORD GetGradeIndexFromCutoffs(const std::map<WORD, double>& cutoffs, double fraction) {
    constexpr double kCutoffTolerance = 1e-9;  // in percentage points
    const double percent = fraction * 100.0;
    const WORD count = static_cast<WORD>(cutoffs.size());
    for (WORD grade = 0; grade < count; ++grade) {
        auto it = cutoffs.find(grade);
        const double minimum = it == cutoffs.end() ? 0.0 : it->second;
        if (percent < minimum - kCutoffTolerance) continue;
        return grade;
    }
    return count;
}

WORD GetGradeFromPercent(DWORD courseID, double fraction) {
    std::map<WORD, double> cutoffs;
    CGradingPolicyGradeTable grades;
    if (grades.Open(CGradingPolicyGradeTable::kPropCourseID)) {
        CCeDBProp seek(CGradingPolicyGradeTable::kPropCourseID, CCeDBProp::Type_ULong);
        seek.SetULong(courseID);
        grades.SetSeekValue(&seek, CDataTable::SeekEqual);
        for (BOOL more = grades.MoveFirst(); more; more = grades.MoveNext())
            cutoffs[grades.GetGrade()] = grades.GetMinimumPercent();
        grades.Close();
    }
    return GetGradeIndexFromCutoffs(cutoffs, fraction);
}
