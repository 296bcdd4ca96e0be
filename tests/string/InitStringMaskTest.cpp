// The password as the FTPS and SFTP proxies log it: the field line and the echo of the init string.
#include <gtest/gtest.h>

#include "QvcInitString.h"
#include "QvcString.h"

namespace {

TEST(InitStringMask, PasswordFieldShowsEightAsterisksOrNothing) {
  EXPECT_STREQ("********", MaskedPassword("A"));
  EXPECT_STREQ("********", MaskedPassword("0102030405060708090A0B0C0D0E0F101112131415161718191A1B1C"));
  EXPECT_STREQ("", MaskedPassword(""));
  EXPECT_STREQ("", MaskedPassword(nullptr));
}

TEST(InitStringMask, EchoMasksTheTextOfField4) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"log||host||21||user||ABCDEF01||1||0||/r||l||res", "log||host||21||user||********||1||0||/r||l||res"},
      // the password as the last field
      {"log||host||21||user||ABCDEF01", "log||host||21||user||********"},
      // an empty password field, inside and at the end
      {"log||host||21||user||||1", "log||host||21||user||||1"},
      {"log||host||21||user||", "log||host||21||user||"},
      // fewer than four separators: no password field
      {"log||host||21||user", "log||host||21||user"},
      {"log||host||21||user|PW", "log||host||21||user|PW"},
      {"", ""},
      {nullptr, ""},
      {"\"l||h||p||u||PW||x\"", "\"l||h||p||u||********||x\""},
      {"l||h||p||u||P|W||x", "l||h||p||u||********||x"},
      // runs of "|" split from the left, as the field reader reads them
      {"l||h||p||u|||PW||x", "l||h||p||u||********||x"},
      {"l||h||p||u||PW|||x", "l||h||p||u||********|||x"},
      {"l|||h||p||u||PW", "l|||h||p||u||********"},
      {"||||||||PW", "||||||||********"},
      {"l||h||p||u||||||x", "l||h||p||u||||||x"},
      {"l||h||p||u|||", "l||h||p||u||********"},
  };
  for (auto& c : cases) {
    const char* name = c.in != nullptr ? c.in : "(null)";
    CQvcString echo = MaskInitStringPassword(c.in);
    EXPECT_STREQ(c.out, echo.m_pszText) << name;
    // The field reader finds the same fields in the echo, with only the password masked.
    CQvcString in(c.in);
    for (int i = 0; i < 10; ++i) {
      CQvcString field, shown;
      in.GetToken("||", "<none>", field, i);
      echo.GetToken("||", "<none>", shown, i);
      const char* expected = i == 4 && field != "<none>" ? MaskedPassword(field.m_pszText) : field.m_pszText;
      EXPECT_STREQ(expected, shown.m_pszText) << name << " field " << i;
    }
  }
}

}  // namespace
