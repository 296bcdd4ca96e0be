// Stand-in for the outside remote-command component (tests only): records every call, behaves as
// config says.
//   execute.result      what GetResult gives (absent: untouched)
//   output1 / output2   texts of the two output slots (absent: null)
#include <new>
#include <string>

#include "IRcmdComponent.h"
#include "StandIn.h"

namespace {

using standin::Quote;
using standin::Record;

// Each method records its slot number and name first and then returns S_OK. The numbers continue
// from 3, after IUnknown's three methods, and UNUSED_SLOT fills every position the proxy must not
// use.
class RcmdStandIn final : public standin::Component<IRcmdComponent> {
 public:
  RcmdStandIn() : standin::Component<IRcmdComponent>(IID_IRcmdComponent) {}

  UNUSED_SLOT(3) UNUSED_SLOT(4) UNUSED_SLOT(5) UNUSED_SLOT(6)

  HRESULT STDMETHODCALLTYPE GetResult(long* result) override {
    Record("7 GetResult()");
    // An absent key leaves *result as the proxy set it, and a non-numeric value gives 0.
    if (m_config.Has("execute.result")) *result = m_config.Number("execute.result");
    return S_OK;
  }

  UNUSED_SLOT(8) UNUSED_SLOT(9) UNUSED_SLOT(10) UNUSED_SLOT(11) UNUSED_SLOT(12) UNUSED_SLOT(13)

  HRESULT STDMETHODCALLTYPE SetField8(BSTR text) override {
    // Quote keeps a null BSTR apart from an empty one.
    Record("14 SetField8(" + Quote(text) + ")");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Open() override {
    Record("15 Open()");
    return S_OK;
  }

  UNUSED_SLOT(16) UNUSED_SLOT(17) UNUSED_SLOT(18)

  HRESULT STDMETHODCALLTYPE SetField0(BSTR text) override {
    Record("19 SetField0(" + Quote(text) + ")");
    return S_OK;
  }

  UNUSED_SLOT(20)

  HRESULT STDMETHODCALLTYPE SetField1(BSTR text) override {
    Record("21 SetField1(" + Quote(text) + ")");
    return S_OK;
  }

  UNUSED_SLOT(22)

  HRESULT STDMETHODCALLTYPE SetField2(BSTR text) override {
    Record("23 SetField2(" + Quote(text) + ")");
    return S_OK;
  }

  UNUSED_SLOT(24)

  HRESULT STDMETHODCALLTYPE SetField3(BSTR text) override {
    Record("25 SetField3(" + Quote(text) + ")");
    return S_OK;
  }

  UNUSED_SLOT(26)

  HRESULT STDMETHODCALLTYPE SetField4(long number) override {
    Record("27 SetField4(" + std::to_string(number) + ")");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetOutput1(BSTR* text) override {
    // Bstr gives a new BSTR, or null when output1 is absent; as with any COM out BSTR, the caller
    // then owns it.
    Record("28 GetOutput1()");
    *text = m_config.Bstr("output1");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetOutput2(BSTR* text) override {
    Record("29 GetOutput2()");
    *text = m_config.Bstr("output2");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Execute() override {
    Record("30 Execute()");
    return S_OK;
  }

 private:
  standin::Config m_config;
};

}  // namespace

namespace standin {
const CLSID kClassId = CLSID_RcmdComponent;
// A nothrow new yields null if allocation fails, and CreateInstance reports that as E_OUTOFMEMORY;
// the object starts with one reference.
IUnknown* CreateComponent() { return new (std::nothrow) RcmdStandIn(); }
}  // namespace standin
