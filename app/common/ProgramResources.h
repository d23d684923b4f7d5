// The program's one binding to its resource library: every numbered text, menu, toolbar and picture of
// the program comes from the library loaded here. Texts are named in the generated StringIds.h.
#pragma once

#include "CString.h"
#include "Module.h"
#include "StringIds.h"

// Loads the resource library by its bare file name now when it is not loaded yet; FALSE when it cannot
// be loaded (a later lookup tries again).
int LoadResourceLibrary();
// Frees the library; later lookups load it again.
void FreeResourceLibrary();

// The loaded resource library; null while it is not loaded. Not owned: valid until FreeResourceLibrary.
// Widgets read its menus and pictures through ui::ResourceLibrary::Of(ResourceLibraryHandle()).
module::Handle ResourceLibraryHandle();

// The text of string resource `id` (a kIds constant); empty when the library or the string is missing.
// Loads the library on first use.
CString LoadResString(unsigned id);
