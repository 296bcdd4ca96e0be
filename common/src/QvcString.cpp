// CQvcString: growable 8-bit text with the field reader, bounded formatting, trimming and the
// password unscrambler.
#include "QvcString.h"

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Size of the reusable buffer behind Format; FormatN sizes its own buffer per call.
const size_t kFormatBufSize = 2048;

// Stands in for the text only when not even one byte could be had, so that the text is never null.
char g_szNoText[1] = {'\0'};

// Folds only a-z, whatever the locale.
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares exactly n bytes and does not stop at a NUL, so the caller must make sure both sides
// hold n bytes.
inline bool SameBytes(const char* a, const char* b, size_t n, int caseSensitive) {
  if (caseSensitive) return memcmp(a, b, n) == 0;
  for (size_t i = 0; i < n; ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// First occurrence of needle (non-empty) in text; without case only a-z and A-Z match their other case.
const char* Search(const char* text, const char* needle, int caseSensitive) {
  // Without case the scan is a plain one, trying the needle at every position of the text.
  if (caseSensitive) return strstr(text, needle);
  for (const char* p = text; *p; ++p) {
    size_t i = 0;
    while (needle[i] && p[i] && UpperAscii(p[i]) == UpperAscii(needle[i])) ++i;
    if (!needle[i]) return p;
  }
  return nullptr;
}

// Only tab, LF, CR and space count; vertical tab and form feed are kept.
inline bool IsTrimSpace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Only digits and uppercase A-F count; lowercase hex and any other character give 0, so 'f' reads
// as 0.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Base-10 string-to-long conversion, clamped to the signed 32-bit range whatever the size of long.
long ParseLong(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long long value = 0;
  // The negative limit is 2147483648, so INT_MIN itself is reachable.
  const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Once the limit is reached, further digits are still consumed but ignored: "99999999999"
    // gives 2147483647 and "-2147483649" gives -2147483648. Parsing stops at the first non-digit,
    // so "12ab" gives 12.
    if (value < limit) {
      value = value * 10 + (*p - '0');
      if (value > limit) value = limit;
    }
  }
  return static_cast<long>(negative ? -value : value);
}

}  // namespace

// Leaves every pointer null and the token index at -1, meaning no cached field position. Each
// constructor then assigns text, so m_pszText is never null afterwards.
void CQvcString::Init() {
  m_pszText = nullptr;
  m_pszFormatBuf = nullptr;
  m_pszFormatNBuf = nullptr;
  m_nTokenIndex = -1;
  m_pszTokenCursor = nullptr;
  m_pszTokenSeparator = nullptr;
}

// A null kept separator never matches, so the first GetToken always scans from the start.
bool CQvcString::IsTokenSeparator(const char* separator) const {
  return m_pszTokenSeparator && strcmp(m_pszTokenSeparator, separator) == 0;
}

// Keeps an owned copy of the separator, so a later call can tell whether the cached cursor belongs
// to the same separator. Returns false when the copy cannot be allocated; the old copy is then
// left in place.
bool CQvcString::KeepTokenSeparator(const char* separator) {
  if (IsTokenSeparator(separator)) return true;
  size_t n = strlen(separator) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (!copy) return false;
  memcpy(copy, separator, n);
  free(m_pszTokenSeparator);
  m_pszTokenSeparator = copy;
  return true;
}

// Must follow every change to the text, because the cursor points into it.
void CQvcString::ForgetToken() {
  m_nTokenIndex = -1;
  m_pszTokenCursor = nullptr;
}

// Fallback for when not even an empty block can be allocated. The shared static text must never be
// freed or written to, so every free in this class checks for it.
void CQvcString::DropText() {
  if (m_pszText != g_szNoText) free(m_pszText);
  m_pszText = g_szNoText;
  ForgetToken();
}

// Returns false on allocation failure and keeps the old text. When there is no text yet, as during
// construction, it keeps the static empty text instead.
bool CQvcString::SetText(const char* p, size_t n) {
  // The new block is filled before the old one goes, so p may point into the old text.
  char* block = static_cast<char*>(malloc(n + 1));
  if (!block) {
    if (!m_pszText) m_pszText = g_szNoText;
    return false;
  }
  if (n) memcpy(block, p, n);
  block[n] = '\0';
  if (m_pszText && m_pszText != g_szNoText) free(m_pszText);
  m_pszText = block;
  ForgetToken();
  return true;
}

