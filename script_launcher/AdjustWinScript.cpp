#include "AdjustWinScript.h"

#include <string>

#include "QvcRegistry.h"

namespace {

struct ScriptType {
  const char* needles[4];     // extension and closing quote, searched in the quoted form in this order
  const char* extensions[4];  // extensions marked with a closing quote in the unquoted form, in this order
  const char* error;
  char quote;  // counted by the parameter check
};

const ScriptType kProgram = {{".exe\"", ".cmd\"", ".bat\"", NULL},
                             {".exe", ".bat", ".cmd", NULL},
                             "Invalid extension. Program must have the '.exe', '.cmd' or '.bat' extension",
                             '"'};
const ScriptType kVbs = {{".vbs\"", NULL}, {".vbs", NULL}, "Invalid extension. Script must have the '.vbs' extension", '"'};
const ScriptType kPs1 = {{".ps1\"", NULL}, {".ps1", NULL}, "Invalid extension. Script must have the '.ps1' extension", '\''};

const ScriptType* TypeOf(int type) {
  switch (type) {
    case QV_SCRIPT_PROGRAM: return &kProgram;
    case QV_SCRIPT_VBS: return &kVbs;
    case QV_SCRIPT_PS1: return &kPs1;
    default: return NULL;
  }
}

const int kNeedleLength = 5;

}  // namespace

int AdjustWinScript(const char* path, int type, CQvcString* longPath, CQvcString* shortPath, int paramCheck,
                    CQvcString* params, CQvcString* error) {
  longPath->Empty();
  shortPath->Empty();
  params->Empty();
  error->Assign("Unknown error");

  CQvcString s(path);
  s.Trim();
  const ScriptType* kind = TypeOf(type);

  if (!s.IsEmpty() && s.m_pszText[0] != '"') {
    // Unquoted: the first occurrence of the extension ends the path, so mark it with the closing quote
    // and check the text as the quoted form.
    CQvcString quoted("\"");
    quoted.Append(s);
    for (int i = 0; kind != NULL && kind->extensions[i] != NULL; ++i) {
      CQvcString marked(kind->extensions[i]);
      marked.Append("\"");
      quoted.Replace(kind->extensions[i], marked.m_pszText, 0);
    }
    return AdjustWinScript(quoted.m_pszText, type, longPath, shortPath, paramCheck, params, error);
  }

  if (kind == NULL) {
    error->Assign("Invalid extension");
    return -1;
  }
  const char* found = NULL;
  for (int i = 0; found == NULL && kind->needles[i] != NULL; ++i) found = s.Find(kind->needles[i], 0);
  if (found == NULL) {
    error->Assign(kind->error);
    return -1;
  }
  error->Empty();
  size_t end = static_cast<size_t>(found - s.m_pszText) + kNeedleLength;
  params->Assign(found + kNeedleLength);
  params->Trim();
  // The path as typed up to its extension and closing quote, the extension in its own case.
  std::string head(s.m_pszText, end);
  longPath->Assign(head.c_str());
  longPath->TrimLeftChar('"').TrimRightChar('"');
  if (!GetShort83Path(longPath->m_pszText, shortPath)) shortPath->Assign(*longPath);

  if (paramCheck && params->CountChar(kind->quote) % 2 != 0) {
    error->Assign("Invalid parameter list");
    return -1;
  }
  error->Empty();
  return 0;
}
