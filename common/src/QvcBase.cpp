#include "QvcBase.h"

#include <share.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "QvcClock.h"

namespace {

const size_t kLogBufferSize = 16385;
// "[HH:MM:SS]  ": the message starts on the last of its two blanks.
const size_t kPrefixLength = 12;

class CLockGuard {
 public:
  explicit CLockGuard(CQvcBase* owner) : m_pOwner(owner) { m_pOwner->Lock(); }
  ~CLockGuard() { m_pOwner->Unlock(); }

 private:
  CQvcBase* m_pOwner;
};

void TimeOfDay(int* hour, int* minute, int* second) {
  struct tm local;
  if (QvcLocalTime(QvcCurrentTime(), &local)) {
    *hour = local.tm_hour;
    *minute = local.tm_min;
    *second = local.tm_sec;
    return;
  }
  // Past the 32-bit range the time of day is still known; a line must not lose it (or crash).
  SYSTEMTIME now;
  GetLocalTime(&now);
  *hour = now.wHour;
  *minute = now.wMinute;
  *second = now.wSecond;
}

// Builds one line in buffer (size bytes, more than the prefix) and appends it to the job log.
// A message longer than the buffer is cut.
void WriteLogLine(const char* logFile, int flags, char* buffer, size_t size, const char* fmt,
                  va_list args) {
  int hour, minute, second;
  TimeOfDay(&hour, &minute, &second);
  snprintf(buffer, size, "[%02d:%02d:%02d]  ", hour, minute, second);
  vsnprintf(buffer + kPrefixLength - 1, size - (kPrefixLength - 1), fmt, args);
  buffer[size - 1] = '\0';

  size_t length = strlen(buffer);
  while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) buffer[--length] = '\0';

  CQvcString line(buffer);
  line.Replace("\r\n", " <CRLF> ", 0).Replace("\r", " <CR> ", 0).Replace("\n", " <LF> ", 0);

  if (flags & QVLOG_FILE) {
    FILE* file = _fsopen(logFile, FileExists(logFile) ? "at" : "wt", _SH_DENYNO);
    if (file != NULL) {
      fprintf(file, "%s", line.m_pszText);
      fprintf(file, "\n");
      fclose(file);
    }
  }
}

}  // namespace

CQvcBase::CQvcBase(const char* name, int number) : m_pszLogBuffer(NULL) {
  if (name != NULL) {
    m_strName.Assign(name);
    if (number != 0) m_strName.Append(CQvcString(number));
  }
  InitializeCriticalSection(&m_csLock);
}

CQvcBase::~CQvcBase() {
  delete[] m_pszLogBuffer;
  m_pszLogBuffer = NULL;
  DeleteCriticalSection(&m_csLock);
}

int CQvcBase::Hook1(int) { return 0; }

int CQvcBase::Hook2(int) { return 0; }

int CQvcBase::Hook3(int) { return 0; }

CQvcBase* CQvcBase::CreateInstance() { return new CQvcBase("", 0); }

void CQvcBase::Lock() { EnterCriticalSection(&m_csLock); }

void CQvcBase::Unlock() { LeaveCriticalSection(&m_csLock); }

void CQvcBase::SetLogFile(const char* path) {
  CLockGuard guard(this);
  m_strLogFile.Assign(path);
}

void CQvcBase::Log(int flags, const char* fmt, ...) {
  CLockGuard guard(this);
  if (m_strLogFile.IsEmpty() || flags == 0 || fmt == NULL || fmt[0] == '\0') return;
  if (m_pszLogBuffer == NULL) m_pszLogBuffer = new char[kLogBufferSize];
  va_list args;
  va_start(args, fmt);
  WriteLogLine(m_strLogFile.m_pszText, flags, m_pszLogBuffer, kLogBufferSize, fmt, args);
  va_end(args);
}

void CQvcBase::LogN(int flags, int size, const char* fmt, ...) {
  CLockGuard guard(this);
  if (m_strLogFile.IsEmpty() || flags == 0 || fmt == NULL || fmt[0] == '\0') return;
  // A size too small for even the time stamp still gets a buffer that holds it.
  long long wanted = (long long)size + 2047;
  size_t bufferSize = wanted < (long long)kPrefixLength + 1 ? kPrefixLength + 1 : (size_t)wanted;
  char* buffer = new char[bufferSize];
  va_list args;
  va_start(args, fmt);
  WriteLogLine(m_strLogFile.m_pszText, flags, buffer, bufferSize, fmt, args);
  va_end(args);
  delete[] buffer;
}

int FileExists(const char* path) {
  if (path == NULL) return 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
}

CQvcString* GetModuleName(CQvcString* out) {
  if (out == NULL) return NULL;
  char path[256];
  memset(path, 0, sizeof(path));
  // One byte short of the buffer, so a cut path stays terminated.
  GetModuleFileNameA(NULL, path, 255);
  const char* slash = strrchr(path, '\\');
  out->Assign(slash != NULL ? slash + 1 : path);
  return out;
}