CQvcString::CQvcString() {
  Init();
  Assign("");
}

CQvcString::CQvcString(const char* text) {
  Init();
  Assign(text);
}

// Copies only the text; token state and format buffers start fresh.
CQvcString::CQvcString(const CQvcString& other) {
  Init();
  Assign(other.m_pszText);
}

CQvcString::CQvcString(int value) {
  Init();
  Assign(value);
}

CQvcString::CQvcString(char value) {
  Init();
  Assign(value);
}

CQvcString::CQvcString(long value) {
  Init();
  Assign(value);
}

CQvcString::CQvcString(BSTR* wide) {
  Init();
  AssignWide(wide);
}

CQvcString::~CQvcString() {
  if (m_pszText != g_szNoText) free(m_pszText);
  free(m_pszFormatBuf);
  free(m_pszFormatNBuf);
  free(m_pszTokenSeparator);
}

CQvcString& CQvcString::Assign(const char* text) {
  if (!text) text = "";
  // Assigning the string's own text pointer is skipped. A pointer into the middle of the text is
  // still copied, which SetText permits.
  if (m_pszText && text == m_pszText) return *this;
  SetText(text, strlen(text));
  return *this;
}

CQvcString& CQvcString::Assign(const CQvcString& other) {
  if (&other == this) return *this;
  return Assign(other.m_pszText);
}

CQvcString& CQvcString::Assign(char value) {
  char work[2] = {value, '\0'};
  return Assign(work);
}

CQvcString& CQvcString::Assign(int value) {
  // 16 bytes hold the longest int, "-2147483648", with its NUL.
  char work[16];
  snprintf(work, sizeof work, "%d", value);
  return Assign(work);
}

CQvcString& CQvcString::Assign(long value) {
  // 32 bytes hold a 64-bit long as well.
  char work[32];
  snprintf(work, sizeof work, "%ld", value);
  return Assign(work);
}

// Null or empty wide text gives empty text. The length guard keeps 2n+1 within int range.
CQvcString& CQvcString::AssignWide(BSTR* wide) {
  if (!wide || !*wide) return Assign("");
  size_t n = wcslen(*wide);
  if (n == 0 || n > (INT_MAX - 1) / 2) return Assign("");
  int capacity = static_cast<int>(2 * n + 1);
  char* block = static_cast<char*>(malloc(capacity));
  if (!block) {
    if (!m_pszText) m_pszText = g_szNoText;
    return *this;
  }
  // The block allows two bytes per wide character. A conversion that needs more, or fails, returns
  // 0 and so gives empty text.
  int r = WideCharToMultiByte(CP_ACP, 0, *wide, static_cast<int>(n), block, capacity, nullptr, nullptr);
  // A result that would fill the whole block is dropped, so the NUL always fits.
  if (r < 0 || r >= capacity) r = 0;
  block[r] = '\0';
  if (m_pszText != g_szNoText) free(m_pszText);
  m_pszText = block;
  ForgetToken();
  return *this;
}

CQvcString& CQvcString::Empty() { return Assign(""); }

CQvcString& CQvcString::MakeUpper() {
  for (char* p = m_pszText; *p; ++p) *p = UpperAscii(*p);
  ForgetToken();
  return *this;
}

// Comparing with null is always unequal, so != null is true.
bool CQvcString::operator==(const char* text) const { return text && strcmp(m_pszText, text) == 0; }

bool CQvcString::operator!=(const char* text) const { return !(*this == text); }

// Counts with strlen on every call.
int CQvcString::GetLength() const { return static_cast<int>(strlen(m_pszText)); }

