// Construction, assignment, comparison, appending, trimming, search and replacement.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "QvcString.h"

namespace {

// Numeric constructors render the value in decimal, and a null pointer gives empty text rather
// than a null m_pszText. The LONG_MIN and LONG_MAX expectations hold only where long is 32 bits,
// as on Windows.
TEST(StringText, ConstructorsAndAssignFromValues) {
  EXPECT_STREQ("", CQvcString().m_pszText);
  EXPECT_STREQ("", CQvcString(static_cast<const char*>(nullptr)).m_pszText);
  EXPECT_STREQ("abc", CQvcString("abc").m_pszText);
  EXPECT_STREQ("-42", CQvcString(-42).m_pszText);
  EXPECT_STREQ("0", CQvcString(0).m_pszText);
  EXPECT_STREQ("x", CQvcString('x').m_pszText);
  EXPECT_STREQ("-2147483648", CQvcString(LONG_MIN).m_pszText);
  EXPECT_STREQ("2147483647", CQvcString(LONG_MAX).m_pszText);
  EXPECT_STREQ("-2147483648", CQvcString(INT_MIN).m_pszText);

  CQvcString s("old");
  EXPECT_STREQ("7", s.Assign(7).m_pszText);
  EXPECT_STREQ("-7", s.Assign(-7L).m_pszText);
  EXPECT_STREQ("q", s.Assign('q').m_pszText);
  EXPECT_STREQ("", s.Assign(static_cast<const char*>(nullptr)).m_pszText);
  // Empty returns the string itself, so it chains after Assign. The result is empty text.
  EXPECT_STREQ("", s.Assign("x").Empty().m_pszText);
}

// Before the copy, the source's field-reader state and both format buffers are filled. This shows
// the copy takes only the text: FormatN's result "n||m" in a buffer of its own, null format
// buffers, token index -1 and a null cursor, as in a fresh string.
TEST(StringText, CopyTakesTheTextOnly) {
  CQvcString a("x||y");
  CQvcString field;
  a.GetToken("||", "", field, 1);
  a.Format("%s", "f||g");
  a.FormatN(8, "%s", "n||m");
  CQvcString b(a);
  EXPECT_STREQ("n||m", b.m_pszText);
  EXPECT_NE(a.m_pszText, b.m_pszText);
  EXPECT_EQ(nullptr, b.m_pszFormatBuf);
  EXPECT_EQ(nullptr, b.m_pszFormatNBuf);
  EXPECT_EQ(-1, b.m_nTokenIndex);
  EXPECT_EQ(nullptr, b.m_pszTokenCursor);
  CQvcString c;
  // Copy assignment is held to the same rule as the copy constructor.
  c = a;
  EXPECT_STREQ("n||m", c.m_pszText);
  EXPECT_EQ(nullptr, c.m_pszFormatBuf);
}

// Assigning from itself, or from a pointer into its own text, must read the source before the old
// text goes. The suffix case "hello" + 2 leaves "llo".
TEST(StringText, AssignFromItself) {
  CQvcString s("hello");
  char* before = s.m_pszText;
  s.Assign(s);
  // Assigning the same object keeps the very same buffer pointer.
  EXPECT_EQ(before, s.m_pszText);
  s.Assign(s.m_pszText);
  EXPECT_STREQ("hello", s.m_pszText);
  s.Assign(s.m_pszText + 2);
  EXPECT_STREQ("llo", s.m_pszText);
  s = s;
  EXPECT_STREQ("llo", s.m_pszText);
}

// Comparison counts case. A null right side is never equal, so == is false and != is true, and a
// default-made string equals "".
TEST(StringText, CompareCountsCase) {
  CQvcString s("Abc");
  EXPECT_TRUE(s == "Abc");
  EXPECT_FALSE(s == "abc");
  EXPECT_FALSE(s == nullptr);
  EXPECT_TRUE(s != "abc");
  EXPECT_FALSE(s != "Abc");
  EXPECT_TRUE(s != nullptr);
  EXPECT_TRUE(CQvcString() == "");
}

// Only a to z change. The neighbours of the letter ranges (` { @ [) and the bytes 0xE9, 0xFF and
// 0xE0 stay as they are.
TEST(StringText, MakeUpperChangesOnlyAsciiLetters) {
  CQvcString s("az AZ 09 `{@[ \xe9\xff\xe0");
  s.MakeUpper();
  EXPECT_STREQ("AZ AZ 09 `{@[ \xe9\xff\xe0", s.m_pszText);
}

// Appending the string to itself, or a tail of its own text, must read the source before the text
// grows. For example, "xyz" plus its own "yz" gives "xyzyz". Null and empty appends change
// nothing.
TEST(StringText, AppendOwnTextAndParts) {
  CQvcString s("ab");
  s.Append(s);
  EXPECT_STREQ("abab", s.m_pszText);
  s.Append(s.m_pszText);
  EXPECT_STREQ("abababab", s.m_pszText);
  s.Assign("xyz").Append(s.m_pszText + 1);
  EXPECT_STREQ("xyzyz", s.m_pszText);
  s.Append(static_cast<const char*>(nullptr)).Append("");
  EXPECT_STREQ("xyzyz", s.m_pszText);
  s.Assign("n=").Append(-12L).Append(CQvcString("!"));
  EXPECT_STREQ("n=-12!", s.m_pszText);
}

// The character is added only when the text does not already end in it. An empty text gets it, and
// a backslash at the end does not count as a slash.
TEST(StringText, AppendIfMissing) {
  struct {
    const char* text;
    char c;
    const char* expected;
  } const cases[] = {
      {"", '/', "/"}, {"a", '/', "a/"}, {"a/", '/', "a/"}, {"/a", '/', "/a/"}, {"a\\", '/', "a\\/"},
  };
  for (const auto& c : cases) {
    CQvcString s(c.text);
    EXPECT_STREQ(c.expected, s.AppendIfMissing(c.c).m_pszText) << c.text;
  }
  // AppendSlash and AppendBackslash follow the same rule, so two calls add one separator, and an
  // empty text becomes a lone separator.
  EXPECT_STREQ("a/", CQvcString("a").AppendSlash().AppendSlash().m_pszText);
  EXPECT_STREQ("C:\\x\\f", CQvcString("C:\\x").AppendBackslash().AppendBackslash().Append("f").m_pszText);
  EXPECT_STREQ("\\", CQvcString("").AppendBackslash().m_pszText);
}

// Only tab, line feed, carriage return and blank are stripped, from both ends. Vertical tab, form
// feed and the byte 0xA0 count as text and stop the trim, and whitespace inside the text stays.
TEST(StringTrim, TrimsTabLineFeedReturnAndBlankOnly) {
  struct {
    const char* text;
    const char* expected;
  } const cases[] = {
      {"\t a b \r\n", "a b"}, {"   ", ""},        {"\r\n\t ", ""},     {"", ""},
      {"x", "x"},             {"a\n", "a"},      {"\na", "a"},        {"\va ", "\va"},
      {"\fa\f", "\fa\f"},     {" \fa", "\fa"},   {"a \t b", "a \t b"}, {"\xa0x\xa0", "\xa0x\xa0"},
  };
  for (const auto& c : cases) {
    CQvcString s(c.text);
    EXPECT_STREQ(c.expected, s.Trim().m_pszText) << "[" << c.text << "]";
  }
}

// One row for TrimLeft or TrimRight: the text, the piece to remove, the case flag (0 ignores ASCII
// case, 1 needs exact case) and the result.
struct TrimCase {
  const char* text;
  const char* arg;
  int caseSensitive;
  const char* expected;
};

// TrimLeft removes the prefix at most once, so "ababx" keeps "abx". An empty prefix, a longer one
// or one not at the start leaves the text. Case is folded for ASCII only, so 0xC9 does not match
// 0xE9.
TEST(StringTrim, TrimLeftRemovesOneOccurrence) {
  const TrimCase cases[] = {
      {"\"\"abc", "\"", 0, "\"abc"}, {"\"abc\"", "\"", 0, "abc\""}, {"abc", "", 0, "abc"},
      {"ab", "abc", 0, "ab"},        {"ABcd", "ab", 0, "cd"},      {"ababx", "AB", 0, "abx"},
      {"ab", "ab", 0, ""},           {"xab", "ab", 0, "xab"},      {"\xc9x", "\xe9", 0, "\xc9x"},
      {"ABcd", "ab", 1, "ABcd"},     {"abcd", "ab", 1, "cd"},
  };
  for (const TrimCase& c : cases) {
    CQvcString s(c.text);
    EXPECT_STREQ(c.expected, s.TrimLeft(c.arg, c.caseSensitive).m_pszText) << c.text << " / " << c.arg;
  }
}

// TrimRight repeats while the text ends in the piece. With case ignored, "xABab" loses "ab" and
// then "AB", leaving "x". "aba" does not end in "ab", so it stays whole.
TEST(StringTrim, TrimRightRemovesEveryTrailingOccurrence) {
  const TrimCase cases[] = {
      {"abc\"\"\"", "\"", 0, "abc"}, {"\"\"", "\"", 0, ""},   {"xABab", "ab", 0, "x"},
      {"ab", "ab", 0, ""},           {"b", "ab", 0, "b"},      {"abab", "", 0, "abab"},
      {"aba", "ab", 0, "aba"},       {"x\xc9", "\xe9", 0, "x\xc9"}, {"xAB", "ab", 1, "xAB"},
      {"xabab", "ab", 1, "x"},
  };
  for (const TrimCase& c : cases) {
    CQvcString s(c.text);
    EXPECT_STREQ(c.expected, s.TrimRight(c.arg, c.caseSensitive).m_pszText) << c.text << " / " << c.arg;
  }
  // The piece "ab" points into the text itself at offset 3. The result "x" needs both trailing
  // copies removed, so the piece must still read "ab" after the first cut.
  CQvcString own("xabab");
  EXPECT_STREQ("x", own.TrimRight(own.m_pszText + 3, 0).m_pszText);
}

// Unlike TrimLeft, these remove every copy of the character at their one end. A text of only
// quotes becomes empty, and a quote inside the text stays.
TEST(StringTrim, TrimCharRemovesAllAtItsEnd) {
  struct {
    const char* text;
    const char* left;
    const char* right;
  } const cases[] = {
      {"\"\"a\"\"", "a\"\"", "\"\"a"}, {"\"\"\"", "", ""}, {"", "", ""}, {"a\"b", "a\"b", "a\"b"},
  };
  for (const auto& c : cases) {
    CQvcString l(c.text);
    CQvcString r(c.text);
    EXPECT_STREQ(c.left, l.TrimLeftChar('"').m_pszText) << c.text;
    EXPECT_STREQ(c.right, r.TrimRightChar('"').m_pszText) << c.text;
  }
  EXPECT_STREQ("x", CQvcString("\"x\"\"").TrimLeftChar('"').TrimRightChar('"').m_pszText);
}

// Bytes above 0x7F are counted like any other, and '\0' gives 0 because the terminator is not
// counted.
TEST(StringSearch, CountChar) {
  EXPECT_EQ(2, CQvcString("a'b'c").CountChar('\''));
  EXPECT_EQ(0, CQvcString("").CountChar('\''));
  EXPECT_EQ(0, CQvcString("abc").CountChar('\0'));
  EXPECT_EQ(3, CQvcString("\xe9x\xe9\xe9").CountChar('\xe9'));
}

// Find folds ASCII case but returns a pointer into the stored text, so the hit reads ".EXE".
TEST(StringSearch, FindPointsIntoTheTextWithItsOwnCase) {
  CQvcString s("C:\\X.EXE");
  char* hit = s.Find(".exe", 0);
  ASSERT_EQ(s.m_pszText + 4, hit);
  EXPECT_STREQ(".EXE", hit);

  CQvcString t("xAbab");
  // The second argument is the case flag. With 0, "Ab" at offset 1 matches; with 1, only the exact
  // "ab" at offset 3 does.
  EXPECT_EQ(t.m_pszText + 1, t.Find("ab", 0));
  EXPECT_EQ(t.m_pszText + 3, t.Find("ab", 1));
  // An empty or null needle, a needle longer than the text, and no match all give nullptr. Only
  // ASCII letters fold, so 0xC9/0xE9 and [/{ never match.
  EXPECT_EQ(nullptr, t.Find("", 0));
  EXPECT_EQ(nullptr, t.Find(nullptr, 0));
  EXPECT_EQ(nullptr, t.Find("abc", 0));
  EXPECT_EQ(nullptr, t.Find("xAbabx", 0));
  EXPECT_EQ(nullptr, CQvcString("").Find("a", 0));
  EXPECT_EQ(nullptr, CQvcString("\xc9").Find("\xe9", 0));
  EXPECT_EQ(nullptr, CQvcString("[").Find("{", 0));
}

// Replace scans left to right and resumes after each inserted text without scanning it again. So
// "aaa" with "a" to "aa" gives six a's, and "aaa" with "aa" to "b" gives "ba". An empty find text
// leaves the text alone.
TEST(StringReplace, LeftToRightWithoutCaseNoRescan) {
  struct {
    const char* text;
    const char* find;
    const char* with;
    const char* expected;
  } const cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"yyyy-YYYY-YyYy-yyy", "YYYY", "2024", "2024-2024-2024-yyy"},
      {"Log_YYYY.txt", "yyyy", "2024", "Log_2024.txt"},
      {"x\r\ny", "\r\n", " <CRLF> ", "x <CRLF> y"},
      {"AbcABC", "b", "", "AcAC"},
      {"aaaa", "aa", "a", "aa"},
      {"aaa", "aa", "b", "ba"},
      {"aXa", "x", "YyY", "aYyYa"},
      {"MiXeD", "xe", "-", "Mi-D"},
      {"\xe9\xc9", "\xe9", "e", "e\xc9"},
      {"[{", "{", "(", "[("},
      {"xyz", "q", "r", "xyz"},
      {"", "q", "r", ""},
      {"abc", "abc", "", ""},
      {"abc", "", "z", "abc"},
  };
  for (const auto& c : cases) {
    CQvcString s(c.text);
    EXPECT_STREQ(c.expected, s.Replace(c.find, c.with, 0).m_pszText) << c.text << " / " << c.find;
  }
  CQvcString s("abc");
  EXPECT_STREQ("abc", s.Replace(nullptr, "z", 0).m_pszText);
  // With flag 1 only exact-case matches change: "B" stays and "b" becomes "X".
  EXPECT_STREQ("aBcaXc", CQvcString("aBcabc").Replace("b", "X", 1).m_pszText);
}

// The replacement or the find text may point into the string's own text.
TEST(StringReplace, ArgumentsFromItsOwnText) {
  CQvcString s("ab");
  EXPECT_STREQ("abb", s.Replace("a", s.m_pszText, 0).m_pszText);
  CQvcString t("xyxy");
  // The find text is t's own "xy" at offset 2. Both copies go only if it still reads "xy" for the
  // whole pass.
  EXPECT_STREQ("", t.Replace(t.m_pszText + 2, "", 0).m_pszText);
}

}  // namespace
