// The product's installation folder, from ProgFilesFolder under the product key in HKEY_LOCAL_MACHINE.
#pragma once

#include "QvcString.h"

// out = the folder with a trailing backslash, or "" when the value is missing or blank. The value is
// written back in that form on every call. Returns out.
CQvcString* GetProgFilesFolder(CQvcString* out);
