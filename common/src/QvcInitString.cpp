#include "QvcInitString.h"

#include <cstring>

namespace {

const char kSeparator[] = "||";
const char kMask[] = "********";

}  // namespace

const char* MaskedPassword(const char* password) {
  return password == NULL || password[0] == '\0' ? "" : kMask;
}

CQvcString MaskInitStringPassword(const char* initString) {
  const char* text = initString != NULL ? initString : "";
  // The same left-to-right scan as the field reader, so the masked text is exactly field 4.
  const char* start = text;
  for (int i = 0; i < 4; ++i) {
    start = strstr(start, kSeparator);
    if (start == NULL) return CQvcString(text);
    start += strlen(kSeparator);
  }
  const char* end = strstr(start, kSeparator);
  if (end == NULL) end = start + strlen(start);
  if (end == start) return CQvcString(text);
  CQvcString masked(text);
  // Cut the copy after the fourth separator; a copy that could not be made stays as it is.
  if (static_cast<size_t>(masked.GetLength()) != strlen(text)) return masked;
  masked.m_pszText[start - text] = '\0';
  masked.Append(kMask).Append(end);
  return masked;
}
