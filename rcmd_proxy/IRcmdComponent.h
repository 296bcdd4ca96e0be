// Interface of the outside remote-command component as QvPrxRcmd drives it. Slot n of the interface
// is entry n of the vtable: IUnknown takes 0 to 2, and the slots the proxy does not call are declared
// all the same so that the numbering holds. The setters carry the init-string fields named after them;
// what the component makes of them is its own business. No HRESULT is looked at.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <unknwn.h>

// {1D9F4B63-A27C-4E08-B5D1-8C30E6F2A795}
static const CLSID CLSID_RcmdComponent = {
    0x1D9F4B63, 0xA27C, 0x4E08, {0xB5, 0xD1, 0x8C, 0x30, 0xE6, 0xF2, 0xA7, 0x95}};
// {E28C5A14-3B76-4D9F-8A21-F5C07B93D6E2}
static const IID IID_IRcmdComponent = {
    0xE28C5A14, 0x3B76, 0x4D9F, {0x8A, 0x21, 0xF5, 0xC0, 0x7B, 0x93, 0xD6, 0xE2}};

struct IRcmdComponent : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Unused3() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused4() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused5() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused6() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetResult(long* result) = 0;  // 7
  virtual HRESULT STDMETHODCALLTYPE Unused8() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused9() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused10() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused11() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused12() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused13() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetField8(BSTR text) = 0;  // 14
  virtual HRESULT STDMETHODCALLTYPE Open() = 0;  // 15
  virtual HRESULT STDMETHODCALLTYPE Unused16() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused17() = 0;
  virtual HRESULT STDMETHODCALLTYPE Unused18() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetField0(BSTR text) = 0;  // 19
  virtual HRESULT STDMETHODCALLTYPE Unused20() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetField1(BSTR text) = 0;  // 21
  virtual HRESULT STDMETHODCALLTYPE Unused22() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetField2(BSTR text) = 0;  // 23
  virtual HRESULT STDMETHODCALLTYPE Unused24() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetField3(BSTR text) = 0;  // 25
  virtual HRESULT STDMETHODCALLTYPE Unused26() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetField4(long number) = 0;  // 27
  virtual HRESULT STDMETHODCALLTYPE GetOutput1(BSTR* text) = 0;  // 28
  virtual HRESULT STDMETHODCALLTYPE GetOutput2(BSTR* text) = 0;  // 29
  virtual HRESULT STDMETHODCALLTYPE Execute() = 0;  // 30
};
