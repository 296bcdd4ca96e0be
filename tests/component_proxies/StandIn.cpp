#include "StandIn.h"

#include "CallQuote.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace standin {

namespace {

std::string Dir() {
  char buf[MAX_PATH] = {0};
  DWORD n = GetEnvironmentVariableA("QV_STANDIN_DIR", buf, MAX_PATH);
  // Zero means the variable is absent or empty, and MAX_PATH or more means the buffer was too
  // small; either way the folder is empty.
  if (n == 0 || n >= MAX_PATH) return std::string();
  std::string dir(buf);
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Any character that is not a hex digit counts as 0.
  return 0;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    if (c == 'n') {
      out += '\n';
    } else if (c == 'r') {
      out += '\r';
    } else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Config::Config() {
  std::string dir = Dir();
  if (dir.empty()) return;
  FILE* f = fopen((dir + "config.txt").c_str(), "rb");
  if (!f) return;
  std::string all;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  fclose(f);
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    // Lines without = are skipped, and the key ends at the first =, so a value may contain =. When
    // a key repeats, its last value is kept.
    if (eq == std::string::npos) continue;
    m_values[line.substr(0, eq)] = Unescape(line.substr(eq + 1));
  }
}

std::string Config::Text(const std::string& key) const {
  auto it = m_values.find(key);
  // An absent key and an empty value both give an empty string; Has tells them apart.
  return it == m_values.end() ? std::string() : it->second;
}

long Config::Number(const char* key) const { return strtol(Text(key).c_str(), nullptr, 10); }

BSTR Config::Bstr(const char* key) const {
  // "<key>.utf16" gives the text as UTF-16 units in hexadecimal, for characters outside the code page.
  std::string units = Text(std::string(key) + ".utf16");
  if (!units.empty()) {
    std::wstring wide;
    // Each unit is four hex digits plus one separator, hence the step of 5: "00e9 4e2d" gives
    // units at positions 0 and 5, and a shorter trailing group is dropped.
    for (size_t pos = 0; pos + 4 <= units.size(); pos += 5)
      wide += static_cast<WCHAR>(strtoul(units.substr(pos, 4).c_str(), nullptr, 16));
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  }
  if (!Has(key)) return nullptr;
  std::string text = Text(key);
  // An empty value measures 0 units and so yields an empty but non-null BSTR.
  int count = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::vector<WCHAR> wide(static_cast<size_t>(count) + 1);
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(count));
}

void Config::MaybeThrow(const char* method) const {
  if (Text("throw") == method) {
    // The throw is recorded first so that calls.txt shows which call threw.
    Record(std::string("throw from ") + method);
    throw std::runtime_error(std::string("stand-in throws from ") + method);
  }
}

std::string Quote(BSTR text) {
  if (text == nullptr) return "null";
  return QuoteUnits(text, SysStringLen(text));
}

void Record(const std::string& line) {
  std::string dir = Dir();
  if (dir.empty()) return;
  FILE* f = fopen((dir + "calls.txt").c_str(), "ab");
  if (!f) return;
  fwrite(line.data(), 1, line.size(), f);
  fputc('\n', f);
  fclose(f);
}

namespace {

LONG g_locks = 0;

class ClassFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // g_factory is a static object, so these counts are fixed values and it is never deleted; for
  // the same reason QueryInterface skips AddRef.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The new object holds one reference and a successful QueryInterface adds one, so the Release
    // leaves the caller as the only holder. If QueryInterface fails, the Release drops the count
    // to zero and deletes the object.
    IUnknown* component = CreateComponent();
    if (component == nullptr) return E_OUTOFMEMORY;
    HRESULT hr = component->QueryInterface(iid, out);
    component->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) InterlockedIncrement(&g_locks); else InterlockedDecrement(&g_locks);
    return S_OK;
  }
};

ClassFactory g_factory;

}  // namespace

}  // namespace standin

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (clsid != standin::kClassId) return CLASS_E_CLASSNOTAVAILABLE;
  return standin::g_factory.QueryInterface(iid, out);
}

STDAPI DllCanUnloadNow() { return S_FALSE; }
