// The program's texts come from the resource library, looked up by number.
#pragma once

#include "CString.h"
#include "Module.h"

// The text of string resource `id` of the program's resource library; empty when the library or the
// string is missing. The library is loaded by its bare file name on the first lookup and stays loaded
// until FreeResourceLibrary or the end of the process.
CString LoadResString(unsigned id);

// Loads the resource library now when it is not loaded yet; FALSE when it cannot be loaded (a later
// lookup tries again).
int LoadResourceLibrary();
void FreeResourceLibrary();

// The loaded resource library, the source of every numbered text, menu, toolbar and picture of the
// program; null while it is not loaded. Not owned: valid until FreeResourceLibrary.
module::Handle GetResourceHandle();
