// Registry access for the product key, and the 8.3 short form of a path.
//
// Every registry function takes a 64-bit view flag (any value but 0 sets it): while it is set the key
// is reached through the 64-bit view first (KEY_WOW64_64KEY). The read and write functions fall back to
// the default view only when that open is denied; RegEnsureKey falls back after any failure. The write
// functions never create a key.
#pragma once

#include <windows.h>

#include "QvcString.h"

// 1 when the key could be opened or created, 0 when every attempt failed.
int RegEnsureKey(HKEY root, const char* subkey, int view64);

// Fills buffer (size bytes) with the value's bytes, or copies the default there; returns buffer.
char* RegReadStringBuf(HKEY root, const char* subkey, const char* valueName, const char* defaultText,
                       char* buffer, int size, int view64);

// out = the value (at most 511 bytes with its terminator) or the default; returns out.
CQvcString* RegReadString(HKEY root, const char* subkey, const char* valueName, const char* defaultText,
                          CQvcString* out, int view64);

// 0 written, -1 failed.
int RegWriteString(HKEY root, const char* subkey, const char* valueName, const char* text, int view64);

// The value, or the default when it cannot be read.
DWORD RegReadDword(HKEY root, const char* subkey, const char* valueName, DWORD defaultValue, int view64);

// 0 written, -1 failed.
int RegWriteDword(HKEY root, const char* subkey, const char* valueName, DWORD value, int view64);

// 1: out holds the short form, wrapped in the same quotes as the path; 0: out is "".
int GetShort83Path(const char* path, CQvcString* out);
