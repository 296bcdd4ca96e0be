// Checks the command text of a program or script by its extension and splits it into the path and the
// parameters that follow it.
#pragma once

#include "QvcString.h"

#define QV_SCRIPT_PROGRAM 1
#define QV_SCRIPT_VBS 2
#define QV_SCRIPT_PS1 3

// 0 accepted, -1 rejected (the reason in error). Every output is set. The file need not exist: a path
// without a short form gives its long form as the short path.
int AdjustWinScript(const char* path, int type, CQvcString* longPath, CQvcString* shortPath, int paramCheck,
                    CQvcString* params, CQvcString* error);
