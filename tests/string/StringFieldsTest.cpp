// Field reader: fields by index, the remembered field and its agreement with a full scan.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "QvcString.h"

namespace {

// Returned for missing and empty fields. No field text in the cases equals it, so a default can be
// told from a real value.
const char* const kDefault = "<def>";

// What a freshly made string (no remembered field) gives for one index.
std::string FullScan(const char* text, const char* sep, int index) {
  CQvcString s(text);
  CQvcString out;
  s.GetToken(sep, kDefault, out, index);
  // Copied into a std::string before out is destroyed.
  return out.m_pszText;
}

struct FieldCase {
  const char* text;
  const char* sep;
  int index;
  const char* expected;
};

// Fields split at each separator, read from the left. An empty field, an index past the last field
// and any index with an empty separator give the default, and -1 reads as field 0. "a|||b" gives
// "a" and then "|b", because the first two bars close field 0. Blanks are kept, as in " ".
const FieldCase kFieldCases[] = {
    {"a||b||c", "||", 0, "a"},
    {"a||b||c", "||", 1, "b"},
    {"a||b||c", "||", 2, "c"},
    {"a||b||c", "||", 3, kDefault},
    {"a||b||c", "||", -1, "a"},
    {"a||||c", "||", 0, "a"},
    {"a||||c", "||", 1, kDefault},
    {"a||||c", "||", 2, "c"},
    {"||x", "||", 0, kDefault},
    {"||x", "||", 1, "x"},
    {"a||", "||", 0, "a"},
    {"a||", "||", 1, kDefault},
    {"a||", "||", 2, kDefault},
    {"plain", "||", 0, "plain"},
    {"plain", "||", 1, kDefault},
    {"a|||b", "||", 0, "a"},
    {"a|||b", "||", 1, "|b"},
    {"a|||b", "||", 2, kDefault},
    {"", "||", 0, kDefault},
    {"", "||", 1, kDefault},
    {"a||b", "", 0, kDefault},
    {"a||b", "", 1, kDefault},
    {"a||b", "", 7, kDefault},
    {"w##x##y##z##80##", "##", 4, "80"},
    {"w##x##y##z##80##", "##", 5, kDefault},
    {"w##x##y##z##80##", "##", 6, kDefault},
    {"Site 1##80## ##", "##", 2, " "},
    {"a\"||\"b", "||", 1, "\"b"},
};

TEST(StringFields, EachFieldReadOnItsOwn) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(std::string("text [") + c.text + "] sep [" + c.sep + "] index " + std::to_string(c.index));
    EXPECT_EQ(c.expected, FullScan(c.text, c.sep, c.index));
  }
}

// A null default gives empty text and overwrites what out held.
TEST(StringFields, NullDefaultGivesEmptyText) {
  CQvcString s("a||||c");
  CQvcString out("old");
  s.GetToken("||", nullptr, out, 1);
  EXPECT_STREQ("", out.m_pszText);
  s.GetToken("||", nullptr, out, 9);
  EXPECT_STREQ("", out.m_pszText);
}

// Reading one string in any order of indexes must always agree with a full scan.
TEST(StringFields, AnyReadingOrderAgreesWithFullScan) {
  // The orders go back, repeat an index, skip ahead and use -1, so every way the remembered field
  // might be reused is checked against a fresh scan.
  const char* const texts[] = {"a||b||c", "a||||c", "||x||", "a|||b||||c|||", "plain", "", "|||||||"};
  const std::vector<std::vector<int>> orders = {
      {0, 1, 2, 3, 4}, {2, 0, 1}, {0, 2, 3}, {1, 1, 2}, {3, 2, 1, 0}, {4, 5, 6}, {1, 2, 3, 4, 5, 6}, {-1, 0, 1}};
  for (const char* text : texts) {
    for (const std::vector<int>& order : orders) {
      CQvcString s(text);
      for (int index : order) {
        SCOPED_TRACE(std::string("text [") + text + "] index " + std::to_string(index));
        CQvcString out;
        s.GetToken("||", kDefault, out, index);
        EXPECT_STREQ(FullScan(text, "||", index).c_str(), out.m_pszText);
      }
    }
  }
}

