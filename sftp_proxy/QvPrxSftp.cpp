/*
 * Downloads one file over SFTP through the COM component held in m_pSFtp. The constructor joins a
 * single-threaded apartment and creates the component; if creation fails, m_pSFtp stays NULL and
 * Run only writes result -1. ParseInitString reads ten "||" fields, points the job log at the
 * first one and echoes the settings with the password masked. Run deletes the old local and result
 * files, hands every setting to the component and connects. It fetches the file only when the
 * connect gave 0 and a remote path is set. It always writes the result file, then closes the
 * component and frees the returned strings.
 */
#include "QvPrxSftp.h"

#include <cstdlib>
#include <cstring>

#include "QvcErrorLog.h"
#include "QvcInitString.h"
#include "QvcResultFile.h"
#include "QvcStringB.h"

// Where the guards report from; the error log's readers know these places by file and line.
static const char kSourceFile[] = ".\\QvPrxSftp.cpp";
static const int kConnectGuardLine = 288;
static const int kGetFileGuardLine = 327;

static const char kSeparator[] = "||";
static const long kDefaultPort = 22;

CQvPrxSftp::CQvPrxSftp() : CQvcBase("CQvPrxSftp", 0), m_pSFtp(NULL), m_bAcceptHostKey(0) {
  CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
  void* component = NULL;
  CoCreateInstance(CLSID_SftpComponent, NULL, CLSCTX_INPROC_SERVER, IID_ISftpComponent, &component);
  m_pSFtp = static_cast<ISftpComponent*>(component);
}

// The component is released before CoUninitialize, so it is gone before COM is shut down on this
// thread.
CQvPrxSftp::~CQvPrxSftp() {
  if (m_pSFtp != NULL) {
    m_pSFtp->Release();
    m_pSFtp = NULL;
  }
  CoUninitialize();
}

// Field order: job log, host, port, user, scrambled password, private key file, accept-host-key
// flag, remote file, local file, result file.
void CQvPrxSftp::ParseInitString(const char* initString) {
  CQvcString init(initString);
  CQvcString acceptHostKey;
  init.GetToken(kSeparator, "", m_strJobLogFile, 0);
  init.GetToken(kSeparator, "", m_strHost, 1);
  init.GetToken(kSeparator, "", m_strPort, 2);
  init.GetToken(kSeparator, "", m_strUser, 3);
  init.GetToken(kSeparator, "", m_strScrambledPassword, 4);
  init.GetToken(kSeparator, "", m_strPrivateKeyFile, 5);
  init.GetToken(kSeparator, "", acceptHostKey, 6);
  init.GetToken(kSeparator, "", m_strRemoteFile, 7);
  init.GetToken(kSeparator, "", m_strLocalFile, 8);
  init.GetToken(kSeparator, "", m_strResultFile, 9);
  // Accepting an unchecked host key must be asked for: a missing or empty field does not accept.
  m_bAcceptHostKey = (!acceptHostKey.IsEmpty() && acceptHostKey != "0") ? 1 : 0;

  // The log file is set first, so the echo lines below reach the job log.
  SetLogFile(m_strJobLogFile.m_pszText);

  // The raw init string carries the scrambled password, so only the masked copy is logged.
  CQvcString echo = MaskInitStringPassword(init.m_pszText);
  Log(QVLOG_FILE, "QvPrxSftp - Initialized with initstring [%s]\n", echo.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Host", m_strHost.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Port", m_strPort.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "User", m_strUser.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Password (encrypted)",
      MaskedPassword(m_strScrambledPassword.m_pszText));
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Private Key File", m_strPrivateKeyFile.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Accept Host Key", m_bAcceptHostKey ? "TRUE" : "FALSE");
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Remote Full File", m_strRemoteFile.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Local Full File", m_strLocalFile.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Res File", m_strResultFile.m_pszText);
}

