// The static libcurl + OpenSSL that the FTPS proxy links, and the curl.exe built beside it, as they
// behave under Wine: FTP and FTPS present, OpenSSL the one TLS back end, its assembly giving right answers.
#include <curl/curl.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

std::set<std::string> Protocols(const curl_version_info_data* info) {
  std::set<std::string> out;
  for (const char* const* p = info->protocols; p && *p; ++p) out.insert(*p);
  return out;
}

// "OpenSSL/3.0.20" alone: a second back end would show up as ", Schannel" or "(Schannel) ...".
bool IsOpenSslOnly(const std::string& v) {
  const std::string head = "OpenSSL/";
  if (v.compare(0, head.size(), head) != 0 || v.size() == head.size()) return false;
  for (size_t i = head.size(); i < v.size(); ++i) {
    char c = v[i];
    if (!((c >= '0' && c <= '9') || c == '.' || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

TEST(CurlVersion, FtpAndFtpsOverOpenSsl) {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  ASSERT_NE(info, nullptr);
  std::set<std::string> protocols = Protocols(info);
  EXPECT_EQ(protocols.count("ftp"), 1u);
  EXPECT_EQ(protocols.count("ftps"), 1u);
  EXPECT_NE(info->features & CURL_VERSION_SSL, 0);
  ASSERT_NE(info->ssl_version, nullptr);
  EXPECT_TRUE(IsOpenSslOnly(info->ssl_version)) << info->ssl_version;
  // Headers and library come from the same build.
  EXPECT_EQ(info->version_num, static_cast<unsigned>(LIBCURL_VERSION_NUM));
}

TEST(CurlVersion, GlobalInitAndEasyHandle) {
  ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
  CURL* h = curl_easy_init();
  EXPECT_NE(h, nullptr);
  if (h) {
    EXPECT_EQ(curl_easy_setopt(h, CURLOPT_URL, "ftps://127.0.0.1/"), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)), CURLE_OK);
    curl_easy_cleanup(h);
  }
  curl_global_cleanup();
}

std::vector<unsigned char> Hex(const char* s) {
  std::vector<unsigned char> out;
  for (size_t i = 0; s[i] && s[i + 1]; i += 2) {
    auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    out.push_back(static_cast<unsigned char>(nib(s[i]) << 4 | nib(s[i + 1])));
  }
  return out;
}

// Encrypts msg with AES-256-GCM, feeding it in pieces of `step` bytes; ciphertext then tag.
std::vector<unsigned char> Seal(const std::vector<unsigned char>& key, const std::vector<unsigned char>& iv,
                                const std::vector<unsigned char>& msg, size_t step) {
  std::vector<unsigned char> out(msg.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, total = 0;
  bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), iv.data()) == 1;
  for (size_t off = 0; ok && off < msg.size(); off += step) {
    size_t len = msg.size() - off < step ? msg.size() - off : step;
    ok = EVP_EncryptUpdate(ctx, out.data() + total, &n, msg.data() + off, static_cast<int>(len)) == 1;
    total += n;
  }
  ok = ok && EVP_EncryptFinal_ex(ctx, out.data() + total, &n) == 1;
  total += n;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, out.data() + total) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) out.clear();
  return out;
}

// The cipher of the FTPS sessions runs through OpenSSL's assembly; a known answer and the bulk path
// (large updates) agreeing with the block-by-block path show that it computes right under Wine.
TEST(CurlVersion, OpenSslAesGcmAssembly) {
  std::vector<unsigned char> key(32, 0), iv(12, 0), zeros(16, 0);
  EXPECT_EQ(Seal(key, iv, zeros, 16),
            Hex("cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"));

  std::vector<unsigned char> msg(64 * 1024 + 7);
  for (size_t i = 0; i < msg.size(); ++i) msg[i] = static_cast<unsigned char>(i * 131 + (i >> 8));
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(i + 1);
  std::vector<unsigned char> bulk = Seal(key, iv, msg, msg.size());
  ASSERT_EQ(bulk.size(), msg.size() + 16);
  EXPECT_EQ(Seal(key, iv, msg, 16), bulk);
  EXPECT_EQ(Seal(key, iv, msg, 1000), bulk);
}

#ifdef QV_CURL_EXE
// Windows sees the build machine's files on drive Z:.
std::string WindowsPath(std::string unixPath) {
  for (char& c : unixPath)
    if (c == '/') c = '\\';
  return "Z:" + unixPath;
}

// The static tool runs on its own (no DLL beyond Windows') and reports the same build.
TEST(CurlVersion, CommandLineToolRuns) {
  std::string exe = WindowsPath(QV_CURL_EXE);
  ASSERT_TRUE(qvtest::PathExists(exe)) << exe;
  std::string dir = qvtest::MakeTempDir("curlexe");
  std::string out = dir + "version.txt";
  qvtest::RunResult r =
      qvtest::RunCommandLine("cmd.exe /c \"\"" + exe + "\" --version > \"" + out + "\"\"", 60000);
  ASSERT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0u);
  std::string text = qvtest::FileText(out);
  EXPECT_NE(text.find(std::string("libcurl/") + LIBCURL_VERSION), std::string::npos) << text;
  EXPECT_NE(text.find("OpenSSL/"), std::string::npos) << text;
  EXPECT_NE(text.find(" ftps "), std::string::npos) << text;
  qvtest::RemoveTree(dir);
}
#endif

}  // namespace
