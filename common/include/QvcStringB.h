// CQvcStringB: holder of one BSTR, freed on destruction; FreeBstr: release of a BSTR out-parameter.
#pragma once

#include <windows.h>
#include <oleauto.h>

class CQvcStringB {
 public:
  // An empty BSTR (length 0, not null); null only when it cannot be allocated.
  CQvcStringB();
  // The text converted with the ANSI code page, for exactly one component call:
  //   pUnk->SetHost(CQvcStringB(m_strHost.m_pszText).m_bstr);
  // The temporary lives until the call has returned, and is freed also when the call throws.
  // A null text gives a null BSTR. Raises std::bad_alloc when the BSTR cannot be made.
  explicit CQvcStringB(const char* text);
  virtual ~CQvcStringB();

  BSTR m_bstr;

 private:
  CQvcStringB(const CQvcStringB&) = delete;
  CQvcStringB& operator=(const CQvcStringB&) = delete;
};

// Frees *p when it is not null and sets it to null; harmless on a null variable.
void FreeBstr(BSTR* p);
