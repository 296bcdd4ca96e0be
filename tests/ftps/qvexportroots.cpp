// qvexportroots OUT.pem: writes every certificate of the Root store, as a program opening the system
// store "ROOT" sees it, to one PEM file. The benchmark gives that file to curl's own tool so that both
// tools verify against the same set of roots.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: qvexportroots OUT.pem\n");
    return 2;
  }
  HCERTSTORE store = CertOpenSystemStoreA(0, "ROOT");
  if (store == NULL) {
    fprintf(stderr, "qvexportroots: cannot open the Root store (error %lu)\n", GetLastError());
    return 1;
  }
  std::string pem;
  int count = 0;
  PCCERT_CONTEXT cert = NULL;
  while ((cert = CertEnumCertificatesInStore(store, cert)) != NULL) {
    DWORD size = 0;
    if (!CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, CRYPT_STRING_BASE64HEADER, NULL,
                              &size)) {
      continue;
    }
    std::string text(size, '\0');
    if (!CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, CRYPT_STRING_BASE64HEADER, &text[0],
                              &size)) {
      continue;
    }
    text.resize(strlen(text.c_str()));  // whether the count holds the terminator differs between systems
    pem += text;
    ++count;
  }
  CertCloseStore(store, 0);
  FILE* out = fopen(argv[1], "wb");
  if (out == NULL || fwrite(pem.data(), 1, pem.size(), out) != pem.size() || fclose(out) != 0) {
    fprintf(stderr, "qvexportroots: cannot write %s\n", argv[1]);
    return 1;
  }
  printf("%d\n", count);
  return 0;
}
