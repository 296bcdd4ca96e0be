#include "QvIisControl.h"

#include <windows.h>

#include <cstring>

#include "QvcControlResult.h"
#include "VtIisCfgWrapper.h"

namespace {

const int kErrorSize = 4096;
const int kTextSize = 1024;

// Working storage of one run. The buffers are zeroed once and deliberately not cleared between calls:
// a text that the library leaves unwritten keeps what the previous call put there.
struct IisBuffers {
  char error[kErrorSize + 1];
  char text1[kTextSize + 1];
  char text2[kTextSize + 1];
  int number1;
  int number2;
};

// Site records of the whole host, joined by ";;". The code is 0 whatever the library's last result.
void ListSites(CVtIisCfgWrapper& iis, const CQvcString& host, IisBuffers& buf, CQvcString* list) {
  list->Empty();
  int rc = iis.m_pfnGetFirstSite(iis.m_pContext, buf.text1, kTextSize, buf.text2, kTextSize,
                                 &buf.number1, &buf.number2);
  while (rc == 0) {
    if (!list->IsEmpty()) list->Append(";;");
    // host##text1##text2##(always empty)##number1##number2
    list->Append(host).Append("##").Append(buf.text1).Append("##").Append(buf.text2).Append("####");
    list->Append(static_cast<long>(buf.number1)).Append("##").Append(static_cast<long>(buf.number2));
    rc = iis.m_pfnGetNextSite(iis.m_pContext, buf.text1, kTextSize, buf.text2, kTextSize, &buf.number1,
                              &buf.number2);
  }
}

// A non-zero sixth field of the definition is passed with the flag 1, otherwise the fifth with flag 0.
int CreateSite(CVtIisCfgWrapper& iis, CQvcString& siteDef, IisBuffers& buf, CQvcString* message) {
  CQvcString p1, p2, p3, p4;
  siteDef.GetToken("##", "", p1, 0);
  siteDef.GetToken("##", "", p2, 1);
  siteDef.GetToken("##", "", p3, 2);
  siteDef.GetToken("##", "", p4, 3);
  long number1 = siteDef.GetTokenLong("##", 0, 4);
  long number2 = siteDef.GetTokenLong("##", 0, 5);
  int flag = number2 != 0 ? 1 : 0;
  int number = static_cast<int>(number2 != 0 ? number2 : number1);
  int rc = iis.m_pfnAddSite(iis.m_pContext, p2.m_pszText, p3.m_pszText, flag, number, buf.error,
                            kErrorSize);
  if (rc == 0) {
    message->Empty();
  } else if (buf.error[0] != '\0') {
    // May be a text that IisCfgConnect left: the error buffer is shared.
    message->Assign(buf.error);
  } else {
    message->Assign("Failed to create site.");
  }
  return rc;
}

}  // namespace

CQvIisControl::CQvIisControl() : CQvcBase("CQvIisControl", 0) {
  m_nSvcStartTimeoutSecs = GetSvcStartTimeoutSecs();
  m_nSvcStopTimeoutSecs = GetSvcStopTimeoutSecs();
}

CQvIisControl::~CQvIisControl() {}

void CQvIisControl::ParseInitString(const char* initString) {
  CQvcString text(initString);
  text.Replace("\"", "", 0);
  text.GetToken("||", "", m_strHost, 0);
  text.GetToken("||", "", m_strCommand, 1);
  text.GetToken("||", "", m_strSiteDef, 2);
  text.GetToken("||", "", m_strResultFile, 3);
}

void CQvIisControl::Run() {
  CVtIisCfgWrapper iis(m_strName.m_pszText);
  CQvcString err;
  IisBuffers buf;
  memset(&buf, 0, sizeof buf);

  DeleteFileA(m_strResultFile.m_pszText);
  const bool list = m_strCommand == "list";
  if (!list && m_strCommand != "create") {
    WriteResult(m_strResultFile.m_pszText, -1, "Unknown QvIisControl.exe command");
    return;
  }
  if (iis.Load(m_strName.m_pszText, &err) != 0) {
    WriteResult(m_strResultFile.m_pszText, -1, err.m_pszText);
    return;
  }

  // The result file is written while the library is still loaded and connected.
  int rc = iis.m_pfnConnect(iis.m_pContext, m_strHost.m_pszText, "", "", buf.error, kErrorSize);
  if (rc != 0) {
    WriteResult(m_strResultFile.m_pszText, rc, buf.error);
  } else if (list) {
    CQvcString sites;
    ListSites(iis, m_strHost, buf, &sites);
    WriteResult(m_strResultFile.m_pszText, 0, sites.m_pszText);
  } else {
    CQvcString message;
    rc = CreateSite(iis, m_strSiteDef, buf, &message);
    WriteResult(m_strResultFile.m_pszText, rc, message.m_pszText);
  }
  iis.Unload();
}

void CQvIisControl::WriteResult(const char* path, long code, const char* text) {
  WriteControlResult(path, code, text);
}
