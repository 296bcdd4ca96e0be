// Stand-in for the IIS configuration library qvvtiis32.dll, for tests only.
//
// It is copied as "qvvtiis32.dll" into a test installation folder. Next to itself it reads
// "qvvtiis32.cfg" (what to answer) and appends one line per call to "qvvtiis32.calls" (what it was
// asked), so a test can check every argument of every call, and when the library was freed.
//
// qvvtiis32.cfg, one "key=value" per line; texts take the escapes \r \n \t \\ \xHH:
//   init_rc=N         result of IisCfgInitialize (default 0)
//   connect_rc=N      result of IisCfgConnect (default 0)
//   connect_text=T    written to the error buffer by IisCfgConnect (absent: nothing written)
//   site=T1|T2|N1|N2  one site, in list order; a field "~" is left unwritten
//   end_rc=N          result of IisCfgGetFirstSite/IisCfgGetNextSite past the last site (default 1)
//   add_rc=N          result of IisCfgAddSite (default 0)
//   add_text=T        written to the error buffer by IisCfgAddSite (absent: nothing written)
//   watch=PATH        IisCfgInitialize and IisCfgShutdown log this file's bytes, or <missing>
//
// Built once per export left out (QV_STANDIN_OMIT_<export>), to test the binding.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define QV_STANDIN_EXPORT extern "C" __declspec(dllexport)

namespace {

struct Site {
  std::string text[2];
  bool writeText[2];
  int number[2];
  bool writeNumber[2];
};

struct Config {
  int initRc = 0;
  int connectRc = 0;
  bool haveConnectText = false;
  std::string connectText;
  std::vector<Site> sites;
  int endRc = 1;
  int addRc = 0;
  bool haveAddText = false;
  std::string addText;
  std::string watch;
};

std::string g_dir;  // folder of this library, with a trailing backslash
Config g_config;
int g_context;      // its address is the context handed out
size_t g_nextSite;

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    char c = s[++i];
    if (c == 'r') out += '\r';
    else if (c == 'n') out += '\n';
    else if (c == 't') out += '\t';
    else if (c == 'x' && i + 2 < s.size()) {
      out += static_cast<char>(strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else out += c;
  }
  return out;
}

std::string Quote(const char* s) {
  if (s == nullptr) return "null";
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    char hex[8];
    if (*p == '\r') out += "\\r";
    else if (*p == '\n') out += "\\n";
    else if (*p == '"' || *p == '\\') { out += '\\'; out += static_cast<char>(*p); }
    else if (*p < 32 || *p > 126) { snprintf(hex, sizeof hex, "\\x%02X", *p); out += hex; }
    else out += static_cast<char>(*p);
  }
  return out + "\"";
}

// A buffer of the tool: its text, and "+junk" when any byte after the text up to and including
// buf[size] is not zero. The stand-in itself writes with zero padding, so junk comes from the tool.
std::string Buffer(const char* buf, int size) {
  if (buf == nullptr) return "null";
  std::string out = Quote(buf);
  for (int i = static_cast<int>(strlen(buf)) + 1; i <= size; ++i) {
    if (buf[i] != 0) return out + "+junk";
  }
  return out;
}

std::string Context(void* context) {
  return context == &g_context ? "ctx" : "bad-ctx";
}

std::string Number(const int* n) {
  return n == nullptr ? std::string("null") : std::to_string(*n);
}

std::string Watch() {
  if (g_config.watch.empty()) return "";
  std::string text;
  FILE* f = fopen(g_config.watch.c_str(), "rb");
  if (f == nullptr) return " watch=<missing>";
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  fclose(f);
  return " watch=" + Quote(text.c_str());
}

void Record(const std::string& line) {
  std::string path = g_dir + "qvvtiis32.calls";
  HANDLE h = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
}

void ReadConfig() {
  g_config = Config();
  g_nextSite = 0;
  FILE* f = fopen((g_dir + "qvvtiis32.cfg").c_str(), "rb");
  if (f == nullptr) return;
  std::string all;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
  fclose(f);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    if (key == "init_rc") g_config.initRc = atoi(value.c_str());
    else if (key == "connect_rc") g_config.connectRc = atoi(value.c_str());
    else if (key == "connect_text") { g_config.haveConnectText = true; g_config.connectText = Unescape(value); }
    else if (key == "end_rc") g_config.endRc = atoi(value.c_str());
    else if (key == "add_rc") g_config.addRc = atoi(value.c_str());
    else if (key == "add_text") { g_config.haveAddText = true; g_config.addText = Unescape(value); }
    else if (key == "watch") g_config.watch = value;
    else if (key == "site") {
      std::vector<std::string> parts;
      size_t from = 0;
      for (;;) {
        size_t bar = value.find('|', from);
        parts.push_back(value.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
      }
      parts.resize(4);
      Site site;
      for (int i = 0; i < 2; ++i) {
        site.writeText[i] = parts[i] != "~";
        site.text[i] = Unescape(parts[i]);
        site.writeNumber[i] = parts[2 + i] != "~";
        site.number[i] = atoi(parts[2 + i].c_str());
      }
      g_config.sites.push_back(site);
    }
  }
}