void CQvPrxSftp::Run() {
  long result = -1;
  BSTR description = NULL;
  BSTR protocolError = NULL;
  CQvcString protocolErrorText("");

  if (m_pSFtp != NULL) {
    DeleteFileA(m_strLocalFile.m_pszText);
    DeleteFileA(m_strResultFile.m_pszText);

    // "abc", "", "0" and "-5" all fall back to 22, and "2222x" gives 2222 because strtol stops at
    // the first non-digit.
    long port = strtol(m_strPort.m_pszText, NULL, 10);
    if (port <= 0) port = kDefaultPort;
    m_pSFtp->Open();
    m_pSFtp->SetLogFile(CQvcStringB(m_strJobLogFile.m_pszText).m_bstr);
    m_pSFtp->SetHost(CQvcStringB(m_strHost.m_pszText).m_bstr);
    m_pSFtp->SetPort(port);
    m_pSFtp->SetUser(CQvcStringB(m_strUser.m_pszText).m_bstr);
    {
      // The plain password lives on only inside the component.
      CQvcString password(m_strScrambledPassword);
      password.Unscramble();
      m_pSFtp->SetPassword(CQvcStringB(password.m_pszText).m_bstr);
    }
    m_pSFtp->SetPrivateKeyFile(CQvcStringB(m_strPrivateKeyFile.m_pszText).m_bstr);
    m_pSFtp->SetAcceptHostKey(m_bAcceptHostKey ? VARIANT_TRUE : VARIANT_FALSE);

    try {
      Log(QVLOG_FILE, "QvPrxSftp - Calling SFTP:Connect()...\n");
      m_pSFtp->Connect();
      // If Connect throws, GetResult is skipped and result keeps its -1.
      m_pSFtp->GetResult(&result);
      Log(QVLOG_FILE, "QvPrxSftp - SFTP:Connect finished, result: %ld\n", result);
    } catch (...) {
      ReportError(kSourceFile, kConnectGuardLine, "m_pSFtp->Connect crashed");
      Log(QVLOG_FILE, "m_pSFtp->Connect crashed\n");
    }

    if (result == 0 && !m_strRemoteFile.Trim().IsEmpty()) {
      try {
        // Reset to -1, so a throw inside GetFile reports a failure and not the connect's 0.
        result = -1;
        Log(QVLOG_FILE, "QvPrxSftp - Calling SFTP:GetFile( [%s], [%s] )...\n", m_strRemoteFile.m_pszText,
            m_strLocalFile.m_pszText);
        m_pSFtp->GetFile(CQvcStringB(m_strRemoteFile.m_pszText).m_bstr,
                         CQvcStringB(m_strLocalFile.m_pszText).m_bstr);
        m_pSFtp->GetResult(&result);
        m_pSFtp->GetErrorDescription(result, &description);
        // Converted with the ANSI code page like every text that comes back: the run time's %ls
        // stops at the first character outside Latin-1 and loses the rest of the description.
        CQvcString descriptionText(description != NULL ? "" : "(null)");
        if (description != NULL) descriptionText.AssignWide(&description);
        Log(QVLOG_FILE, "QvPrxSftp - SFTP:GetFile finished, result: %ld (%s)\n", result,
            descriptionText.m_pszText);
        m_pSFtp->GetProtocolError(&protocolError);
        // This text is what the result file carries; it stays "" when the download was never
        // tried.
        protocolErrorText.AssignWide(&protocolError);
        Log(QVLOG_FILE, "QvPrxSftp - SFTP:GetFile Protocol Error: %s\n", protocolErrorText.m_pszText);
      } catch (...) {
        ReportError(kSourceFile, kGetFileGuardLine, "m_pSFtp->GetFile crashed");
        Log(QVLOG_FILE, "m_pSFtp->GetFile crashed\n");
      }
    }
  }

  // Every path ends here, including a missing component, which gives -1 and an empty text.
  WriteResultFile(m_strResultFile.m_pszText, result, protocolErrorText.m_pszText);
  if (m_pSFtp != NULL) m_pSFtp->Close();
  FreeBstr(&description);
  FreeBstr(&protocolError);
}
