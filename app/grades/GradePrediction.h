// The per-type predictions of the current semester's courses, as the grade prediction dialog edits them.
// Predictions live in the what-if overlay only, never in the database.
#pragma once

#include <vector>

#include "CString.h"
#include "Types.h"

struct PredictionRow {
    double percent = -1.0;  // the predicted percentage; -1.0 for none
    CString typeName;
    DWORD cwTypeID = 0;
};

struct PredictionCourse {
    DWORD courseID = 0;
    CString name;
    std::vector<PredictionRow> rows;
};

// The courses of g_appState's current semester in course order (courses whose record is gone are left
// out), each with its types in type order and the overlay's prediction of each as a percentage.
std::vector<PredictionCourse> LoadPredictions();

// Replaces the overlay's type predictions by the rows that hold one, stored as fractions (85 -> 0.85).
void SavePredictions(const std::vector<PredictionCourse>& courses);
