// CQvPrxRcmd: the remote-command proxy's job: has the outside remote-command component run one
// command and stores its result code and two output texts in three files.
#pragma once

#include "IRcmdComponent.h"
#include "QvcBase.h"
#include "QvcString.h"

class CQvPrxRcmd : public CQvcBase {
 public:
  CQvPrxRcmd();
  virtual ~CQvPrxRcmd();

  void ParseInitString(const char* initString);
  void Run();
  // Writes the text's bytes as they are, without a line end; a file that cannot be created is skipped.
  void WriteTextFile(const char* path, const char* text);

  IRcmdComponent* m_pRcmd;
  // Init-string fields 0 to 8, as read.
  CQvcString m_strField0;
  CQvcString m_strField1;
  CQvcString m_strField2;
  CQvcString m_strField3;
  CQvcString m_strNumber;
  CQvcString m_strResultCodeFile;
  CQvcString m_strOutput1File;
  CQvcString m_strOutput2File;
  CQvcString m_strField8;

 private:
  CQvPrxRcmd(const CQvPrxRcmd&) = delete;
  CQvPrxRcmd& operator=(const CQvPrxRcmd&) = delete;
};
