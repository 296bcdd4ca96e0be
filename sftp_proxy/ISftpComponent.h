// Interface of the outside SFTP component as QvPrxSftp drives it. Slot n of the interface is entry n
// of the vtable: IUnknown takes 0 to 2, and the slots the proxy does not call are declared all the
// same so that the numbering holds. No HRESULT is looked at; every value comes back through an
// out-parameter.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <unknwn.h>

// {5B1E0C27-8D4A-4F96-A3C2-17E9D0B4F86A}
static const CLSID CLSID_SftpComponent = {
    0x5B1E0C27, 0x8D4A, 0x4F96, {0xA3, 0xC2, 0x17, 0xE9, 0xD0, 0xB4, 0xF8, 0x6A}};
// {C47A2E90-6F13-4B8D-9E05-D2A61C3B7F48}
static const IID IID_ISftpComponent = {
    0xC47A2E90, 0x6F13, 0x4B8D, {0x9E, 0x05, 0xD2, 0xA6, 0x1C, 0x3B, 0x7F, 0x48}};

struct ISftpComponent : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Unused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused6() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused7() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused11() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResult(long* result) = 0;  // 12
  virtual HRESULT STDMETHODCALLTYPE Unused13() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetLogFile(BSTR path) = 0;  // 14
  virtual HRESULT STDMETHODCALLTYPE Unused15() = 0;
  virtual HRESULT STDMETHODCALLTYPE Open() = 0;                                     // 16
  virtual HRESULT STDMETHODCALLTYPE GetErrorDescription(long code, BSTR* text) = 0;  // 17
  virtual HRESULT STDMETHODCALLTYPE Unused18() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused19() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused20() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetHost(BSTR host) = 0;  // 21
  virtual HRESULT STDMETHODCALLTYPE Unused22() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPort(long port) = 0;  // 23
  virtual HRESULT STDMETHODCALLTYPE Unused24() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetUser(BSTR user) = 0;  // 25
  virtual HRESULT STDMETHODCALLTYPE Unused26() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPassword(BSTR password) = 0;  // 27
  virtual HRESULT STDMETHODCALLTYPE Unused28() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetPrivateKeyFile(BSTR path) = 0;  // 29
  virtual HRESULT STDMETHODCALLTYPE Unused30() = 0;
  // A COM boolean passed as a full 32-bit value: VARIANT_TRUE (-1) or VARIANT_FALSE (0).
  virtual HRESULT STDMETHODCALLTYPE SetAcceptHostKey(long accept) = 0;  // 31
  virtual HRESULT STDMETHODCALLTYPE Unused32() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused33() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused34() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused35() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused36() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetProtocolError(BSTR* text) = 0;  // 37
  virtual HRESULT STDMETHODCALLTYPE Connect() = 0;                     // 38
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;                       // 39
  virtual HRESULT STDMETHODCALLTYPE Unused40() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused41() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused42() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused43() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused44() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused45() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused46() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused47() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFile(BSTR remotePath, BSTR localPath) = 0;  // 48
};
