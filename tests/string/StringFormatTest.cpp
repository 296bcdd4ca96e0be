// Format and FormatN: own buffers, own text as argument, results cut at the buffer's limit.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "QvcString.h"

namespace {

// Format writes into m_pszFormatBuf, and later calls reuse that buffer, so its pointer stays the
// same. %lu with 4294967295 checks the largest unsigned 32-bit value.
TEST(StringFormat, FormatsIntoItsOwnBuffer) {
  CQvcString s("old");
  EXPECT_STREQ("[abc|-5|4294967295|x]",
               s.Format("[%s|%d|%lu|%c]", "abc", -5, 4294967295UL, 'x').m_pszText);
  ASSERT_NE(nullptr, s.m_pszFormatBuf);
  char* buffer = s.m_pszFormatBuf;
  EXPECT_STREQ("-2147483648", s.Format("%ld", LONG_MIN).m_pszText);
  EXPECT_EQ(buffer, s.m_pszFormatBuf);
  EXPECT_STREQ("", s.Format("%s", "").m_pszText);
  EXPECT_STREQ("", s.Format("").m_pszText);
}

TEST(StringFormat, OwnTextAsArgument) {
  CQvcString s("abc");
  EXPECT_STREQ("[abc|abc]", s.Format("[%s|%s]", s.m_pszText, s.m_pszText).m_pszText);
  // The text "[abc|abc]" is 9 characters, and size 9 + 3 holds exactly "<[abc|abc]>" plus its
  // terminator.
  EXPECT_STREQ("<[abc|abc]>", s.FormatN(s.GetLength() + 3, "<%s>", s.m_pszText).m_pszText);
}

// Lengths around the limit of 2046 characters; anything longer is cut, never written past the buffer.
TEST(StringFormat, FormatKeepsAtMost2046Characters) {
  for (size_t length : {0u, 1u, 2045u, 2046u, 2047u, 2048u, 5000u, 100000u}) {
    std::string arg(length, 'x');
    if (length) arg.back() = 'E';
    // From 2046 characters up the 'E' is cut off; below that it is kept.
    std::string expected = arg.substr(0, length < 2046 ? length : 2046);
    CQvcString s;
    s.Format("%s", arg.c_str());
    EXPECT_EQ(expected, std::string(s.m_pszText)) << length;
    // The same through a second format on the reused buffer, with a prefix.
    s.Format("%s%s", "ab", arg.c_str());
    EXPECT_EQ(("ab" + arg).substr(0, 2046), std::string(s.m_pszText)) << length;
  }
}

// The size counts the terminator, so 10 keeps 9 characters and 1 or 0 gives empty text.
// m_pszFormatNBuf is set even then.
TEST(StringFormat, FormatNKeepsAtMostSizeMinusOneCharacters) {
  struct {
    int size;
    const char* arg;
    const char* expected;
  } const cases[] = {
      {10, "0123456789ABC", "012345678"}, {10, "012345678", "012345678"}, {10, "abc", "abc"},
      {1, "abc", ""},                      {0, "abc", ""},                 {2, "abc", "a"},
  };
  for (const auto& c : cases) {
    CQvcString s("old");
    s.FormatN(c.size, "%s", c.arg);
    EXPECT_STREQ(c.expected, s.m_pszText) << c.size << " " << c.arg;
    EXPECT_NE(nullptr, s.m_pszFormatNBuf);
  }
  std::string big(70000, 'y');
  CQvcString s;
  // A size of 71024 shows FormatN is not bound by Format's 2046-character limit. The later size
  // 100 cuts the text to 99 characters.
  s.FormatN(static_cast<int>(big.size()) + 1024, "%s!", big.c_str());
  EXPECT_EQ(big + "!", std::string(s.m_pszText));
  s.FormatN(100, "%s", big.c_str());
  EXPECT_EQ(big.substr(0, 99), std::string(s.m_pszText));
}

TEST(StringFormat, FormatChains) {
  CQvcString s;
  EXPECT_STREQ("7 items/", s.Format("%d items", 7).AppendSlash().m_pszText);
}

}  // namespace
