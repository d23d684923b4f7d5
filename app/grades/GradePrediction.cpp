/*
 * Copies type predictions between the what-if overlay and a list of courses with rows that can be
 * edited. Loading turns fractions into percentages and saving turns them back, with -1.0 standing
 * for no prediction in the rows.
 */
#include "grades/GradePrediction.h"

#include "TermwiseData.h"
#include "courses/OrderQueries.h"
#include "grades/GradeCalculation.h"
#include "grades/WhatIfState.h"

std::vector<PredictionCourse> LoadPredictions() {
    std::vector<PredictionCourse> out;
    IdPositionList courses;
    GetSemesterCourses(courses, kAllBits);
    CCourseTable table;
    if (!table.Open()) return out;
    const CWhatIfState& overlay = CWhatIfState::Instance();
    for (const IdPosition& course : courses) {
        if (!table.MoveToRecord(course.id)) continue;
        PredictionCourse entry{course.id, table.GetCourseName(), {}};
        IdPositionList types;
        GetCwTypesInOrder(course.id, types);
        for (const IdPosition& type : types) {
            double fraction = 0.0;
            // A stored prediction of 0 loads as 0.0, which stays distinct from the -1.0 of a type
            // without one.
            const double percent = overlay.LookupTypePrediction(type.id, fraction) ? fraction * 100.0 : -1.0;
            entry.rows.push_back({percent, CCwTypeTable::GetCwTypeNameFromID(type.id), type.id});
        }
        out.push_back(std::move(entry));
    }
    return out;
}

void SavePredictions(const std::vector<PredictionCourse>& courses) {
    CWhatIfState& overlay = CWhatIfState::Instance();
    // The loop below only sets predictions, so clearing first is what removes one whose row now
    // holds -1.0.
    overlay.ClearTypePredictions();
    for (const PredictionCourse& course : courses) {
        for (const PredictionRow& row : course.rows) {
            if (row.percent != -1.0) overlay.SetTypePrediction(row.cwTypeID, row.percent * 0.01);
        }
    }
}
