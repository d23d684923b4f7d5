// Everything the program offers its parts and its tests: program-wide state, courses and grades.
#pragma once

#include "AppState.h"
#include "CourseLifecycle.h"
#include "GradeCalculation.h"
#include "GradeFormat.h"
#include "GradePointAverage.h"
#include "OrderQueries.h"
#include "ResourceStrings.h"
#include "WhatIfState.h"
