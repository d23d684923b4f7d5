// Everything of the program that works without a window: program-wide state, resource texts, course
// records and order queries, grades and averages, and what the home screen shows. Includes no Qt header.
#pragma once

#include "common/AppState.h"
#include "common/Clock.h"
#include "common/NumberText.h"
#include "common/OutlookLink.h"
#include "common/ProgramResources.h"
#include "common/Tokenizer.h"
#include "courses/CourseLifecycle.h"
#include "courses/OrderQueries.h"
#include "grades/CourseworkEdit.h"
#include "grades/CourseworkRemoval.h"
#include "grades/GradeCalculation.h"
#include "grades/GradeFormat.h"
#include "grades/GradePointAverage.h"
#include "grades/MainListRow.h"
#include "grades/WhatIfState.h"
#include "shell/MainListModel.h"
#include "shell/SampleData.h"