TEST(StringFields, RemembersTheLastFieldFound) {
  CQvcString s("a||b||c");
  EXPECT_EQ(-1, s.m_nTokenIndex);
  EXPECT_EQ(nullptr, s.m_pszTokenCursor);
  CQvcString out;
  s.GetToken("||", kDefault, out, 0);
  s.GetToken("||", kDefault, out, 1);
  EXPECT_EQ(1, s.m_nTokenIndex);
  // Offset 3 is where "b" starts. The cursor points at the start of the remembered field.
  EXPECT_EQ(s.m_pszText + 3, s.m_pszTokenCursor);
}

TEST(StringFields, MissingFieldKeepsTheRememberedField) {
  CQvcString s("a||b");
  CQvcString out;
  s.GetToken("||", kDefault, out, 0);
  s.GetToken("||", kDefault, out, 1);
  EXPECT_STREQ("b", out.m_pszText);
  // A read past the end gives the default but keeps field 1 and its cursor, so a later read of
  // field 1 still finds "b".
  for (int index : {2, 3, 4, 2}) {
    s.GetToken("||", kDefault, out, index);
    EXPECT_STREQ(kDefault, out.m_pszText) << index;
    EXPECT_EQ(1, s.m_nTokenIndex);
    EXPECT_EQ(s.m_pszText + 3, s.m_pszTokenCursor);
  }
  s.GetToken("||", kDefault, out, 1);
  EXPECT_STREQ("b", out.m_pszText);
}

TEST(StringFields, EmptyFieldIsRememberedToo) {
  CQvcString s("a||||c");
  CQvcString out;
  s.GetToken("||", kDefault, out, 0);
  s.GetToken("||", kDefault, out, 1);
  EXPECT_STREQ(kDefault, out.m_pszText);
  EXPECT_EQ(1, s.m_nTokenIndex);
  // The empty field 1 gives the default, yet it is still remembered, with its cursor at offset 3,
  // between the two separators. Field 2 is then found from there.
  EXPECT_EQ(s.m_pszText + 3, s.m_pszTokenCursor);
  s.GetToken("||", kDefault, out, 2);
  EXPECT_STREQ("c", out.m_pszText);
}

// A cursor left over from an earlier text must not steer the reading of the new one.
TEST(StringFields, ChangedTextIsReadAfresh) {
  CQvcString out;
  {
    CQvcString s("a||b||c");
    s.GetToken("||", kDefault, out, 0);
    s.GetToken("||", kDefault, out, 1);
    s.Assign("x||||yy");
    // Assign replaces the text, so the old cursor into "a||b||c" must not be used. Field 2 of
    // "x||||yy" is "yy".
    s.GetToken("||", kDefault, out, 2);
    EXPECT_STREQ("yy", out.m_pszText);
  }
  {
    // Upper-casing in place turns x into the separator X in front of the remembered field.
    CQvcString s("axbXc");
    s.GetToken("X", kDefault, out, 0);
    EXPECT_STREQ("axb", out.m_pszText);
    s.GetToken("X", kDefault, out, 1);
    EXPECT_STREQ("c", out.m_pszText);
    s.MakeUpper();
    s.GetToken("X", kDefault, out, 2);
    // Read afresh, "AXBXC" has the fields A, B and C. Going on from the old field 1 at offset 4
    // would find no field 2.
    EXPECT_STREQ("C", out.m_pszText);
  }
  {
    CQvcString s("a||b||c||d");
    s.GetToken("||", kDefault, out, 0);
    s.GetToken("||", kDefault, out, 1);
    s.GetToken("||", kDefault, out, 2);
    s.TrimRight("||d", 0);
    s.GetToken("||", kDefault, out, 3);
    // TrimRight cut off "||d", so field 3 no longer exists. The cursor on field 2 must not lead
    // past the new end.
    EXPECT_STREQ(kDefault, out.m_pszText);
  }
}

