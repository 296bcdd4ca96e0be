// Stand-in for the outside SFTP component (tests only): records every call, behaves as config says.
//   connect.result / getfile.result  what GetResult gives after Connect / GetFile (absent: untouched)
//   description / protocol_error     texts of GetErrorDescription / GetProtocolError (absent: null)
//   getfile.write                    bytes that GetFile stores at the local path (absent: no file)
//   throw                            name of the method that throws a C++ exception
#include <new>
#include <string>

#include "ISftpComponent.h"
#include "StandIn.h"

namespace {

using standin::Quote;
using standin::Record;

// Each call is recorded before MaybeThrow runs, so calls.txt shows every call even when config
// makes one of them throw.
class SftpStandIn final : public standin::Component<ISftpComponent> {
 public:
  SftpStandIn() : standin::Component<ISftpComponent>(IID_ISftpComponent) {}

  UNUSED_SLOT(3) UNUSED_SLOT(4) UNUSED_SLOT(5) UNUSED_SLOT(6) UNUSED_SLOT(7) UNUSED_SLOT(8)
  UNUSED_SLOT(9) UNUSED_SLOT(10) UNUSED_SLOT(11)

  HRESULT STDMETHODCALLTYPE GetResult(long* result) override {
    Record("12 GetResult()");
    m_config.MaybeThrow("GetResult");
    // m_lastCall picks the key: connect.result after Connect and getfile.result after GetFile.
    // Before either call, or when that key is absent, *result is left as it was.
    if (m_lastCall != nullptr && m_config.Has(m_lastCall)) *result = m_config.Number(m_lastCall);
    return S_OK;
  }

  UNUSED_SLOT(13)

  HRESULT STDMETHODCALLTYPE SetLogFile(BSTR path) override {
    Record("14 SetLogFile(" + Quote(path) + ")");
    return S_OK;
  }

  UNUSED_SLOT(15)

  HRESULT STDMETHODCALLTYPE Open() override {
    Record("16 Open()");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetErrorDescription(long code, BSTR* text) override {
    // The error code is recorded in decimal ahead of the optional throw.
    Record("17 GetErrorDescription(" + std::to_string(code) + ")");
    // A throw here leaves *text unset.
    m_config.MaybeThrow("GetErrorDescription");
    *text = m_config.Bstr("description");
    return S_OK;
  }

  UNUSED_SLOT(18) UNUSED_SLOT(19) UNUSED_SLOT(20)

  HRESULT STDMETHODCALLTYPE SetHost(BSTR host) override {
    Record("21 SetHost(" + Quote(host) + ")");
    return S_OK;
  }

  UNUSED_SLOT(22)

  HRESULT STDMETHODCALLTYPE SetPort(long port) override {
    Record("23 SetPort(" + std::to_string(port) + ")");
    return S_OK;
  }

  UNUSED_SLOT(24)

  HRESULT STDMETHODCALLTYPE SetUser(BSTR user) override {
    Record("25 SetUser(" + Quote(user) + ")");
    return S_OK;
  }

  UNUSED_SLOT(26)

  HRESULT STDMETHODCALLTYPE SetPassword(BSTR password) override {
    Record("27 SetPassword(" + Quote(password) + ")");
    return S_OK;
  }

  UNUSED_SLOT(28)

  HRESULT STDMETHODCALLTYPE SetPrivateKeyFile(BSTR path) override {
    Record("29 SetPrivateKeyFile(" + Quote(path) + ")");
    return S_OK;
  }

  UNUSED_SLOT(30)

  HRESULT STDMETHODCALLTYPE SetAcceptHostKey(long accept) override {
    Record("31 SetAcceptHostKey(" + std::to_string(accept) + ")");
    return S_OK;
  }

  UNUSED_SLOT(32) UNUSED_SLOT(33) UNUSED_SLOT(34) UNUSED_SLOT(35) UNUSED_SLOT(36)

  HRESULT STDMETHODCALLTYPE GetProtocolError(BSTR* text) override {
    Record("37 GetProtocolError()");
    // Same order as GetErrorDescription: record, maybe throw, then a new BSTR or null.
    m_config.MaybeThrow("GetProtocolError");
    *text = m_config.Bstr("protocol_error");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Connect() override {
    Record("38 Connect()");
    // This is set before MaybeThrow, so even a throwing Connect makes the next GetResult use
    // connect.result.
    m_lastCall = "connect.result";
    m_config.MaybeThrow("Connect");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    Record("39 Close()");
    return S_OK;
  }

  UNUSED_SLOT(40) UNUSED_SLOT(41) UNUSED_SLOT(42) UNUSED_SLOT(43) UNUSED_SLOT(44) UNUSED_SLOT(45)
  UNUSED_SLOT(46) UNUSED_SLOT(47)

  HRESULT STDMETHODCALLTYPE GetFile(BSTR remotePath, BSTR localPath) override {
    Record("48 GetFile(" + Quote(remotePath) + ", " + Quote(localPath) + ")");
    m_lastCall = "getfile.result";
    // No file is made without getfile.write or with a null local path; the bytes are the unescaped
    // config value, written as they are.
    if (m_config.Has("getfile.write") && localPath != nullptr) {
      // CREATE_ALWAYS replaces any existing file, and share mode 0 keeps others out while it is
      // open.
      HANDLE f = CreateFileW(localPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (f != INVALID_HANDLE_VALUE) {
        std::string bytes = m_config.Text("getfile.write");
        DWORD written = 0;
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(f);
      }
    }
    // Throwing after the write lets one GetFile call leave both the file and the exception.
    m_config.MaybeThrow("GetFile");
    return S_OK;
  }

 private:
  standin::Config m_config;
  // This points to string literals, which last for the whole run, so the stored pointer stays
  // valid.
  const char* m_lastCall = nullptr;
};

}  // namespace

namespace standin {
const CLSID kClassId = CLSID_SftpComponent;
IUnknown* CreateComponent() { return new (std::nothrow) SftpStandIn(); }
}  // namespace standin
