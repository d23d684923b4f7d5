// Everything the data library offers its users: the store wrappers, the record-table base, the tables
// of the data model and the database lifecycle.
#pragma once

#include "CeDatabaseEx.h"
#include "CourseTables.h"
#include "DataTable.h"
#include "DatabaseLifecycle.h"
#include "GradingTables.h"
#include "Paths.h"
#include "StateTables.h"