// The remembered field was found with one separator; another separator must scan the text afresh.
TEST(StringFields, OtherSeparatorIsReadAfresh) {
  struct Case {
    const char* text;
    const char* firstSep;
    const char* nextSep;
    const char* expected;  // field 2 by nextSep, as a full scan finds it
  } cases[] = {
      {"a||b##c", "||", "##", kDefault},
      {"a##b##c||d", "||", "##", "c||d"},
      {"a|b|c||d", "||", "|", "c"},
  };
  for (const Case& c : cases) {
    CQvcString s(c.text);
    CQvcString out;
    s.GetToken(c.firstSep, kDefault, out, 1);
    // This read uses a different separator from the one the remembered field was found with.
    s.GetToken(c.nextSep, kDefault, out, 2);
    EXPECT_STREQ(c.expected, out.m_pszText) << c.text;
    CQvcString fresh(c.text);
    fresh.GetToken(c.nextSep, kDefault, out, 2);
    EXPECT_STREQ(c.expected, out.m_pszText) << c.text;
  }
  // Back on the first separator, the shortcut works again.
  CQvcString s("a||b##c||d");
  CQvcString out;
  s.GetToken("||", kDefault, out, 0);
  s.GetToken("##", kDefault, out, 1);
  EXPECT_STREQ("c||d", out.m_pszText);
  // Reading field 1 with "||" sets the remembered field again, and field 2 follows on from it.
  s.GetToken("||", kDefault, out, 1);
  s.GetToken("||", kDefault, out, 2);
  EXPECT_STREQ("d", out.m_pszText);
}

TEST(StringFields, ReturnsTheOutString) {
  CQvcString s("a||b");
  CQvcString out;
  // GetToken returns out itself, by reference.
  EXPECT_EQ(&out, &s.GetToken("||", kDefault, out, 1));
}

struct LongCase {
  const char* text;
  int index;
  long expected;
};

// Numbers read like strtol. Leading whitespace and one sign are accepted, the digits end at the
// first other character, and "007" is 7. Text without digits gives 0, not the default. Values
// beyond 32 bits clamp to 2147483647 or -2147483648. Missing or empty fields give the default -7.
TEST(StringFields, NumbersReadLikeStrtolWithin32Bits) {
  const LongCase cases[] = {
      {"w##x##y##z##80##", 4, 80},
      {"w##x##y##z##80##", 5, -7},
      {"w##x##y##z##80##", 6, -7},
      {" 12abc", 0, 12},
      {"\t\n+34", 0, 34},
      {"-56", 0, -56},
      {"abc", 0, 0},
      {"- 3", 0, 0},
      {"+", 0, 0},
      {"2147483647", 0, 2147483647L},
      {"-2147483648", 0, -2147483647L - 1},
      {"2147483648", 0, 2147483647L},
      {"99999999999999999999", 0, 2147483647L},
      {"-99999999999999999999", 0, -2147483647L - 1},
      {"007", 0, 7},
  };
  for (const LongCase& c : cases) {
    CQvcString s(c.text);
    EXPECT_EQ(c.expected, s.GetTokenLong("##", -7, c.index)) << "[" << c.text << "] " << c.index;
  }
  CQvcString s("");
  // The default comes back unchanged, even at LONG_MAX and LONG_MIN.
  EXPECT_EQ(LONG_MAX, s.GetTokenLong("##", LONG_MAX, 0));
  EXPECT_EQ(LONG_MIN, s.GetTokenLong("##", LONG_MIN, 0));
}

TEST(StringFields, NumbersInOrderUseTheSameFields) {
  CQvcString s("1||-2||x||4");
  EXPECT_EQ(1, s.GetTokenLong("||", 9, 0));
  EXPECT_EQ(-2, s.GetTokenLong("||", 9, 1));
  // "x" has no digits and gives 0. Index 4 is past the end and gives the default 9.
  EXPECT_EQ(0, s.GetTokenLong("||", 9, 2));
  EXPECT_EQ(4, s.GetTokenLong("||", 9, 3));
  EXPECT_EQ(9, s.GetTokenLong("||", 9, 4));
}

}  // namespace
