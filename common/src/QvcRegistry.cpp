/*
 * Wraps registry reads and writes of string and DWORD values and the ensuring of keys; each call
 * opens and closes its own key handle. A path can also be converted to its 8.3 short form, with
 * any surrounding quotes kept.
 */
#include "QvcRegistry.h"

#include <string.h>

namespace {

REGSAM ViewAccess(REGSAM access, int view64) { return view64 ? (access | KEY_WOW64_64KEY) : access; }

// Opens the key in the 64-bit view when asked; a denied open is tried once more in the default view.
LONG OpenWithFallback(HKEY root, const char* subkey, REGSAM access, int view64, HKEY* key) {
  *key = NULL;
  LONG rc = RegOpenKeyExA(root, subkey, 0, ViewAccess(access, view64), key);
  if (rc == ERROR_ACCESS_DENIED && view64) rc = RegOpenKeyExA(root, subkey, 0, access, key);
  return rc;
}

// Probes for the key and closes it at once; only success or failure is kept.
bool TryOpen(HKEY root, const char* subkey, REGSAM access) {
  HKEY key = NULL;
  if (RegOpenKeyExA(root, subkey, 0, access, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

bool TryCreate(HKEY root, const char* subkey, REGSAM access) {
  HKEY key = NULL;
  if (RegCreateKeyExA(root, subkey, 0, NULL, 0, access, NULL, &key, NULL) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

// Order of attempts: open in the asked view, then create there; only when the flag is set, create
// and then open in the default view. The first success returns 1.
int RegEnsureKey(HKEY root, const char* subkey, int view64) {
  if (TryOpen(root, subkey, ViewAccess(KEY_READ, view64))) return 1;
  if (TryCreate(root, subkey, ViewAccess(KEY_ALL_ACCESS, view64))) return 1;
  if (!view64) return 0;
  if (TryCreate(root, subkey, KEY_ALL_ACCESS)) return 1;
  if (TryOpen(root, subkey, KEY_READ)) return 1;
  return 0;
}

char* RegReadStringBuf(HKEY root, const char* subkey, const char* valueName, const char* defaultText,
                       char* buffer, int size, int view64) {
  // A null buffer, or a size of 0 or less, is returned untouched.
  if (buffer == NULL || size <= 0) return buffer;
  // Zeroing first terminates any string value shorter than size. A value that does not fit makes
  // the query fail, and the default is copied instead.
  memset(buffer, 0, size);
  HKEY key = NULL;
  if (OpenWithFallback(root, subkey, KEY_READ, view64, &key) == ERROR_SUCCESS) {
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(size);
    LONG rc = RegQueryValueExA(key, valueName, NULL, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(key);
    if (rc == ERROR_SUCCESS) return buffer;
  }
  lstrcpyA(buffer, defaultText != NULL ? defaultText : "");
  return buffer;
}

CQvcString* RegReadString(HKEY root, const char* subkey, const char* valueName, const char* defaultText,
                          CQvcString* out, int view64) {
  // One byte more than offered, so the text is terminated even when the value is not.
  char buffer[512];
  memset(buffer, 0, sizeof buffer);
  RegReadStringBuf(root, subkey, valueName, defaultText, buffer, 511, view64);
  out->Assign(buffer);
  return out;
}

int RegWriteString(HKEY root, const char* subkey, const char* valueName, const char* text, int view64) {
  HKEY key = NULL;
  if (OpenWithFallback(root, subkey, KEY_WRITE, view64, &key) != ERROR_SUCCESS) return -1;
  if (text == NULL) text = "";
  LONG rc = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(strlen(text) + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 0 : -1;
}

DWORD RegReadDword(HKEY root, const char* subkey, const char* valueName, DWORD defaultValue, int view64) {
  // Starting from the default means a missing value returns it unchanged.
  DWORD result = defaultValue;
  DWORD bytes = sizeof result;
  HKEY key = NULL;
  if (OpenWithFallback(root, subkey, KEY_READ, view64, &key) != ERROR_SUCCESS) return defaultValue;
  DWORD type = 0;
  RegQueryValueExA(key, valueName, NULL, &type, reinterpret_cast<BYTE*>(&result), &bytes);
  RegCloseKey(key);
  return result;
}

int RegWriteDword(HKEY root, const char* subkey, const char* valueName, DWORD value, int view64) {
  HKEY key = NULL;
  if (OpenWithFallback(root, subkey, KEY_WRITE, view64, &key) != ERROR_SUCCESS) return -1;
  LONG rc = RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? 0 : -1;
}

int GetShort83Path(const char* path, CQvcString* out) {
  CQvcString text(path);
  out->Empty();
  bool singleWrapped = false;
  bool doubleWrapped = false;
  // Outer single quotes come off first, then double quotes inside them. The short form is wrapped
  // back in the mirrored order, so '"long path"' returns as '"short path"'.
  if (text.GetLength() >= 2) {
    if (text.m_pszText[0] == '\'' && text.m_pszText[text.GetLength() - 1] == '\'') {
      text.TrimLeftChar('\'').TrimRightChar('\'');
      singleWrapped = true;
    }
    int len = text.GetLength();
    // len is checked because stripping a two-character '' leaves nothing.
    if (len > 0 && text.m_pszText[0] == '"' && text.m_pszText[len - 1] == '"') {
      text.TrimLeftChar('"').TrimRightChar('"');
      doubleWrapped = true;
    }
  }
  char shortPath[1024];
  memset(shortPath, 0, sizeof shortPath);
  DWORD n = GetShortPathNameA(text.m_pszText, shortPath, 1023);
  // A short form that does not fit leaves the buffer unfilled: no short form then.
  if (n == 0 || n >= 1023) return 0;
  if (singleWrapped) out->Append("'");
  if (doubleWrapped) out->Append("\"");
  out->Append(shortPath);
  if (doubleWrapped) out->Append("\"");
  if (singleWrapped) out->Append("'");
  return 1;
}
