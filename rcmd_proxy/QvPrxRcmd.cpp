/*
 * Runs one command through the outside remote-command component over COM. The constructor enters a
 * single-threaded apartment and creates the component, and ParseInitString splits nine
 * "||"-separated fields. Run deletes the three output files, feeds the fields to the component,
 * executes it and writes its result code and two output texts. No HRESULT is examined: only a NULL
 * component keeps Run from calling it.
 */
#include "QvPrxRcmd.h"

#include <cstdlib>
#include <cstring>

#include "QvcStringB.h"

static const char kSeparator[] = "||";
static const long kDefaultNumber = 5000;

CQvPrxRcmd::CQvPrxRcmd() : CQvcBase("CQvPrxRcmd", 0), m_pRcmd(NULL) {
  CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  void* component = NULL;
  CoCreateInstance(CLSID_RcmdComponent, NULL, CLSCTX_INPROC_SERVER, IID_IRcmdComponent, &component);
  // Stays NULL when creation fails; Run then writes no files.
  m_pRcmd = static_cast<IRcmdComponent*>(component);
}

CQvPrxRcmd::~CQvPrxRcmd() {
  if (m_pRcmd != NULL) {
    // Released before CoUninitialize so the component does not outlive its apartment.
    m_pRcmd->Release();
    m_pRcmd = NULL;
  }
  CoUninitialize();
}

void CQvPrxRcmd::ParseInitString(const char* initString) {
  CQvcString init(initString);
  init.GetToken(kSeparator, "", m_strField0, 0);
  init.GetToken(kSeparator, "", m_strField1, 1);
  init.GetToken(kSeparator, "", m_strField2, 2);
  init.GetToken(kSeparator, "", m_strField3, 3);
  init.GetToken(kSeparator, "", m_strNumber, 4);
  init.GetToken(kSeparator, "", m_strResultCodeFile, 5);
  init.GetToken(kSeparator, "", m_strOutput1File, 6);
  init.GetToken(kSeparator, "", m_strOutput2File, 7);
  init.GetToken(kSeparator, "", m_strField8, 8);
}

void CQvPrxRcmd::Run() {
  // Written as -1 if GetResult leaves it unchanged.
  long result = -1;
  BSTR output1 = NULL;
  BSTR output2 = NULL;

  DeleteFileA(m_strResultCodeFile.m_pszText);
  DeleteFileA(m_strOutput1File.m_pszText);
  DeleteFileA(m_strOutput2File.m_pszText);

  if (m_pRcmd != NULL) {
    long number = strtol(m_strNumber.m_pszText, NULL, 10);
    // Non-numeric, zero or negative text falls back to 5000: "abc" parses to 0 and becomes 5000,
    // "1200" stays 1200.
    if (number <= 0) number = kDefaultNumber;
    m_pRcmd->Open();
    // Each CQvcStringB temporary lasts until the end of its statement, so its BSTR stays valid
    // during the call.
    m_pRcmd->SetField8(CQvcStringB(m_strField8.m_pszText).m_bstr);
    m_pRcmd->SetField0(CQvcStringB(m_strField0.m_pszText).m_bstr);
    m_pRcmd->SetField1(CQvcStringB(m_strField1.m_pszText).m_bstr);
    m_pRcmd->SetField2(CQvcStringB(m_strField2.m_pszText).m_bstr);
    m_pRcmd->SetField3(CQvcStringB(m_strField3.m_pszText).m_bstr);
    m_pRcmd->SetField4(number);
    m_pRcmd->Execute();
    m_pRcmd->GetResult(&result);
    m_pRcmd->GetOutput1(&output1);
    m_pRcmd->GetOutput2(&output2);

    CQvcString text;
    WriteTextFile(m_strResultCodeFile.m_pszText, text.Format("%ld", result).m_pszText);
    WriteTextFile(m_strOutput1File.m_pszText, CQvcString(&output1).m_pszText);
    WriteTextFile(m_strOutput2File.m_pszText, CQvcString(&output2).m_pszText);
  }

  FreeBstr(&output1);
  FreeBstr(&output2);
}

void CQvPrxRcmd::WriteTextFile(const char* path, const char* text) {
  // Attribute 0 creates a normal file, truncating an existing one.
  HFILE file = _lcreat(path, 0);
  if (file == HFILE_ERROR) return;
  _lwrite(file, text, static_cast<UINT>(strlen(text)));
  _lclose(file);
}
