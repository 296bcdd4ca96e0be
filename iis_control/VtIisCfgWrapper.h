// CVtIisCfgWrapper: loads the IIS configuration library from the installation folder's "Program"
// folder, binds its eight entry points and initialises it; Unload (or the destructor) shuts it down
// and frees it. The caller uses the bound entry points directly.
#pragma once

#include <windows.h>

#include "IisCfgExports.h"
#include "QvcBase.h"
#include "QvcString.h"

class CVtIisCfgWrapper : public CQvcBase {
 public:
  explicit CVtIisCfgWrapper(const char* name);
  virtual ~CVtIisCfgWrapper();

  // 0: loaded, bound and initialised. -1: nothing is loaded, err says why. Called once per wrapper.
  int Load(const char* callerName, CQvcString* err);
  void Unload();
  bool IsLoaded() const { return m_hLibrary != NULL && m_hLibrary != FailedLoad(); }

  static HMODULE FailedLoad() { return reinterpret_cast<HMODULE>(static_cast<INT_PTR>(-1)); }

  PFN_IisCfgInitialize m_pfnInitialize;
  PFN_IisCfgShutdown m_pfnShutdown;
  PFN_IisCfgConnect m_pfnConnect;
  PFN_IisCfgDisconnect m_pfnDisconnect;
  PFN_IisCfgIsConnected m_pfnIsConnected;
  PFN_IisCfgGetFirstSite m_pfnGetFirstSite;
  PFN_IisCfgGetNextSite m_pfnGetNextSite;
  PFN_IisCfgAddSite m_pfnAddSite;
  void* m_pContext;
  // NULL: not loaded; FailedLoad(): a load failed; otherwise the loaded library.
  HMODULE m_hLibrary;

 private:
  void ForgetEntryPoints();
};
