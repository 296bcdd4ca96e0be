/*
 * Checks the error catalogue's lookups. GetErrorText fills a caller-owned CQvcString with the
 * catalogue text for a code and returns that same pointer. GetErrorMessage writes the same text
 * behind an "Error #<code>: " prefix. Any code other than 0 and 22880 to 22888 falls back to
 * "Generic Error". ApplyProductName is checked to replace one name in any letter case, also inside
 * a longer word, without treating percent signs as format characters. A null output pointer makes
 * both lookups return null.
 */
#include <gtest/gtest.h>

#include <limits.h>

#include "QvcCatalogue.h"
#include "QvcErrors.h"

namespace {

// Each string starts as "old", so a pass also shows that both lookups replace the earlier content
// rather than append to it.
TEST(ErrorCatalogue, RowsThatTheProgramsReach) {
  struct Row {
    long code;
    const char* text;
  } rows[] = {
      {0, "Success"},
      {22880, "Could not canonify the path name"},
      {22881, "Unable to resolve hostname to IP-address"},
      {22882, "Unable to connect to host"},
      {22883, "Access denied when trying to access the file"},
      {22884, "Could not find the file specified"},
      {22885, "Operation timed out"},
      {22886, "One or more errors were found in the Secure Sockets Layer (SSL) certificate sent by the server."},
      {22887, "Write error"},
      {22888, "Unknown Curl error"},
  };
  for (const Row& row : rows) {
    CQvcString out("old");
    EXPECT_EQ(&out, GetErrorText(row.code, &out));
    EXPECT_STREQ(row.text, out.m_pszText) << row.code;
    EXPECT_EQ(&out, GetErrorMessage(row.code, &out));
    // The message is the catalogue text behind the prefix; e.g. 22885 gives "Error #22885:
    // Operation timed out".
    EXPECT_EQ("Error #" + std::to_string(row.code) + ": " + row.text, out.m_pszText) << row.code;
  }
}

TEST(ErrorCatalogue, EveryOtherCodeIsGenericError) {
  // 22879 and 22889 sit just outside the catalogue's range, -22880 shows the sign is not dropped,
  // and LONG_MIN and LONG_MAX cover both ends of the argument type.
  for (long code : {22879L, 22889L, -1L, 1L, 1001L, 10060L, -22880L, static_cast<long>(LONG_MIN),
                    static_cast<long>(LONG_MAX)}) {
    CQvcString out;
    EXPECT_STREQ("Generic Error", GetErrorText(code, &out)->m_pszText) << code;
  }
}

TEST(ErrorCatalogue, MessagesAtTheEndsOfTheCodeRange) {
  CQvcString out;
  // The expected digits rely on long being 32 bits, as it is on Windows, so the extremes print
  // without truncation.
  EXPECT_STREQ("Error #-2147483648: Generic Error", GetErrorMessage(LONG_MIN, &out)->m_pszText);
  EXPECT_STREQ("Error #2147483647: Generic Error", GetErrorMessage(LONG_MAX, &out)->m_pszText);
  EXPECT_STREQ("Error #-1: Generic Error", GetErrorMessage(-1, &out)->m_pszText);
  EXPECT_STREQ("Error #0: Success", GetErrorMessage(0, &out)->m_pszText);
  EXPECT_STREQ("Error #22882: Unable to connect to host", GetErrorMessage(22882, &out)->m_pszText);
}

// The cases show the match ignores letter case, also hits inside a longer word (the plural keeps
// its s), leaves a shorter prefix alone, and passes % through untouched.
TEST(ErrorCatalogue, FormerProductNameBecomesOmbrionInAnyCase) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Vantorel", "Ombrion"},
      {"the vAnToReL server and VANTOREL agent", "the Ombrion server and Ombrion agent"},
      {"Vantorels", "Ombrions"},
      {"Vantore", "Vantore"},
      {"100% Vantorel %s", "100% Ombrion %s"},
  };
  for (const Case& c : cases) {
    CQvcString text(c.text);
    EXPECT_STREQ(c.expected, ApplyProductName(text).m_pszText) << c.text;
  }
}

TEST(ErrorCatalogue, NullOutIsNoCrash) {
  // With no output string, both functions return null instead of writing.
  EXPECT_EQ(nullptr, GetErrorText(0, nullptr));
  EXPECT_EQ(nullptr, GetErrorMessage(0, nullptr));
}

}  // namespace