CQvcString& CQvcString::Append(const char* text) {
  // Null or empty text changes nothing, and an allocation failure leaves the string as it was
  // without any sign.
  if (!text || !*text) return *this;
  size_t oldLen = strlen(m_pszText);
  size_t addLen = strlen(text);
  char* block = static_cast<char*>(malloc(oldLen + addLen + 1));
  if (!block) return *this;
  // text may be (part of) the old block, which is still intact here.
  memcpy(block, m_pszText, oldLen);
  memcpy(block + oldLen, text, addLen);
  block[oldLen + addLen] = '\0';
  if (m_pszText != g_szNoText) free(m_pszText);
  m_pszText = block;
  ForgetToken();
  return *this;
}

CQvcString& CQvcString::Append(const CQvcString& other) { return Append(other.m_pszText); }

CQvcString& CQvcString::Append(long value) {
  char work[32];
  snprintf(work, sizeof work, "%ld", value);
  return Append(work);
}

// Empty text gets the character. For example "C:\dir" becomes "C:\dir\", while "C:\dir\" stays
// unchanged.
CQvcString& CQvcString::AppendIfMissing(char c) {
  size_t len = strlen(m_pszText);
  if (len == 0 || m_pszText[len - 1] != c) {
    char work[2] = {c, '\0'};
    Append(work);
  }
  return *this;
}

CQvcString& CQvcString::AppendSlash() { return AppendIfMissing('/'); }

CQvcString& CQvcString::AppendBackslash() { return AppendIfMissing('\\'); }

CQvcString& CQvcString::Format(const char* format, ...) {
  // The buffer is allocated on first use and kept for later calls. If it cannot be had, the text
  // becomes empty.
  if (!m_pszFormatBuf) {
    m_pszFormatBuf = static_cast<char*>(malloc(kFormatBufSize));
    if (!m_pszFormatBuf) {
      if (!SetText("", 0)) DropText();
      return *this;
    }
  }
  // 2047 bytes with the NUL: a longer result is cut, never written past the buffer.
  const size_t limit = kFormatBufSize - 1;
  m_pszFormatBuf[0] = '\0';
  va_list args;
  va_start(args, format);
  vsnprintf(m_pszFormatBuf, limit, format ? format : "", args);
  va_end(args);
  // Makes sure the buffer ends in a NUL, so the text never exceeds 2046 characters.
  m_pszFormatBuf[limit - 1] = '\0';
  // The result is complete before the text changes, so the arguments may include the text itself.
  if (!SetText(m_pszFormatBuf, strlen(m_pszFormatBuf))) DropText();
  return *this;
}

// size counts the NUL: size 10 keeps at most 9 characters. A negative size or size 0 gives empty
// text. The buffer is freed and allocated again on each call.
CQvcString& CQvcString::FormatN(int size, const char* format, ...) {
  free(m_pszFormatNBuf);
  m_pszFormatNBuf = nullptr;
  if (size >= 0) m_pszFormatNBuf = static_cast<char*>(malloc(static_cast<size_t>(size) + 1));
  if (!m_pszFormatNBuf) {
    if (!SetText("", 0)) DropText();
    return *this;
  }
  m_pszFormatNBuf[0] = '\0';
  if (size > 0) {
    va_list args;
    va_start(args, format);
    vsnprintf(m_pszFormatNBuf, static_cast<size_t>(size), format ? format : "", args);
    va_end(args);
    m_pszFormatNBuf[size - 1] = '\0';
  }
  if (!SetText(m_pszFormatNBuf, strlen(m_pszFormatNBuf))) DropText();
  return *this;
}

// Returns without copying when neither end is a trim character. " ab\r\n" becomes "ab", and text
// made only of spaces becomes empty.
CQvcString& CQvcString::Trim() {
  size_t len = strlen(m_pszText);
  if (len == 0 || (!IsTrimSpace(m_pszText[0]) && !IsTrimSpace(m_pszText[len - 1]))) return *this;
  const char* begin = m_pszText;
  const char* end = m_pszText + len;
  while (begin < end && IsTrimSpace(*begin)) ++begin;
  while (end > begin && IsTrimSpace(end[-1])) --end;
  SetText(begin, static_cast<size_t>(end - begin));
  return *this;
}

