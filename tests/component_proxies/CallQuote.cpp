#include "CallQuote.h"

#include <cstdio>

namespace standin {

std::string QuoteUnits(const wchar_t* units, size_t count) {
  std::string out = "\"";
  for (size_t i = 0; i < count; ++i) {
    wchar_t c = units[i];
    if (c == L'\\' || c == L'"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char esc[8];
      snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
      out += esc;
    }
  }
  return out + "\"";
}

}  // namespace standin
