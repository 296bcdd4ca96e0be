// HexPair and the password unscrambler, checked against a scrambler written here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "QvcString.h"

namespace {

TEST(StringPassword, HexPair) {
  struct {
    char high;
    char low;
    int expected;
  } const cases[] = {
      {'4', '1', 65}, {'a', '1', 1}, {'G', '0', 0}, {'F', 'F', 255}, {'0', '0', 0},
      {'f', 'f', 0},  {'A', '0', 160}, {'9', 'z', 144}, {'\xc1', 'B', 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, CQvcString::HexPair(c.high, c.low)) << c.high << c.low;
  }
}

TEST(StringPassword, UnscrambleCases) {
  struct {
    const char* text;
    const char* expected;
  } const cases[] = {
      {"", ""},
      {"1", ""},
      {"0102034", ""},
      {"00000041", "A"},
      {"0A0B0C0A41", ""},          // first pair equals its key byte: the password ends at once
      {"0102034244", "AB"},
      {"01020342444", "AB"},       // the odd last digit is ignored
      {"000000414200434445", "AB"},  // ends at the first pair equal to its key byte
      {"0a00004a", "@"},           // lower-case digits count 0, in the key and in the pairs
      {"0000004G", "@"},
      {"FFFFFF40404040", "AAAA"},  // (0x40 + 256 - 0xFF) mod 256, the key used in turn
  };
  for (const auto& c : cases) {
    CQvcString s(c.text);
    EXPECT_STREQ(c.expected, s.Unscramble().m_pszText) << c.text;
  }
}

// The scrambled form that the other programs of the product pass: key bytes, then each password
// byte plus its key byte, modulo 256, as upper-case hexadecimal pairs.
std::string Scramble(const unsigned char key[3], const std::string& plain) {
  std::string out;
  char pair[3];
  for (int j = 0; j < 3; ++j) {
    snprintf(pair, sizeof pair, "%02X", key[j]);
    out += pair;
  }
  for (size_t n = 0; n < plain.size(); ++n) {
    snprintf(pair, sizeof pair, "%02X", (static_cast<unsigned char>(plain[n]) + key[n % 3]) % 256);
    out += pair;
  }
  return out;
}

TEST(StringPassword, RoundTrip) {
  const unsigned char keys[][3] = {{0x00, 0x00, 0x00}, {0x12, 0xAB, 0xFF}, {0xFF, 0xFF, 0xFF}, {0x80, 0x01, 0x7F}};
  const std::string plains[] = {"x", "secret", "P@ss w0rd!||##\"'", std::string("\x01\x7f\x80\xe9\xff", 5),
                                std::string(300, 'q')};
  for (const auto& key : keys) {
    for (const std::string& plain : plains) {
      std::string scrambled = Scramble(key, plain);
      CQvcString s(scrambled.c_str());
      EXPECT_EQ(plain, std::string(s.Unscramble().m_pszText)) << scrambled;
    }
  }
}

}  // namespace
