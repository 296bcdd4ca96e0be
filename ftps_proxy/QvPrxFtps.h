// CQvPrxFtps: the job of QvPrxFtps. Reads the ten-field init string, downloads a file over FTPS or
// only checks that it exists, and reports the outcome in the result file.
#pragma once

#include "QvcBase.h"
#include "QvcFtps.h"
#include "QvcString.h"

class CQvPrxFtps : public CQvcBase {
 public:
  CQvPrxFtps();
  virtual ~CQvPrxFtps();

  void ParseInitString(const char* initString);
  void Run();

  CQvcFtps* m_pSFtp;
  int m_nPort;
  int m_bFullRead;
  CQvcString m_strJobLogFile;
  CQvcString m_strHost;
  CQvcString m_strUser;
  CQvcString m_strScrambledPassword;  // stays scrambled; unscrambled only for the client
  CQvcString m_strRemoteFile;
  CQvcString m_strLocalFile;
  CQvcString m_strResultFile;
  int m_bAcceptHostKey;
};