// Removes the prefix once only: trimming "\"" from "\"\"x" leaves "\"x".
CQvcString& CQvcString::TrimLeft(const char* text, int caseSensitive) {
  if (!text || !*text) return *this;
  size_t n = strlen(text);
  size_t len = strlen(m_pszText);
  if (len < n || !SameBytes(m_pszText, text, n, caseSensitive)) return *this;
  SetText(m_pszText + n, len - n);
  return *this;
}

// Unlike TrimLeft, it removes the suffix as many times as it repeats: trimming "\"" from "x\"\""
// leaves "x".
CQvcString& CQvcString::TrimRight(const char* text, int caseSensitive) {
  if (!text || !*text) return *this;
  size_t len = strlen(m_pszText);
  if (text >= m_pszText && text <= m_pszText + len) {
    // Cutting writes into the text, so an argument taken from it is copied first.
    CQvcString own(text);
    return TrimRight(own.m_pszText, caseSensitive);
  }
  size_t n = strlen(text);
  bool changed = false;
  while (len >= n && SameBytes(m_pszText + len - n, text, n, caseSensitive)) {
    len -= n;
    // Shortens in place by moving the NUL; the block is not reallocated.
    m_pszText[len] = '\0';
    changed = true;
  }
  if (changed) ForgetToken();
  return *this;
}

// Removes every leading c, not just one, by copying the rest into a new block.
CQvcString& CQvcString::TrimLeftChar(char c) {
  if (m_pszText[0] == '\0' || m_pszText[0] != c) return *this;
  const char* p = m_pszText;
  while (*p == c) ++p;
  SetText(p, strlen(p));
  return *this;
}

// Removes every trailing c in place.
CQvcString& CQvcString::TrimRightChar(char c) {
  size_t len = strlen(m_pszText);
  if (len == 0 || m_pszText[len - 1] != c) return *this;
  while (len > 0 && m_pszText[len - 1] == c) m_pszText[--len] = '\0';
  ForgetToken();
  return *this;
}

int CQvcString::CountChar(char c) const {
  int count = 0;
  for (const char* p = m_pszText; *p; ++p) {
    if (*p == c) ++count;
  }
  return count;
}

// The pointer returned points into the text and is valid only until the text next changes. A null
// or empty needle finds nothing.
char* CQvcString::Find(const char* needle, int caseSensitive) {
  if (!needle || !*needle) return nullptr;
  return const_cast<char*>(Search(m_pszText, needle, caseSensitive));
}

CQvcString& CQvcString::Replace(const char* find, const char* with, int caseSensitive) {
  if (!find || !*find) return *this;
  if (!with) with = "";
  size_t findLen = strlen(find);
  size_t withLen = strlen(with);
  // Count first so the result is built in one block; the old text (and find/with, which may point
  // into it) stays intact until the end. Searching on from behind each occurrence never looks at
  // inserted text.
  size_t count = 0;
  // Matches never overlap: "aaa" holds one "aa".
  for (const char* p = Search(m_pszText, find, caseSensitive); p; p = Search(p + findLen, find, caseSensitive)) {
    ++count;
  }
  if (count == 0) return *this;
  size_t len = strlen(m_pszText);
  // Example: replacing "-" with "--" in "a-b-c" counts 2 and gives 5 - 2 + 4 = 7 bytes, "a--b--c".
  // Inserted text is copied as given, whatever case was matched.
  size_t newLen = len - count * findLen + count * withLen;
  char* block = static_cast<char*>(malloc(newLen + 1));
  if (!block) return *this;
  char* out = block;
  const char* rest = m_pszText;
  // Runs the same search sequence as the count, so it finds exactly count matches and fills the
  // block exactly.
  for (const char* p = Search(rest, find, caseSensitive); p; p = Search(rest, find, caseSensitive)) {
    memcpy(out, rest, static_cast<size_t>(p - rest));
    out += p - rest;
    memcpy(out, with, withLen);
    out += withLen;
    rest = p + findLen;
  }
  size_t tail = strlen(rest);
  memcpy(out, rest, tail);
  out[tail] = '\0';
  if (m_pszText != g_szNoText) free(m_pszText);
  m_pszText = block;
  ForgetToken();
  return *this;
}

