// The what-if overlay: while it is on, edited scores, per-type predictions and the course grades that
// follow from them live only here, never in the database.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Types.h"

// How a coursework's effective score came about; lists mark predicted and what-if scores.
enum class ScoreKind : std::int32_t {
    Actual = 0,     // read from the record
    Predicted = 1,  // filled in from the type's prediction
    WhatIf = 2,     // taken from the what-if overlay
};

// The effective score of one coursework. -1.0 means "none" for both values.
struct CourseworkScore {
    double Score = -1.0;
    double Possible = -1.0;
    ScoreKind Kind = ScoreKind::Actual;
    friend bool operator==(const CourseworkScore&, const CourseworkScore&) = default;
};

class CWhatIfState {
  public:
    // The one overlay of the process, made on first use (off and empty).
    static CWhatIfState& Instance();

    BOOL IsActive() const { return m_active; }
    // Turning the mode off forgets every what-if score, prediction and grade; turning it on keeps the
    // type predictions a prediction may have stored while the mode was off. SetActive(FALSE) while the
    // mode is already off changes nothing.
    void Toggle() { SetActive(!m_active); }
    void SetActive(BOOL active);

    // Each store replaces an earlier value under the same identifier. Each lookup returns FALSE and
    // leaves `value` unchanged when nothing is stored under the identifier.
    void SetCourseGrade(DWORD courseID, double grade) { m_courseGrades[courseID] = grade; }
    BOOL LookupCourseGrade(DWORD courseID, double& grade) const;
    void SetCourseworkScore(DWORD courseworkID, const CourseworkScore& score) {
        m_scores[courseworkID] = score;
    }
    BOOL LookupCourseworkScore(DWORD courseworkID, CourseworkScore& score) const;
    // A predicted fraction for the unscored coursework of a type (0.85 = 85 %).
    void SetTypePrediction(DWORD cwTypeID, double fraction) { m_predictions[cwTypeID] = fraction; }
    BOOL LookupTypePrediction(DWORD cwTypeID, double& fraction) const;
    // Predictions are replaced as a whole: empty them, then store the new set.
    void ClearTypePredictions() { m_predictions.clear(); }

  private:
    CWhatIfState() = default;

    BOOL m_active = FALSE;
    std::unordered_map<DWORD, double> m_courseGrades;
    std::unordered_map<DWORD, CourseworkScore> m_scores;
    std::unordered_map<DWORD, double> m_predictions;
};
