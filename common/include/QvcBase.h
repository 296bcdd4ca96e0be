// CQvcBase: base of every job class and of the common helper classes: name, lock and job log.
#pragma once

#include <windows.h>

#include "QvcString.h"

#define QVLOG_FILE 1

class CQvcBase {
 public:
  CQvcBase(const char* name, int number);
  virtual ~CQvcBase();
  virtual int Hook1(int value);
  virtual int Hook2(int value);
  virtual int Hook3(int value);
  virtual CQvcBase* CreateInstance();

  void Lock();
  void Unlock();
  void SetLogFile(const char* path);
  void Log(int flags, const char* fmt, ...);
  void LogN(int flags, int size, const char* fmt, ...);

  CQvcString m_strLogFile;
  char* m_pszLogBuffer;
  CRITICAL_SECTION m_csLock;
  CQvcString m_strName;

 private:
  CQvcBase(const CQvcBase&) = delete;
  CQvcBase& operator=(const CQvcBase&) = delete;
};

int FileExists(const char* path);
CQvcString* GetModuleName(CQvcString* out);
