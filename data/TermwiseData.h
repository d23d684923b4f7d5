// The data library: every public class and free function of TermwiseData, for its users and its tests.
#pragma once

#include "CeDatabaseEx.h"
#include "CourseTables.h"
#include "DataTable.h"
#include "DatabaseCheck.h"
#include "DatabaseLifecycle.h"
#include "GradingTables.h"
#include "Paths.h"
#include "StateTables.h"
