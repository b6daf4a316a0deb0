// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Whether a Windows test program runs under wine rather than Windows, for the
// few behaviours in which wine is known to differ.

#if defined(_WIN32)
#include <windows.h>
#endif

namespace gpsdo::test {

inline bool underWine() {
#if defined(_WIN32)
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace gpsdo::test
