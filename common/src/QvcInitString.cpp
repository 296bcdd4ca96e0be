/*
 * Masks the fourth "||"-delimited field of an init string for logging. For example,
 * "a||b||c||d||secret||e" becomes "a||b||c||d||********||e".
 */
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
  // An empty field stays as it is, matching MaskedPassword's empty result for an empty password.
  if (end == start) return CQvcString(text);
  const int head = static_cast<int>(start - text);
  CQvcString masked;
  // The size is exactly the result length plus its terminator: the head, the tail, and the mask's
  // eight asterisks plus one byte from sizeof kMask.
  masked.FormatN(head + static_cast<int>(sizeof kMask + strlen(end)), "%.*s%s%s", head, text, kMask, end);
  return masked;
}
