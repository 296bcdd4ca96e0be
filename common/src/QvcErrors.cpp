/*
 * Maps result codes to message texts through a fixed table, giving "Generic Error" for any code
 * that is not listed. GetErrorText passes each text through the product-name step. GetErrorMessage
 * puts the code in front, so 22885 gives "Error #22885: Operation timed out".
 */
#include "QvcErrors.h"

#include <string.h>

#include "QvcCatalogue.h"

namespace {

struct SErrorRow {
  long code;
  const char* text;
};

// The codes that the programs return. Every other code reads "Generic Error".
const SErrorRow kErrorRows[] = {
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

const char kGenericError[] = "Generic Error";

}  // namespace

CQvcString& ApplyProductName(CQvcString& text) { return text.Replace("Vantorel", "Ombrion", 0); }

CQvcString* GetErrorText(long code, CQvcString* out) {
  if (out == NULL) return NULL;
  const char* text = kGenericError;
  // A linear scan: the first matching row wins, and an unmatched code keeps the generic text.
  for (const SErrorRow& row : kErrorRows) {
    if (row.code == code) {
      text = row.text;
      break;
    }
  }
  out->Assign(text);
  ApplyProductName(*out);
  return out;
}

CQvcString* GetErrorMessage(long code, CQvcString* out) {
  // A null out gives null back and nothing is formatted.
  if (out == NULL) return NULL;
  CQvcString text;
  GetErrorText(code, &text);
  // "Error #", at most 11 characters of code and ": " stay well inside the 1024 spare bytes.
  out->FormatN(text.GetLength() + 1024, "Error #%ld: %s", code, text.m_pszText);
  return out;
}
