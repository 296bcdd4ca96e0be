/*
 * Owns one BSTR. The default constructor makes an empty one. The const char* constructor converts
 * from the ANSI code page, leaves the BSTR null for null input, and throws std::bad_alloc on
 * failure. FreeBstr frees a BSTR held elsewhere and nulls the pointer to it.
 */
#include "QvcStringB.h"

#include <new>
#include <vector>

CQvcStringB::CQvcStringB() : m_bstr(SysAllocString(L"")) {}

CQvcStringB::CQvcStringB(const char* text) : m_bstr(NULL) {
  if (text == NULL) return;
  // The count includes the terminating NUL, so the wide text comes back terminated.
  int count = MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
  if (count <= 0) throw std::bad_alloc();
  std::vector<WCHAR> wide(static_cast<size_t>(count));
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), count) <= 0) throw std::bad_alloc();
  m_bstr = SysAllocString(wide.data());
  if (m_bstr == NULL) throw std::bad_alloc();
}

CQvcStringB::~CQvcStringB() {
  if (m_bstr != NULL) {
    SysFreeString(m_bstr);
    m_bstr = NULL;
  }
}

void FreeBstr(BSTR* p) {
  if (p != NULL && *p != NULL) {
    SysFreeString(*p);
    *p = NULL;
  }
}
