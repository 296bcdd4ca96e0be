#include "QvRunPs.h"

#include <windows.h>

#include "AdjustWinScript.h"
#include "QvcRegistry.h"

namespace {
const char kProductKey[] = "Software\\Quovane\\Ombrion";
}

CQvcString* GetProgDataFolder(CQvcString* out) {
  RegEnsureKey(HKEY_CURRENT_USER, kProductKey, 1);
  RegReadString(HKEY_CURRENT_USER, kProductKey, "ProgDataFolder", "", out, 1);
  if (out->IsEmpty()) RegReadString(HKEY_LOCAL_MACHINE, kProductKey, "ProgDataFolder", "", out, 1);
  out->Trim();
  if (!out->IsEmpty()) out->AppendBackslash();
  return out;
}

CQvRunPs::CQvRunPs() : CQvcBase("CQvRunPs", 0) {}

CQvRunPs::~CQvRunPs() {}

void CQvRunPs::LogLine(const char* text) {
  if (text == NULL || text[0] == '\0') return;
  Log(QVLOG_FILE, "%s", text);
}

void CQvRunPs::ParseInitString(const char* initString) {
  CQvcString logFile;
  GetProgDataFolder(&logFile);
  logFile.AppendBackslash().Append("Logs").AppendBackslash().Append("AdmScript.log");
  // Each run starts a fresh log; the folder is never created.
  DeleteFileA(logFile.m_pszText);
  SetLogFile(logFile.m_pszText);

  CQvcString init(initString);
  init.Replace("\"", "", 0);
  LogLine(init.m_pszText);
  init.GetToken("||", "", m_strScript, 0);

  CQvcString line;
  line.Format("QvRunPs - Initialized with script [%s]\n", m_strScript.m_pszText);
  LogLine(line.m_pszText);
}

void CQvRunPs::Run() {
  CQvcString longPath;
  CQvcString shortPath;
  CQvcString params;
  CQvcString error;
  int result = AdjustWinScript(m_strScript.m_pszText, QV_SCRIPT_PS1, &longPath, &shortPath, 0, &params, &error);

  CQvcString line;
  line.Format("AdjustWinScript [%s], result: [%s]", m_strScript.m_pszText, result == 0 ? "SUCCESS" : "ERROR");
  LogLine(line.m_pszText);
  if (result != 0 || !FileExists(shortPath.m_pszText)) {
    LogLine("Script does not exist");
    return;
  }

  line.Format("Unquoted83Script [%s]", shortPath.m_pszText);
  LogLine(line.m_pszText);
  // cmd expands %NAME% even between quotes, which would start a file other than the one checked.
  if (shortPath.CountChar('%') != 0) {
    LogLine("Script path contains '%'");
    return;
  }
  // Both programs by full path from the system folder: a bare name is searched for in the caller's
  // current folder first, and this program runs elevated. They stay unquoted, so that the script's
  // pair of quotes is the only one on the line and cmd /k leaves it alone.
  char systemDir[MAX_PATH];
  UINT length = GetSystemDirectoryA(systemDir, sizeof systemDir);
  if (length == 0 || length >= sizeof systemDir) return;
  // -File makes PowerShell take the path as a file name, whatever characters it holds.
  CQvcString command;
  command.Format("%s\\cmd.exe /k %s\\WindowsPowerShell\\v1.0\\powershell.exe -File \"%s\"", systemDir, systemDir,
                 shortPath.m_pszText);
  line.Format("Command: [%s]", command.m_pszText);
  LogLine(line.m_pszText);
  WinExec(command.m_pszText, SW_SHOWNORMAL);
}
