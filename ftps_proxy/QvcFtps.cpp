/*
 * Wraps one libcurl easy handle for FTP downloads over explicit TLS. Init sets up libcurl and the
 * handle, with TLS required and verbose text routed to FtpsDebugCallback; without it ReadFile
 * fails at once. GetFile and CheckFile both go through ReadFile, which builds the URL, sets
 * credentials and the write target, runs the transfer and maps the outcome to a 2288x code through
 * MapCurlCode. MapCurlCode also stores libcurl's message in m_strLastError. Downloads are written
 * by FtpsWriteCallback into a file opened on the first chunk, while checks fetch at most one byte
 * and drop it. Close undoes Init.
 */
#include "QvcFtps.h"

#include <cstring>
#include <new>

namespace {

// Rule printed around each session's parameters and summary in the job log.
const char kSeparator[] = "---------------------------------------------------";

// libcurl texts that would flood the job log with one line per TLS record.
const char* const kNoisyTexts[] = {
    "encrypted data",
    "decrypted data",
    "schannel: client wants to read",
    "schannel: schannel_recv cleanup",
    "schannel: failed to decrypt data, need more data",
};

// libcurl data carries no NUL, so the search stays within size bytes. An empty needle, or one
// longer than the data, never matches.
bool ContainsBytes(const char* data, size_t size, const char* needle) {
  size_t n = strlen(needle);
  if (n == 0 || n > size) return false;
  for (size_t i = 0; i + n <= size; ++i) {
    if (data[i] == needle[0] && memcmp(data + i, needle, n) == 0) return true;
  }
  return false;
}

}  // namespace

// m_hCurl stays null until Init, so Close does nothing before it.
CQvcFtps::CQvcFtps() : CQvcBase("CQvcFtps", 0), m_bAcceptAllCerts(false), m_nPort(21), m_hCurl(NULL) {
  m_strReserved.Empty();
}

CQvcFtps::~CQvcFtps() { Close(); }

