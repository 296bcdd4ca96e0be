// CQvcFtps: FTP over explicit TLS through libcurl's easy interface. One object holds one easy handle;
// each GetFile or CheckFile call is one FTPS session, traced into the object's job log.
#pragma once

#include <cstdio>

#include <curl/curl.h>

#include "QvcBase.h"
#include "QvcString.h"

// Per-download state handed to libcurl as the write callback's data.
struct FtpsDownloadContext {
  FtpsDownloadContext() : m_pFile(NULL), m_bStop(0), m_nReserved(0), m_nBytes(0) {}

  CQvcString m_strPath;
  FILE* m_pFile;  // opened by the first chunk of data, closed when the session ends
  int m_bStop;
  int m_nReserved;
  unsigned int m_nBytes;
};

class CQvcFtps : public CQvcBase {
 public:
  CQvcFtps();
  virtual ~CQvcFtps();

  bool Init();
  void Close();
  bool IsInitialized() const { return m_hCurl != NULL; }

  void SetHost(const char* host) { m_strHost.Assign(host); }
  void SetUser(const char* user) { m_strUser.Assign(user); }
  void SetPassword(const char* password) { m_strPassword.Assign(password); }
  void SetPort(unsigned short port) { m_nPort = port; }
  void SetAcceptAllCertificates(bool acceptAll) { m_bAcceptAllCerts = acceptAll; }
  void GetLastProtocolError(CQvcString* out) { out->Assign(m_strLastError); }

  int GetFile(const char* remotePath, const char* localPath);
  int CheckFile(const char* remotePath);
  int ReadFile(const char* remotePath, const char* localPath, FtpsDownloadContext* context);
  int MapCurlCode(int curlCode);

  CQvcString m_strHost;
  CQvcString m_strLastError;
  CQvcString m_strUser;
  CQvcString m_strPassword;  // plain text; never logged
  CQvcString m_strReserved;
  bool m_bAcceptAllCerts;
  unsigned short m_nPort;
  CURL* m_hCurl;
};

int FtpsDebugCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* userData);
size_t FtpsWriteCallback(char* data, size_t size, size_t count, void* userData);
size_t FtpsDiscardCallback(char* data, size_t size, size_t count, void* userData);