// Zero padding up to size, so that Buffer() can tell junk left by the tool.
void Put(char* buf, int size, const std::string& text) {
  if (buf == nullptr || size <= 0) return;
  strncpy(buf, text.c_str(), static_cast<size_t>(size));
  buf[size - 1] = 0;
}

int NextSite(const char* name, void* context, char* text1, int size1, char* text2, int size2, int* n1,
             int* n2) {
  Record(std::string(name) + "(" + Context(context) + ", " + Buffer(text1, size1) + ", " +
         std::to_string(size1) + ", " + Buffer(text2, size2) + ", " + std::to_string(size2) + ", " +
         Number(n1) + ", " + Number(n2) + ")");
  if (g_nextSite >= g_config.sites.size()) return g_config.endRc;
  const Site& site = g_config.sites[g_nextSite++];
  if (site.writeText[0]) Put(text1, size1, site.text[0]);
  if (site.writeText[1]) Put(text2, size2, site.text[1]);
  if (site.writeNumber[0] && n1 != nullptr) *n1 = site.number[0];
  if (site.writeNumber[1] && n2 != nullptr) *n2 = site.number[1];
  return 0;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(instance, path, MAX_PATH - 1);
    g_dir = path;
    g_dir.erase(g_dir.find_last_of('\\') + 1);
    ReadConfig();
    Record("attach");
  } else if (reason == DLL_PROCESS_DETACH) {
    // reserved is NULL for FreeLibrary and non-NULL when the process ends with the library loaded.
    Record(reserved == nullptr ? "detach(free)" : "detach(exit)");
  }
  return TRUE;
}

#ifndef QV_STANDIN_OMIT_IisCfgInitialize
QV_STANDIN_EXPORT int __cdecl IisCfgInitialize(const char* reserved, const char* caller, void** context) {
  std::string where = context == nullptr ? "null" : (*context == nullptr ? "&null" : "&set");
  Record("IisCfgInitialize(" + Quote(reserved) + ", " + Quote(caller) + ", " + where + ")" + Watch());
  if (g_config.initRc != 0) return g_config.initRc;
  if (context != nullptr) *context = &g_context;
  return 0;
}
#endif

#ifndef QV_STANDIN_OMIT_IisCfgShutdown
QV_STANDIN_EXPORT int __cdecl IisCfgShutdown(void* context) {
  Record("IisCfgShutdown(" + Context(context) + ")" + Watch());
  return 0;
}
#endif

#ifndef QV_STANDIN_OMIT_IisCfgConnect
QV_STANDIN_EXPORT int __cdecl IisCfgConnect(void* context, const char* host, const char* text2,
                                            const char* text3, char* error, int size) {
  Record("IisCfgConnect(" + Context(context) + ", " + Quote(host) + ", " + Quote(text2) + ", " +
         Quote(text3) + ", " + Buffer(error, size) + ", " + std::to_string(size) + ")");
  if (g_config.haveConnectText) Put(error, size, g_config.connectText);
  return g_config.connectRc;
}
#endif

#ifndef QV_STANDIN_OMIT_IisCfgDisconnect
QV_STANDIN_EXPORT int __cdecl IisCfgDisconnect(void* context) {
  Record("IisCfgDisconnect(" + Context(context) + ")");
  return 0;
}
#endif

#ifndef QV_STANDIN_OMIT_IisCfgIsConnected
QV_STANDIN_EXPORT int __cdecl IisCfgIsConnected(void* context) {
  Record("IisCfgIsConnected(" + Context(context) + ")");
  return 1;
}
#endif

#ifndef QV_STANDIN_OMIT_IisCfgGetFirstSite
QV_STANDIN_EXPORT int __cdecl IisCfgGetFirstSite(void* context, char* text1, int size1, char* text2,
                                                 int size2, int* n1, int* n2) {
  g_nextSite = 0;
  return NextSite("IisCfgGetFirstSite", context, text1, size1, text2, size2, n1, n2);
}
#endif

#ifndef QV_STANDIN_OMIT_IisCfgGetNextSite
QV_STANDIN_EXPORT int __cdecl IisCfgGetNextSite(void* context, char* text1, int size1, char* text2,
                                                int size2, int* n1, int* n2) {
  return NextSite("IisCfgGetNextSite", context, text1, size1, text2, size2, n1, n2);
}
#endif

#ifndef QV_STANDIN_OMIT_IisCfgAddSite
QV_STANDIN_EXPORT int __cdecl IisCfgAddSite(void* context, const char* text1, const char* text2, int flag,
                                            int number, char* error, int size) {
  Record("IisCfgAddSite(" + Context(context) + ", " + Quote(text1) + ", " + Quote(text2) + ", " +
         std::to_string(flag) + ", " + std::to_string(number) + ", " + Buffer(error, size) + ", " +
         std::to_string(size) + ")");
  if (g_config.haveAddText) Put(error, size, g_config.addText);
  return g_config.addRc;
}
#endif
