// How the FTPS and SFTP proxies show a password in their job logs: never the text itself.
#pragma once

#include "QvcString.h"

// What a log line shows for a password field: eight asterisks, or nothing when the field is empty.
const char* MaskedPassword(const char* password);

// The init string as logged, with the text of field 4 (from the end of the fourth "||" to the start
// of the fifth, or to the end) shown as MaskedPassword shows it. Without a fourth "||" there is no
// password field and the text is returned unchanged.
CQvcString MaskInitStringPassword(const char* initString);
