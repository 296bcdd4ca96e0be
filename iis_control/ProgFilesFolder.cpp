/*
 * Reads the installation folder from HKEY_LOCAL_MACHINE, trims it, ends a non-empty value with a
 * backslash and writes that form back.
 */
#include "ProgFilesFolder.h"

#include <windows.h>

#include "QvcRegistry.h"

CQvcString* GetProgFilesFolder(CQvcString* out) {
  const char* key = "Software\\Quovane\\Ombrion";
  RegEnsureKey(HKEY_LOCAL_MACHINE, key, 1);
  RegReadString(HKEY_LOCAL_MACHINE, key, "ProgFilesFolder", "", out, 1);
  out->Trim();
  if (!out->IsEmpty()) out->AppendBackslash().Trim();
  RegWriteString(HKEY_LOCAL_MACHINE, key, "ProgFilesFolder", out->m_pszText, 1);
  return out;
}
