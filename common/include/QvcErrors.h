// Error catalogue: result code to message text.
#pragma once

#include "QvcString.h"

CQvcString* GetErrorText(long code, CQvcString* out);
CQvcString* GetErrorMessage(long code, CQvcString* out);
