// qvaddroot CERT.pem: adds a CA certificate to the machine's Root store, the way an administrator
// trusts a private CA. Processes started afterwards verify server chains against it.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <string>

#include "TestSupport.h"

int main(int argc, char** argv) {
  // Exits with 2 for wrong usage, 1 for any failure and 0 on success.
  if (argc != 2) {
    fprintf(stderr, "usage: qvaddroot CERT.pem\n");
    return 2;
  }
  std::string pem;
  if (!qvtest::ReadFileBytes(argv[1], &pem)) {
    fprintf(stderr, "qvaddroot: cannot read %s\n", argv[1]);
    return 1;
  }
  // This first call, with a NULL buffer, only asks for the decoded size; it fails when no base64
  // block with a header is found.
  DWORD derSize = 0;
  if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER, NULL,
                            &derSize, NULL, NULL)) {
    fprintf(stderr, "qvaddroot: %s holds no PEM certificate\n", argv[1]);
    return 1;
  }
  std::string der(derSize, '\0');
  // This second call fills the buffer sized by the first.
  CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                       reinterpret_cast<BYTE*>(&der[0]), &derSize, NULL, NULL);
  // Uses the machine-wide Root store, so later processes on the machine verify against the added
  // CA.
  HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "Root");
  if (store == NULL) {
    fprintf(stderr, "qvaddroot: cannot open the Root store (error %lu)\n", GetLastError());
    return 1;
  }
  // Replacing an existing copy lets the tool run again for the same certificate.
  BOOL ok = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING,
                                             reinterpret_cast<const BYTE*>(der.data()), derSize,
                                             CERT_STORE_ADD_REPLACE_EXISTING, NULL);
  // Read before CertCloseStore, which could change the last error.
  DWORD err = GetLastError();
  CertCloseStore(store, 0);
  if (!ok) {
    fprintf(stderr, "qvaddroot: cannot add the certificate (error %lu)\n", err);
    return 1;
  }
  return 0;
}
