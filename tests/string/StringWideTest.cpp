// AssignWide: BSTR to 8-bit text through the ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "QvcString.h"

namespace {

// Owns one BSTR and frees it with SysFreeString when it goes out of scope.
struct Bstr {
  BSTR value;
  explicit Bstr(BSTR b) : value(b) {}
  ~Bstr() { SysFreeString(value); }
};

// The byte the ANSI code page puts in place of characters it cannot show; '?' when GetCPInfo
// fails.
char AnsiDefaultChar() {
  CPINFO info;
  if (!GetCPInfo(CP_ACP, &info)) return '?';
  return static_cast<char>(info.DefaultChar[0]);
}

// A null BSTR gives empty text. The NUL at index 2 of a five-character BSTR ends the result at
// "ab", both through AssignWide and through the BSTR* constructor.
TEST(StringWide, NullEmptyAndEmbeddedNul) {
  BSTR none = nullptr;
  CQvcString s("old");
  EXPECT_STREQ("", s.AssignWide(&none).m_pszText);
  EXPECT_STREQ("", CQvcString(&none).m_pszText);

  Bstr empty(SysAllocString(L""));
  s.Assign("old");
  EXPECT_STREQ("", s.AssignWide(&empty.value).m_pszText);

  Bstr embedded(SysAllocStringLen(L"ab\0cd", 5));
  EXPECT_STREQ("ab", s.AssignWide(&embedded.value).m_pszText);
  EXPECT_STREQ("ab", CQvcString(&embedded.value).m_pszText);
}

TEST(StringWide, ConvertsWithTheAnsiCodePage) {
  Bstr plain(SysAllocString(L"Site 1 \\\\host\\share"));
  CQvcString s;
  EXPECT_STREQ("Site 1 \\\\host\\share", s.AssignWide(&plain.value).m_pszText);

  // A character that the code page cannot show becomes its default character.
  Bstr outside(SysAllocString(L"a\x4E2D" L"b"));
  std::string expected = std::string("a") + AnsiDefaultChar() + "b";
  EXPECT_EQ(expected, std::string(s.AssignWide(&outside.value).m_pszText));

  // Runs only on code page 1252, where é and the euro sign each map to one byte.
  if (GetACP() == 1252) {
    Bstr accented(SysAllocString(L"caf\x00E9 \x20AC"));
    EXPECT_STREQ("caf\xe9 \x80", s.AssignWide(&accented.value).m_pszText);
  }

  std::wstring longText(5000, L'w');
  Bstr big(SysAllocString(longText.c_str()));
  // 5000 characters show the conversion is not cut short at a fixed size.
  EXPECT_EQ(std::string(5000, 'w'), std::string(s.AssignWide(&big.value).m_pszText));
}

}  // namespace
