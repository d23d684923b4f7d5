/*
 * Holds the process-wide what-if values in three maps keyed by identifier, and the switch that
 * says whether the mode is on. The lookups don't consult the switch, so a caller that cares has to
 * ask IsActive itself.
 */
#include "grades/WhatIfState.h"

CWhatIfState& CWhatIfState::Instance() {
    static CWhatIfState state;
    return state;
}

void CWhatIfState::SetActive(BOOL active) {
    if (m_active && !active) {
        m_courseGrades.clear();
        m_scores.clear();
        m_predictions.clear();
    }
    // Stored as exactly TRUE or FALSE, whatever nonzero value the caller passes.
    m_active = active ? TRUE : FALSE;
}

BOOL CWhatIfState::LookupCourseGrade(DWORD courseID, double& grade) const {
    auto it = m_courseGrades.find(courseID);
    if (it == m_courseGrades.end()) return FALSE;
    grade = it->second;
    return TRUE;
}

BOOL CWhatIfState::LookupCourseworkScore(DWORD courseworkID, CourseworkScore& score) const {
    auto it = m_scores.find(courseworkID);
    if (it == m_scores.end()) return FALSE;
    score = it->second;
    return TRUE;
}

BOOL CWhatIfState::LookupTypePrediction(DWORD cwTypeID, double& fraction) const {
    auto it = m_predictions.find(cwTypeID);
    if (it == m_predictions.end()) return FALSE;
    fraction = it->second;
    return TRUE;
}
