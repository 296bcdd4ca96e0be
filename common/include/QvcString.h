// CQvcString: growable NUL-terminated 8-bit text (ANSI code page) with the init-string field reader,
// bounded printf-style formatting, trimming and replacing without case, and the password unscrambler.
#pragma once

#include <windows.h>
#include <oleauto.h>

class CQvcString {
 public:
  CQvcString();
  CQvcString(const char* text);
  CQvcString(const CQvcString& other);
  explicit CQvcString(int value);
  explicit CQvcString(char value);
  explicit CQvcString(long value);
  explicit CQvcString(BSTR* wide);
  virtual ~CQvcString();

  CQvcString& operator=(const CQvcString& other) { return Assign(other); }
  CQvcString& operator=(const char* text) { return Assign(text); }

  CQvcString& Assign(const char* text);
  CQvcString& Assign(const CQvcString& other);
  CQvcString& Assign(char value);
  CQvcString& Assign(int value);
  CQvcString& Assign(long value);
  CQvcString& AssignWide(BSTR* wide);
  CQvcString& Empty();
  CQvcString& MakeUpper();

  bool operator==(const char* text) const;
  bool operator!=(const char* text) const;

  CQvcString& Append(const char* text);
  CQvcString& Append(const CQvcString& other);
  CQvcString& Append(long value);
  CQvcString& AppendIfMissing(char c);
  CQvcString& AppendSlash();
  CQvcString& AppendBackslash();

  // Results longer than 2046 characters (Format) or size - 1 (FormatN) are cut.
  CQvcString& Format(const char* format, ...);
  CQvcString& FormatN(int size, const char* format, ...);

  CQvcString& Trim();
  CQvcString& TrimLeft(const char* text, int caseSensitive);
  CQvcString& TrimRight(const char* text, int caseSensitive);
  CQvcString& TrimLeftChar(char c);
  CQvcString& TrimRightChar(char c);
  int CountChar(char c) const;
  char* Find(const char* needle, int caseSensitive);
  CQvcString& Replace(const char* find, const char* with, int caseSensitive);

  CQvcString& GetToken(const char* separator, const char* defaultText, CQvcString& out, int index);
  long GetTokenLong(const char* separator, long defaultValue, int index);
  static int HexPair(char high, char low);
  CQvcString& Unscramble();

  const char* GetText() const { return m_pszText; }
  int GetLength() const;
  bool IsEmpty() const { return m_pszText[0] == '\0'; }

  // Members in their documented order; callers read m_pszText directly.
  char* m_pszText;
  char* m_pszFormatBuf;
  char* m_pszFormatNBuf;
  int m_nTokenIndex;
  char* m_pszTokenCursor;

 private:
  void Init();
  // Replaces the text by a copy of n bytes at p (p may point into the old text); false when out of
  // memory, the text then being unchanged.
  bool SetText(const char* p, size_t n);
  // Frees the text block and leaves the shared empty text in its place.
  void DropText();
  // Every change of the text forgets the remembered field, so GetToken never follows a stale cursor.
  void ForgetToken();
  // Remembers the separator that found the remembered field; false when out of memory.
  bool KeepTokenSeparator(const char* separator);
  bool IsTokenSeparator(const char* separator) const;

  // The remembered field is only a shortcut for the separator that found it.
  char* m_pszTokenSeparator;
};
