/*
 * Turns a 32-bit time value into local date and time text shaped by patterns; each function gives
 * "n/a" when the time is 0 or less or cannot be converted. FormatDate replaces date tokens inside
 * its pattern, while FormatTime only picks one of four fixed layouts from the pattern's first
 * letters. FormatDateTime joins the two parts with one blank.
 */
#include <string.h>

#include "QvcClock.h"
#include "QvcErrorLog.h"

namespace {

const char kNoTime[] = "n/a";

}  // namespace

CQvcString* FormatDate(long time, CQvcString* out, const char* pattern) {
  if (out == NULL) return NULL;
  CQvcString text((pattern == NULL || pattern[0] == '\0') ? "mm/dd/yyyy" : pattern);
  out->Empty();
  struct tm local;
  if (!QvcLocalTime(time, &local)) {
    out->Assign(kNoTime);
    return out;
  }
  int year = local.tm_year + 1900;
  int month = local.tm_mon + 1;
  int day = local.tm_mday;
  // Longest tokens first, so that "yyyy" is one year and not four digits.
  CQvcString value;
  // Replace ignores case, so "yyyy", "mm" and "dd" match as well; for example month 3 and day 5
  // turn "mm/dd" into "03/05" and "m/d" into "3/5".
  text.Replace("YYYY", value.Format("%d", year).m_pszText, 0);
  text.Replace("YY", value.Format("%02d", year % 100).m_pszText, 0);
  text.Replace("Y", value.Format("%d", year % 100).m_pszText, 0);
  text.Replace("MM", value.Format("%02d", month).m_pszText, 0);
  text.Replace("M", value.Format("%d", month).m_pszText, 0);
  text.Replace("DD", value.Format("%02d", day).m_pszText, 0);
  text.Replace("D", value.Format("%d", day).m_pszText, 0);
  out->Assign(text);
  return out;
}

CQvcString* FormatTime(long time, CQvcString* out, const char* pattern, int withSeconds) {
  if (out == NULL) return NULL;
  out->Empty();
  struct tm local;
  if (!QvcLocalTime(time, &local)) {
    out->Assign(kNoTime);
    return out;
  }
  if (pattern == NULL) pattern = "";
  int hour = local.tm_hour;
  const char* suffix = hour < 12 ? "AM" : "PM";
  // Example: hour 0 becomes 12 AM, 12 becomes 12 PM and 13 becomes 1 PM.
  int hour12 = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
  // The first letters decide, with case: "H" is the 24-hour clock, "h" and anything else 12-hour.
  if (strncmp(pattern, "HH", 2) == 0) {
    if (withSeconds)
      out->Format("%02d:%02d:%02d", hour, local.tm_min, local.tm_sec);
    else
      out->Format("%02d:%02d", hour, local.tm_min);
  } else if (pattern[0] == 'H') {
    if (withSeconds)
      out->Format("%d:%02d:%02d", hour, local.tm_min, local.tm_sec);
    else
      out->Format("%d:%02d", hour, local.tm_min);
  } else if (pattern[0] == 'h' && pattern[1] != 'h') {
    if (withSeconds)
      out->Format("%d:%02d:%02d %s", hour12, local.tm_min, local.tm_sec, suffix);
    else
      out->Format("%d:%02d %s", hour12, local.tm_min, suffix);
  } else {
    if (withSeconds)
      out->Format("%02d:%02d:%02d %s", hour12, local.tm_min, local.tm_sec, suffix);
    else
      out->Format("%02d:%02d %s", hour12, local.tm_min, suffix);
  }
  return out;
}

CQvcString* FormatDateTime(long time, CQvcString* out, const char* datePattern, const char* timePattern,
                           int withSeconds) {
  if (out == NULL) return NULL;
  struct tm local;
  // Checked before building the parts, so a bad time gives a single "n/a" rather than "n/a n/a".
  if (!QvcLocalTime(time, &local)) {
    out->Assign(kNoTime);
    return out;
  }
  CQvcString date;
  CQvcString timeOfDay;
  FormatDate(time, &date, datePattern);
  FormatTime(time, &timeOfDay, timePattern, withSeconds);
  out->Assign(date).Append(" ").Append(timeOfDay);
  return out;
}
