// The BSTR holder: the text-to-BSTR rule for one call, and the release of returned BSTRs.
#include <gtest/gtest.h>

#include <string>

#include "QvcString.h"
#include "QvcStringB.h"

namespace {

// Converts in two passes with the ANSI code page. The first call, with a null buffer, returns the
// wide length, and the second fills a string of exactly that length. Empty input gives n of 0 and
// an empty string.
std::wstring AnsiToWide(const std::string& ansi) {
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], n);
  return wide;
}

TEST(QvcStringB, DefaultHoldsAnEmptyBstrThatIsNotNull) {
  CQvcStringB holder;
  ASSERT_NE(nullptr, holder.m_bstr);
  EXPECT_EQ(0u, SysStringLen(holder.m_bstr));
  EXPECT_EQ(L'\0', holder.m_bstr[0]);
}

TEST(QvcStringB, TextBecomesABstrOfTheAnsiCodePage) {
  // The last case holds bytes above 0x7F, so its expected text depends on the machine's ANSI code
  // page; AnsiToWide computes it instead of spelling it out.
  struct Case {
    const char* text;
  } cases[] = {{""}, {"abc"}, {"C:\\Temp\\x y.txt"}, {"caf\xE9 \x80 \xFF\x81"}};
  for (const Case& c : cases) {
    CQvcStringB holder(c.text);
    ASSERT_NE(nullptr, holder.m_bstr) << c.text;
    std::wstring expected = AnsiToWide(c.text);
    EXPECT_EQ(expected.size(), SysStringLen(holder.m_bstr)) << c.text;
    EXPECT_EQ(expected, std::wstring(holder.m_bstr, SysStringLen(holder.m_bstr))) << c.text;
  }
  // The exact characters are fixed only under code page 1252, where 0xE9 maps to U+00E9 and 0x80
  // to U+20AC.
  if (GetACP() == 1252) {
    CQvcStringB holder("\xE9\x80");
    EXPECT_EQ(std::wstring(L"\u00E9\u20AC"), std::wstring(holder.m_bstr));
  }
}

TEST(QvcStringB, NullTextGivesANullBstr) {
  CQvcStringB holder(static_cast<const char*>(nullptr));
  EXPECT_EQ(nullptr, holder.m_bstr);
}

TEST(QvcStringB, TextSurvivesTheRoundTripThroughABstr) {
  const char* text = "r\xE9sum\xE9 \x80 ok";
  CQvcStringB holder(text);
  // A separate copy goes to CQvcString so that the holder keeps its own BSTR. FreeBstr releases
  // the copy afterwards.
  BSTR copy = SysAllocString(holder.m_bstr);
  CQvcString back(&copy);
  EXPECT_STREQ(text, back.m_pszText);
  FreeBstr(&copy);
}

TEST(QvcStringB, DestroyingAHolderWithoutBstrDoesNothing) {
  BSTR handedOver = nullptr;
  {
    CQvcStringB holder("kept");
    handedOver = holder.m_bstr;
    // With m_bstr cleared before the scope ends, the destructor has nothing to release, so the
    // string can still be read and freed below.
    holder.m_bstr = nullptr;  // the holder holds nothing now
  }
  // The text that the holder once held is untouched and still ours to free.
  ASSERT_NE(nullptr, handedOver);
  EXPECT_EQ(4u, SysStringLen(handedOver));
  EXPECT_EQ(std::wstring(L"kept"), std::wstring(handedOver, SysStringLen(handedOver)));
  FreeBstr(&handedOver);
  EXPECT_EQ(nullptr, handedOver);
}

TEST(FreeBstr, FreesAndClearsTheVariableAndIgnoresNull) {
  BSTR text = SysAllocString(L"returned");
  FreeBstr(&text);
  EXPECT_EQ(nullptr, text);
  FreeBstr(&text);  // already null: nothing happens
  EXPECT_EQ(nullptr, text);
  FreeBstr(nullptr);
}

}  // namespace
