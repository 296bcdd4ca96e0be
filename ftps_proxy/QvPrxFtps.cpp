/*
 * Runs one FTPS job. ParseInitString must come first: it splits the quoted, "||"-separated init
 * string into its ten fields, points logging at the job log and logs each field, with the init
 * string and password passed through the masking helpers. Run deletes any earlier local and result
 * files, configures the CQvcFtps client, then either downloads the remote file or only checks it.
 * It always ends by writing the result code and the client's last protocol error to the result
 * file. The code stays -1 when the client cannot initialize or the remote path is empty, and also
 * when GetFile or CheckFile throws.
 */
#include "QvPrxFtps.h"

#include <cstdlib>
#include <cstring>

#include "QvcErrorLog.h"
#include "QvcErrors.h"
#include "QvcInitString.h"
#include "QvcResultFile.h"

namespace {

const char kSeparator[] = "||";

}  // namespace

CQvPrxFtps::CQvPrxFtps()
    : CQvcBase("CQvPrxFtps", 0), m_pSFtp(NULL), m_nPort(0), m_bFullRead(0), m_bAcceptHostKey(0) {
  m_pSFtp = new CQvcFtps();
}

CQvPrxFtps::~CQvPrxFtps() {
  if (m_pSFtp != NULL) {
    delete m_pSFtp;
    m_pSFtp = NULL;
  }
}

void CQvPrxFtps::ParseInitString(const char* initString) {
  CQvcString init(initString);
  // Removes one leading quote; the TrimRight below removes every trailing quote.
  init.TrimLeft("\"", 0);
  init.TrimRight("\"", 0);

  CQvcString field;
  // Fields by position: 0 job log, 1 host, 2 port, 3 user, 4 scrambled password, 5 full-read flag,
  // 6 accept flag, 7 remote path, 8 local path, 9 result file. Reading them in order lets each
  // GetToken continue from the field before.
  init.GetToken(kSeparator, "", m_strJobLogFile, 0);
  init.GetToken(kSeparator, "", m_strHost, 1);
  init.GetToken(kSeparator, "", field, 2);
  m_nPort = atol(field.m_pszText);
  // A missing, zero, negative or non-numeric port falls back to 21.
  if (m_nPort <= 0) m_nPort = 21;
  init.GetToken(kSeparator, "", m_strUser, 3);
  init.GetToken(kSeparator, "", m_strScrambledPassword, 4);
  init.GetToken(kSeparator, "", field, 5);
  // Only exactly "1" asks for the download; anything else only checks that the file is there.
  m_bFullRead = field == "1";
  // The host-name check stays on unless the caller asks, with a non-empty value other than "0",
  // to accept the certificate without it.
  init.GetToken(kSeparator, "", field, 6);
  m_bAcceptHostKey = !field.IsEmpty() && field != "0";
  init.GetToken(kSeparator, "", m_strRemoteFile, 7);
  init.GetToken(kSeparator, "", m_strLocalFile, 8);
  init.GetToken(kSeparator, "", m_strResultFile, 9);

  // From here on the log lines go to the job's own log file.
  SetLogFile(m_strJobLogFile.m_pszText);

  CQvcString echo = MaskInitStringPassword(initString);
  Log(QVLOG_FILE, "QvPrxFtps - Initialized with Initstring [%s]\n", echo.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Host", m_strHost.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%d]\n", "Port", m_nPort);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "User", m_strUser.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Password (encrypted)",
      MaskedPassword(m_strScrambledPassword.m_pszText));
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "FullRead", m_bFullRead ? "TRUE" : "FALSE");
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Accept Host Key", m_bAcceptHostKey ? "TRUE" : "FALSE");
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Remote Full File", m_strRemoteFile.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Local Full File", m_strLocalFile.m_pszText);
  Log(QVLOG_FILE, "  %-20.20s: [%s]\n", "Res File", m_strResultFile.m_pszText);
}

void CQvPrxFtps::Run() {
  // The result file gets -1 when no transfer is attempted.
  long code = -1;
  CQvcString protocolError("");

  // Files left by an earlier run are removed first, so a stale file is never taken for this run's
  // output.
  DeleteFileA(m_strLocalFile.m_pszText);
  DeleteFileA(m_strResultFile.m_pszText);

  if (m_pSFtp->Init()) {
    m_pSFtp->SetLogFile(m_strJobLogFile.m_pszText);
    m_pSFtp->SetHost(m_strHost.m_pszText);
    // Only the low 16 bits are kept: 70000 becomes 4464.
    m_pSFtp->SetPort(static_cast<unsigned short>(m_nPort & 0xFFFF));
    m_pSFtp->SetUser(m_strUser.m_pszText);
    {
      // The plain password lives on only inside the client.
      CQvcString password(m_strScrambledPassword);
      password.Unscramble();
      m_pSFtp->SetPassword(password.m_pszText);
      // The unscrambled copy is wiped before its destructor frees it.
      SecureZeroMemory(password.m_pszText, strlen(password.m_pszText));
    }
    m_pSFtp->SetAcceptAllCertificates(m_bAcceptHostKey != 0);

    // Surrounding whitespace is dropped first; an empty path skips the transfer and keeps code at
    // -1.
    m_strRemoteFile.Trim();
    if (!m_strRemoteFile.IsEmpty()) {
      try {
        // Room for both paths plus 2048 bytes, so long paths are not cut in the log.
        LogN(QVLOG_FILE, m_strRemoteFile.GetLength() + m_strLocalFile.GetLength() + 2048,
             "QvPrxFtps - Calling FTPS:GetFile( [%s], [%s] )...\n", m_strRemoteFile.m_pszText,
             m_strLocalFile.m_pszText);
        if (m_bFullRead) {
          code = m_pSFtp->GetFile(m_strRemoteFile.m_pszText, m_strLocalFile.m_pszText);
        } else {
          code = m_pSFtp->CheckFile(m_strRemoteFile.m_pszText);
        }
        CQvcString message;
        GetErrorMessage(code, &message);
        LogN(QVLOG_FILE, message.GetLength() + 2048, "QvPrxFtps - FTPS:GetFile finished, result: %ld (%s)\n",
             code, message.m_pszText);
        // Fetched after either call, so the result file can carry the client's last protocol error
        // text.
        m_pSFtp->GetLastProtocolError(&protocolError);
        LogN(QVLOG_FILE, protocolError.GetLength() + 2048, "QvPrxFtps - FTPS:GetFile Protocol Error: %s\n",
             protocolError.m_pszText);
      } catch (...) {
        // code keeps whatever value it had when the exception came.
        ReportError(".\\QvPrxFtps.cpp", 304, "m_pSFtp->GetFile crashed");
        Log(QVLOG_FILE, "FTPS->GetFile crashed\n");
      }
    }
  }

  // Reached on every path, a failed Init included. The file holds the code, then "||" and the
  // protocol error text when there is any.
  WriteResultFile(m_strResultFile.m_pszText, code, protocolError.m_pszText);
}