bool CQvcFtps::Init() {
  CURLcode rc = curl_global_init(CURL_GLOBAL_ALL);
  if (rc != CURLE_OK) {
    // Records libcurl's message in m_strLastError; the mapped code itself is dropped.
    MapCurlCode(rc);
    return false;
  }
  m_hCurl = curl_easy_init();
  if (m_hCurl == NULL) {
    curl_global_cleanup();  // give back the reference taken above; Close sees no handle
    return false;
  }
  // Debug text reaches FtpsDebugCallback only while CURLOPT_VERBOSE is on. DEBUGDATA hands the
  // callback this object to log through.
  curl_easy_setopt(m_hCurl, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(m_hCurl, CURLOPT_DEBUGFUNCTION, FtpsDebugCallback);
  curl_easy_setopt(m_hCurl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(m_hCurl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(m_hCurl, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  // OpenSSL has no CA source of its own on Windows: verify chains against the system's Root store.
  curl_easy_setopt(m_hCurl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  return true;
}

// Pairs each successful Init with one curl_global_cleanup; a second Close does nothing because the
// handle is nulled.
void CQvcFtps::Close() {
  if (m_hCurl == NULL) return;
  curl_easy_cleanup(m_hCurl);
  curl_global_cleanup();
  m_hCurl = NULL;
}

int CQvcFtps::GetFile(const char* remotePath, const char* localPath) {
  FtpsDownloadContext context;
  // The context lives only for this call, and ReadFile closes its file before returning.
  return ReadFile(remotePath, localPath, &context);
}

// No local path and no context put ReadFile in check mode.
int CQvcFtps::CheckFile(const char* remotePath) { return ReadFile(remotePath, NULL, NULL); }

int CQvcFtps::ReadFile(const char* remotePath, const char* localPath, FtpsDownloadContext* context) {
  // A download needs both; either one null means a check.
  const bool download = localPath != NULL && context != NULL;
  int result = 0;

  // Stays "n/a" on success, since MapCurlCode runs only on failure paths; the success summary then
  // prints it.
  m_strLastError.Assign("n/a");
  Log(QVLOG_FILE, "\n%s\n", kSeparator);
  Log(QVLOG_FILE, "Starting new FTPS session (ReadFile)\n\n");
  Log(QVLOG_FILE, "%-24.24s: [%s]\n", "Curl Initialized", IsInitialized() ? "yes" : "no");
  // CURLE_FAILED_INIT is not among MapCurlCode's cases, so this returns 22888.
  if (!IsInitialized()) return MapCurlCode(CURLE_FAILED_INIT);

  Log(QVLOG_FILE, "%-24.24s: [%s]\n", "HostName/IP", m_strHost.m_pszText);
  Log(QVLOG_FILE, "%-24.24s: [%u]\n", "TCP port number", static_cast<unsigned>(m_nPort));
  Log(QVLOG_FILE, "%-24.24s: [%s]\n", "User account", m_strUser.m_pszText);
  Log(QVLOG_FILE, "%-24.24s: [%s]\n", "Accept all cert", m_bAcceptAllCerts ? "yes" : "no");
  Log(QVLOG_FILE, "%-24.24s: [%s]\n", "Filename (local)", remotePath);
  Log(QVLOG_FILE, "%-24.24s: [%s]\n", "Filename (destination)",
      localPath != NULL ? localPath : "None (check existence only)");

  // Host and path go in as given; the credentials never go into the URL.
  CQvcString url("ftp://");
  url.Append(m_strHost).Append(":").Append(static_cast<long>(m_nPort));
  if (remotePath[0] != '/') url.Append("/");
  url.Append(remotePath);

  Log(QVLOG_FILE, "%-24.24s: [%s]\n\n", "FTPS URL", url.m_pszText);
  Log(QVLOG_FILE, "%-24.24s: [%s]\n\n", "FTPS UserName", m_strUser.m_pszText);
  Log(QVLOG_FILE, "%-24.24s: [%s]\n\n", "FTPS Password", m_strPassword.IsEmpty() ? "" : "********");
  Log(QVLOG_FILE, "%s\n\n", kSeparator);

  // Options stay on the handle between calls, so each one this method relies on is set again every
  // time.
  CURLcode rc = curl_easy_setopt(m_hCurl, CURLOPT_UPLOAD, 0L);
  Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_UPLOAD): [%d]\n", static_cast<int>(rc));
  if (rc == CURLE_OK) {
    rc = curl_easy_setopt(m_hCurl, CURLOPT_URL, url.m_pszText);
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_URL): [%d]\n", static_cast<int>(rc));
  }
  if (rc == CURLE_OK) {
    rc = curl_easy_setopt(m_hCurl, CURLOPT_USERNAME, m_strUser.m_pszText);
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_USERNAME): [%d]\n", static_cast<int>(rc));
  }
  if (rc == CURLE_OK) {
    rc = curl_easy_setopt(m_hCurl, CURLOPT_PASSWORD, m_strPassword.m_pszText);
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_PASSWORD): [%d]\n", static_cast<int>(rc));
  }
  // Any setup failure returns before a transfer, with the failing option's message in
  // m_strLastError.
  if (rc != CURLE_OK) return MapCurlCode(rc);

  if (download) {
    context->m_strPath.Assign(localPath);
    // The write callback opens the file only when the first data arrives.
    context->m_pFile = NULL;
    rc = curl_easy_setopt(m_hCurl, CURLOPT_WRITEFUNCTION, FtpsWriteCallback);
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_WRITEFUNCTION): [%d]\n", static_cast<int>(rc));
    rc = curl_easy_setopt(m_hCurl, CURLOPT_WRITEDATA, context);
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_WRITEDATA, 0x%08lX): [%d]\n",
        static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(context)), static_cast<int>(rc));
    // A check on this handle before would otherwise cut the download to its first byte.
    curl_easy_setopt(m_hCurl, CURLOPT_RANGE, static_cast<char*>(NULL));
  } else {
    rc = curl_easy_setopt(m_hCurl, CURLOPT_WRITEFUNCTION, FtpsDiscardCallback);
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_WRITEFUNCTION): [%d]\n", static_cast<int>(rc));
    rc = curl_easy_setopt(m_hCurl, CURLOPT_WRITEDATA, static_cast<void*>(NULL));
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_WRITEDATA, NULL): [%d]\n", static_cast<int>(rc));
    // Asks for the first byte only, which the discard callback then drops.
    curl_easy_setopt(m_hCurl, CURLOPT_RANGE, "0-0");
  }
  // Only the host name check is switched; chain verification against the Root store stays as Init
  // left it.
  if (m_bAcceptAllCerts) {
    rc = curl_easy_setopt(m_hCurl, CURLOPT_SSL_VERIFYHOST, 0L);
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_SSL_VERIFYHOST, 0): [%d]\n", static_cast<int>(rc));
  } else {
    rc = curl_easy_setopt(m_hCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    Log(QVLOG_FILE, "curl_easy_setopt(CURLOPT_SSL_VERIFYHOST, 2): [%d]\n", static_cast<int>(rc));
  }

  rc = curl_easy_perform(m_hCurl);
  // A failed transfer may leave the download file open; the block below closes it.
  if (rc != CURLE_OK) {
    result = MapCurlCode(rc);
  } else if (download) {
    // The download only counts once its bytes are on disk: the last buffered block is written at the
    // end (checked with fflush, since some run times' fclose does not report it), and a transfer
    // without data still leaves the (empty) file that was asked for.
    FILE* file = context->m_pFile;
    context->m_pFile = NULL;
    // No data arrived, so no file was opened; the empty file is created here.
    if (file == NULL) file = fopen(context->m_strPath.m_pszText, "wb");
    bool written = file != NULL && fflush(file) == 0;
    if (file != NULL && fclose(file) != 0) written = false;
    if (!written) result = MapCurlCode(CURLE_WRITE_ERROR);
  }
  // The summary is logged only for a success; it shows the byte count only for a download.
  if (result == 0) {
    Log(QVLOG_FILE, "%s\n", kSeparator);
    Log(QVLOG_FILE, "FTPS session ended, resultcode: %ld (%s)\n", 0L, m_strLastError.m_pszText);
    if (context != NULL) Log(QVLOG_FILE, "Number of bytes transferred: %lu\n",
                             static_cast<unsigned long>(context->m_nBytes));
    Log(QVLOG_FILE, "%s\n", kSeparator);
  }

  // Closes a file still open after a failed transfer, so it is not left behind in the context.
  if (context != NULL && context->m_pFile != NULL) {
    fclose(context->m_pFile);
    context->m_pFile = NULL;
  }
  return result;
}