// index is 0-based, and fields are split at the whole separator string. In "a||b||c", index 1
// gives "b", and index 3 gives defaultText. In "a||||c", index 1 is empty and also gives
// defaultText.
CQvcString& CQvcString::GetToken(const char* separator, const char* defaultText, CQvcString& out, int index) {
  if (!separator) separator = "";
  size_t sepLen = strlen(separator);
  const char* text = m_pszText;
  size_t textLen = strlen(text);

  // Locate the field first: out (or the default) may share memory with this string.
  const char* start = nullptr;
  // Fast path for reading fields in order with the same separator. When index follows the last one
  // read and the cursor still lies inside the text, the search continues from there instead of
  // from the start, so ParseInitString's run over fields 0 to 9 scans the text once.
  if (m_nTokenIndex >= 0 && m_pszTokenCursor && index > 0 && index - 1 == m_nTokenIndex &&
      m_pszTokenCursor >= text && m_pszTokenCursor <= text + textLen && IsTokenSeparator(separator)) {
    const char* sep = strstr(m_pszTokenCursor, separator);
    // No further separator means the field does not exist, and the default is returned.
    if (sep) start = sep + sepLen;
  } else {
    start = text;
    for (int i = 0; i < index && start; ++i) {
      const char* sep = strstr(start, separator);
      start = sep ? sep + sepLen : nullptr;
    }
  }

  if (!start) {
    out.Assign(defaultText);
    return out;
  }
  // An empty separator makes every field empty, so it always yields defaultText.
  const char* end = sepLen ? strstr(start, separator) : start;
  if (!end) end = text + textLen;
  // Caches the field's start for the next call. Without a kept separator the cache is dropped.
  if (KeepTokenSeparator(separator)) {
    m_nTokenIndex = index;
    m_pszTokenCursor = const_cast<char*>(start);
  } else {
    ForgetToken();
  }
  if (end == start) {
    out.Assign(defaultText);
  } else if (&out == this) {
    CQvcString field;
    field.SetText(start, static_cast<size_t>(end - start));
    out.Assign(field);
  } else {
    out.SetText(start, static_cast<size_t>(end - start));
  }
  return out;
}

// The default goes in as text, so a missing or empty field parses back to defaultValue; a
// non-numeric field gives 0. For example, "x||42" at index 1 gives 42.
long CQvcString::GetTokenLong(const char* separator, long defaultValue, int index) {
  char defaultText[32];
  snprintf(defaultText, sizeof defaultText, "%ld", defaultValue);
  CQvcString field;
  GetToken(separator, defaultText, field, index);
  return ParseLong(field.m_pszText);
}

// For example '1' and 'F' give 31.
int CQvcString::HexPair(char high, char low) { return 16 * HexValue(high) + HexValue(low); }

// The text is six hex digits of key, three bytes, followed by hex pairs. Each pair minus the key
// byte for its position (cycling through the three) gives one plain byte. Empty text stays empty,
// and text shorter than 8 characters becomes empty.
CQvcString& CQvcString::Unscramble() {
  size_t len = strlen(m_pszText);
  if (len == 0) return *this;
  if (len < 8) return Assign("");
  int key[3];
  for (int j = 0; j < 3; ++j) key[j] = HexPair(m_pszText[2 * j], m_pszText[2 * j + 1]);
  // Every pair after the key gives at most one byte: half the length is always enough.
  char* plain = static_cast<char*>(malloc(len / 2 + 1));
  // If the block cannot be had, the scrambled text stays in place.
  if (!plain) return *this;
  size_t out = 0;
  // A trailing odd digit is ignored.
  for (size_t n = 0, i = 6; i + 1 < len; ++n, i += 2) {
    // Adding 256 keeps the result non-negative: pair 0x05 with key byte 0x10 gives (5 + 256 - 16)
    // % 256 = 245.
    int b = (HexPair(m_pszText[i], m_pszText[i + 1]) + 256 - key[n % 3]) % 256;
    // A zero byte ends the plain text, even when more pairs follow.
    if (b == 0) break;
    plain[out++] = static_cast<char>(b);
  }
  plain[out] = '\0';
  SetText(plain, out);
  free(plain);
  return *this;
}
