// The data library: every public class and free function of TermwiseData, for its users and its tests.
#pragma once

#include "CeDatabaseEx.h"
#include "DataTable.h"
#include "Paths.h"