// Sets m_strLastError to libcurl's text for every code, CURLE_OK included, and returns 0 only for
// CURLE_OK. Related codes share one value: CURLE_LOGIN_DENIED and CURLE_REMOTE_ACCESS_DENIED both
// give 22883, and codes not listed give 22888.
int CQvcFtps::MapCurlCode(int curlCode) {
  m_strLastError.Assign(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
  switch (curlCode) {
    case CURLE_OK:
      return 0;
    case CURLE_URL_MALFORMAT:
      return 22880;
    case CURLE_COULDNT_RESOLVE_HOST:
      return 22881;
    case CURLE_COULDNT_CONNECT:
      return 22882;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_LOGIN_DENIED:
      return 22883;
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return 22884;
    case CURLE_OPERATION_TIMEDOUT:
      return 22885;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
      return 22886;
    case CURLE_WRITE_ERROR:
      return 22887;
    default:
      return 22888;
  }
}

int FtpsDebugCallback(CURL* /*handle*/, curl_infotype type, char* data, size_t size, void* userData) {
  // Only informational text is logged; headers, payload and TLS records are left out.
  if (type != CURLINFO_TEXT) return -1;
  if (data == NULL) size = 0;
  for (const char* noisy : kNoisyTexts) {
    // Lines holding any of the noisy texts are dropped.
    if (ContainsBytes(data, size, noisy)) return 0;
  }
  CQvcFtps* ftps = static_cast<CQvcFtps*>(userData);
  if (ftps == NULL) return -1;
  // libcurl's buffer is not ours to terminate: log a copy of exactly the bytes given.
  char* text = new (std::nothrow) char[size + 1];
  // When memory runs out the line is skipped and the transfer goes on.
  if (text == NULL) return 0;
  if (size > 0) memcpy(text, data, size);
  text[size] = '\0';
  ftps->Log(QVLOG_FILE, "[SSL-CONN] %s\n", text);
  delete[] text;
  return 0;
}

// Opens the local file on the first chunk, truncating it. A null context or data, or a file that
// cannot be opened, returns 0, which ends the transfer with a write error.
size_t FtpsWriteCallback(char* data, size_t size, size_t count, void* userData) {
  FtpsDownloadContext* context = static_cast<FtpsDownloadContext*>(userData);
  if (context == NULL || data == NULL) return 0;
  if (context->m_pFile == NULL) {
    context->m_pFile = fopen(context->m_strPath.m_pszText, "wb+");
    if (context->m_pFile == NULL) return 0;
  }
  // Each chunk goes straight to the stream; a short write makes libcurl end with CURLE_WRITE_ERROR.
  size_t n = fwrite(data, size, count, context->m_pFile);
  // Counts only the bytes written: with size 1 and count 16384 fully written, 16384 is added.
  if (n > 0) context->m_nBytes += static_cast<unsigned int>(n * size);
  return n * size;
}

// Reports every byte as taken, so a check transfer does not end in a write error.
size_t FtpsDiscardCallback(char* /*data*/, size_t size, size_t count, void* /*userData*/) {
  return size * count;
}
