/*
 * Checks the date and time formatters against fixed local times built with LocalTimeValue. Each
 * formatter writes into the CQvcString it is given, replacing its text, and returns that same
 * pointer; the tables check this with a string that starts as "old". FormatDate reads day, month
 * and year tokens in either case, and FormatTime picks its style from the first two pattern
 * letters. A time of zero or less reads n/a.
 */
#include <gtest/gtest.h>

#include <limits.h>

#include "LocalTimeValue.h"
#include "QvcErrorLog.h"

namespace {

// Tokens are taken longest first, so "mmm" is mm then m and gives 077, and single letters are not
// padded. In "Date: DD-MM" the D becomes 5 while "ate: " stays literal, and an empty pattern falls
// back to mm/dd/yyyy.
TEST(FormatDate, TokensInOrderWithoutCaseAnywhere) {
  const long july5 = LocalTimeValue(2005, 7, 5, 21, 5, 9);
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"", "07/05/2005"},          {"mm/dd/yyyy", "07/05/2005"}, {"dd.mm.yy", "05.07.05"},
      {"D/M/YYYY", "5/7/2005"},    {"mmm", "077"},               {"yyy", "055"},
      {"YyYy", "2005"},            {"y", "5"},                   {"Date: DD-MM", "5ate: 05-07"},
      {"100% dd %s", "100% 05 %s"}, {"x", "x"},                  {"yyyyMMdd", "20050705"},
  };
  for (const Case& c : cases) {
    CQvcString out("old");
    EXPECT_EQ(&out, FormatDate(july5, &out, c.pattern));
    EXPECT_STREQ(c.expected, out.m_pszText) << c.pattern;
  }
}

TEST(FormatDate, YearModuloHundred) {
  CQvcString out;
  // Y and YY use the year modulo 100, and Y is not padded: for 2000 they give 0 and 00.
  EXPECT_STREQ("0 00 2000", FormatDate(LocalTimeValue(2000, 1, 1, 12, 0, 0), &out, "Y YY YYYY")->m_pszText);
  EXPECT_STREQ("12/31/10", FormatDate(LocalTimeValue(2010, 12, 31, 12, 0, 0), &out, "M/D/Y")->m_pszText);
  EXPECT_STREQ("1/9/1999", FormatDate(LocalTimeValue(1999, 1, 9, 12, 0, 0), &out, "M/D/YYYY")->m_pszText);
}

// A first letter H gives 24-hour time and anything else gives 12-hour time with AM or PM. The hour
// is padded when the second letter equals the first, and always when the pattern does not start
// with h or H. withSeconds adds :ss.
TEST(FormatTime, PatternRowsAndHours) {
  struct Case {
    int hour, minute, second;
    const char* pattern;
    int withSeconds;
    const char* expected;
  } cases[] = {
      {21, 5, 9, "HH", 1, "21:05:09"},   {21, 5, 9, "HH", 0, "21:05"},     {21, 5, 9, "H", 1, "21:05:09"},
      {9, 5, 9, "H", 0, "9:05"},         {9, 5, 9, "HH", 0, "09:05"},      {9, 5, 9, "H", 1, "9:05:09"},
      {21, 5, 9, "hh", 0, "09:05 PM"},   {21, 5, 9, "h", 0, "9:05 PM"},    {21, 5, 9, "", 1, "09:05:09 PM"},
      {21, 5, 9, "h", 1, "9:05:09 PM"},  {21, 5, 9, "hh", 1, "09:05:09 PM"},
      // Hour 0 is 12 AM, 12 is 12 PM, 23 is 11 PM.
      {0, 7, 8, "", 1, "12:07:08 AM"},   {0, 7, 8, "h", 0, "12:07 AM"},    {0, 7, 8, "HH", 1, "00:07:08"},
      {0, 7, 8, "H", 1, "0:07:08"},      {12, 0, 0, "", 0, "12:00 PM"},    {12, 0, 0, "h", 1, "12:00:00 PM"},
      {12, 0, 0, "H", 0, "12:00"},       {23, 59, 59, "", 1, "11:59:59 PM"}, {23, 59, 59, "HH", 1, "23:59:59"},
      {23, 59, 59, "h", 0, "11:59 PM"},  {11, 30, 0, "", 0, "11:30 AM"},   {1, 2, 3, "h", 1, "1:02:03 AM"},
      // Only the first letters count, with case; the rest of the pattern is ignored.
      {21, 5, 9, "Hh", 0, "21:05"},      {21, 5, 9, "hH", 0, "9:05 PM"},   {21, 5, 9, "HH:mm:ss", 0, "21:05"},
      {21, 5, 9, "hh:mm", 1, "09:05:09 PM"}, {21, 5, 9, "x", 0, "09:05 PM"}, {21, 5, 9, "%s%d", 1, "09:05:09 PM"},
      {21, 5, 9, " HH", 0, "09:05 PM"},
  };
  for (const Case& c : cases) {
    CQvcString out("old");
    EXPECT_EQ(&out, FormatTime(LocalTimeValue(2005, 7, 5, c.hour, c.minute, c.second), &out, c.pattern,
                               c.withSeconds));
    EXPECT_STREQ(c.expected, out.m_pszText) << c.hour << ":" << c.minute << " '" << c.pattern << "' "
                                            << c.withSeconds;
  }
}

TEST(FormatDateTime, DateBlankTime) {
  const long t = LocalTimeValue(2023, 7, 24, 15, 4, 5);
  CQvcString out("old");
  // Empty patterns give the default date and the padded 12-hour time, joined by one space.
  EXPECT_EQ(&out, FormatDateTime(t, &out, "", "", 1));
  EXPECT_STREQ("07/24/2023 03:04:05 PM", out.m_pszText);
  EXPECT_STREQ("24.07.2023 15:04", FormatDateTime(t, &out, "dd.mm.yyyy", "HH", 0)->m_pszText);
  EXPECT_STREQ("7/24/23 3:04 PM", FormatDateTime(t, &out, "M/D/YY", "h", 0)->m_pszText);
}

TEST(DateTime, NoTimeReadsNotAvailable) {
  // Zero and every negative value tried, down to LONG_MIN, read n/a whatever the pattern.
  for (long t : {0L, -1L, -86400L, static_cast<long>(LONG_MIN)}) {
    CQvcString out("old");
    EXPECT_STREQ("n/a", FormatDate(t, &out, "")->m_pszText) << t;
    EXPECT_STREQ("n/a", FormatDate(t, &out, "dd")->m_pszText) << t;
    EXPECT_STREQ("n/a", FormatTime(t, &out, "", 1)->m_pszText) << t;
    EXPECT_STREQ("n/a", FormatTime(t, &out, "HH", 0)->m_pszText) << t;
    EXPECT_STREQ("n/a", FormatDateTime(t, &out, "", "", 1)->m_pszText) << t;
  }
}

TEST(DateTime, LastSecondOfThirtyTwoBits) {
  const long last = LONG_MAX;
  __time64_t value = last;
  struct tm local;
  ASSERT_EQ(0, _localtime64_s(&local, &value));
  char expected[64];
  // The expectation is built from _localtime64_s, so it follows the machine's time zone; hour 0 or
  // 12 shows as 12.
  snprintf(expected, sizeof expected, "%02d/%02d/%04d %02d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
           local.tm_year + 1900, local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12, local.tm_min, local.tm_sec,
           local.tm_hour < 12 ? "AM" : "PM");
  CQvcString out;
  EXPECT_STREQ(expected, FormatDateTime(last, &out, "", "", 1)->m_pszText);
}

}  // namespace
