// Shared part of the stand-in COM components (tests only). A stand-in reads its behaviour from
// <QV_STANDIN_DIR>\config.txt and appends one line per call to <QV_STANDIN_DIR>\calls.txt.
//
// config.txt: one "key=value" per line; in a value \n, \r, \\ and \xHH stand for those bytes, and the
// bytes are ANSI text; "<key>.utf16" gives a text as UTF-16 units ("00e9 4e2d"). A key that is absent means "leave the out-parameter alone" for a result and
// "hand back a null BSTR" for a text. calls.txt: "<slot> <method>(<arguments>)", BSTR arguments quoted
// with \\, \" and \uXXXX escapes for everything outside printable ASCII, null BSTRs as null.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <map>
#include <string>

namespace standin {

class Config {
 public:
  Config();
  bool Has(const char* key) const { return m_values.count(key) != 0; }
  std::string Text(const std::string& key) const;
  long Number(const char* key) const;
  // A new BSTR of the value converted from the ANSI code page, or null when the key is absent.
  BSTR Bstr(const char* key) const;
  // Throws when config "throw" names this method: the proxy must survive it in its guard.
  void MaybeThrow(const char* method) const;

 private:
  std::map<std::string, std::string> m_values;
};

// BSTR as it reached the stand-in, for calls.txt.
std::string Quote(BSTR text);
// Appends one line to calls.txt.
void Record(const std::string& line);

// IUnknown of a stand-in that implements the one interface Interface (identified by iid). The last
// Release records "2 Release() last" and deletes the object.
template <class Interface>
class Component : public Interface {
 public:
  explicit Component(const IID& iid) : m_iid(iid) {}
  virtual ~Component() {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == m_iid) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&m_refs);
    if (left == 0) {
      Record("2 Release() last");
      delete this;
    }
    return static_cast<ULONG>(left);
  }

 private:
  const IID& m_iid;
  LONG m_refs = 1;
};

// Class factory and DLL exports shared by both stand-ins; each stand-in defines these two.
extern const CLSID kClassId;
IUnknown* CreateComponent();  // one reference, or null

}  // namespace standin

// A slot the proxy must never call: recorded, and E_NOTIMPL.
#define UNUSED_SLOT(n)                                 \
  HRESULT STDMETHODCALLTYPE Unused##n() override {     \
    standin::Record(#n " Unused" #n "()");             \
    return E_NOTIMPL;                                  \
  }
