/*
 * Loads the IIS configuration library by full path under the installation folder, binds its entry
 * points by name and initialises it with the caller's name. Load either succeeds completely or
 * leaves m_hLibrary at FailedLoad() with err naming the path; after a bind or initialise failure
 * the library is freed and the entry points cleared first. Unload, also run by the destructor,
 * shuts the library down before freeing it.
 */
#include "VtIisCfgWrapper.h"

#include "ProgFilesFolder.h"

namespace {

// A missing export leaves its member NULL, which Load checks after binding all eight.
template <class Pfn>
void Bind(HMODULE library, const char* name, Pfn* out) {
  *out = reinterpret_cast<Pfn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

CVtIisCfgWrapper::CVtIisCfgWrapper(const char* name)
    : CQvcBase(name, 0),
      m_pfnInitialize(NULL),
      m_pfnShutdown(NULL),
      m_pfnConnect(NULL),
      m_pfnDisconnect(NULL),
      m_pfnIsConnected(NULL),
      m_pfnGetFirstSite(NULL),
      m_pfnGetNextSite(NULL),
      m_pfnAddSite(NULL),
      m_pContext(NULL),
      m_hLibrary(NULL) {}

CVtIisCfgWrapper::~CVtIisCfgWrapper() { Unload(); }

int CVtIisCfgWrapper::Load(const char* callerName, CQvcString* err) {
  err->Empty();
  CQvcString path;
  GetProgFilesFolder(&path);
  // The tool runs elevated: without an installation folder the path would be relative to the root of
  // the current drive, where anyone may have put a library. Load nothing then.
  const bool haveFolder = !path.IsEmpty();
  // Built even without a folder so that the error text names the path tried.
  path.AppendBackslash().Append("Program").AppendBackslash().Append("qvvtiis32.dll");

  m_hLibrary = haveFolder ? LoadLibraryA(path.m_pszText) : NULL;
  if (m_hLibrary == NULL) {
    err->Format("Failed to load IisCfg library [%s]", path.m_pszText);
    // Distinct from NULL to record a failed attempt; IsLoaded treats both as not loaded, so Unload
    // skips FreeLibrary.
    m_hLibrary = FailedLoad();
    return -1;
  }

  Bind(m_hLibrary, "IisCfgInitialize", &m_pfnInitialize);
  Bind(m_hLibrary, "IisCfgShutdown", &m_pfnShutdown);
  Bind(m_hLibrary, "IisCfgConnect", &m_pfnConnect);
  Bind(m_hLibrary, "IisCfgDisconnect", &m_pfnDisconnect);
  Bind(m_hLibrary, "IisCfgIsConnected", &m_pfnIsConnected);
  Bind(m_hLibrary, "IisCfgGetFirstSite", &m_pfnGetFirstSite);
  Bind(m_hLibrary, "IisCfgGetNextSite", &m_pfnGetNextSite);
  Bind(m_hLibrary, "IisCfgAddSite", &m_pfnAddSite);
  // Disconnect and IsConnected are never called, yet a library lacking either is rejected like any
  // other.
  if (m_pfnInitialize == NULL || m_pfnShutdown == NULL || m_pfnConnect == NULL ||
      m_pfnDisconnect == NULL || m_pfnIsConnected == NULL || m_pfnGetFirstSite == NULL ||
      m_pfnGetNextSite == NULL || m_pfnAddSite == NULL) {
    err->Format("Failed to bind to IisCfg library [%s]", path.m_pszText);
    FreeLibrary(m_hLibrary);
    ForgetEntryPoints();
    m_hLibrary = FailedLoad();
    return -1;
  }

  // The context written here is passed to every later entry point, Shutdown included.
  if (m_pfnInitialize("", callerName, &m_pContext) != 0) {
    // A library that did not initialise is not shut down.
    err->Format("Failed to initialize IisCfg library [%s]", path.m_pszText);
    FreeLibrary(m_hLibrary);
    ForgetEntryPoints();
    m_pContext = NULL;
    m_hLibrary = FailedLoad();
    return -1;
  }
  return 0;
}

void CVtIisCfgWrapper::Unload() {
  // After a failed Load or an earlier Unload there is nothing to shut down or free.
  if (!IsLoaded()) return;
  if (m_pfnShutdown != NULL) {
    m_pfnShutdown(m_pContext);
    m_pContext = NULL;
  }
  FreeLibrary(m_hLibrary);
  ForgetEntryPoints();
  m_hLibrary = NULL;
}

// Entry points of a freed library must not stay callable.
void CVtIisCfgWrapper::ForgetEntryPoints() {
  m_pfnInitialize = NULL;
  m_pfnShutdown = NULL;
  m_pfnConnect = NULL;
  m_pfnDisconnect = NULL;
  m_pfnIsConnected = NULL;
  m_pfnGetFirstSite = NULL;
  m_pfnGetNextSite = NULL;
  m_pfnAddSite = NULL;
}
