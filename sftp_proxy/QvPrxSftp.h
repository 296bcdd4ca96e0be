// CQvPrxSftp: the SFTP proxy's job: drives the outside SFTP component through one download and
// reports the outcome in the result file.
#pragma once

#include "ISftpComponent.h"
#include "QvcBase.h"
#include "QvcString.h"

class CQvPrxSftp : public CQvcBase {
 public:
  CQvPrxSftp();
  virtual ~CQvPrxSftp();

  void ParseInitString(const char* initString);
  void Run();

  ISftpComponent* m_pSFtp;
  CQvcString m_strJobLogFile;
  CQvcString m_strHost;
  CQvcString m_strPort;
  CQvcString m_strUser;
  CQvcString m_strScrambledPassword;
  CQvcString m_strPrivateKeyFile;
  CQvcString m_strRemoteFile;
  CQvcString m_strLocalFile;
  CQvcString m_strResultFile;
  int m_bAcceptHostKey;

 private:
  CQvPrxSftp(const CQvPrxSftp&) = delete;
  CQvPrxSftp& operator=(const CQvPrxSftp&) = delete;
};
