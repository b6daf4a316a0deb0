// SPDX-License-Identifier: BSD-3-Clause
#include <windows.h>
// sddl.h needs windows.h before it.
#include <fcntl.h>
#include <io.h>
#include <sddl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/private_file.h"
#include "platform/files/wide_path_windows.h"
#include "platform/os/system_error_windows.h"

namespace gpsdo::platform {
namespace {

// The user this process runs as, as SDDL writes a SID; empty if unknown.
std::string currentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<std::uint8_t> buffer(size);
  std::string sid;
  LPSTR text = nullptr;
  if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
    sid = text;
    LocalFree(text);
  }
  CloseHandle(token);
  return sid;
}

// Full access for this user, nothing inherited, nobody else. The user rather
// than the owner: an elevated process's files belong to the Administrators
// group, and wine knows no owner-rights entry, which leaves a file that
// cannot even be deleted.
std::string ownerOnlyDescriptor() {
  const std::string sid = currentUserSid();
  return "D:P(A;;FA;;;" + (sid.empty() ? std::string("OW") : sid) + ")";
}

}  // namespace

std::FILE* openPrivateFile(const std::string& path, std::string& error, PrivateFileMode mode) {
  const bool append = mode == PrivateFileMode::Append;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorA(ownerOnlyDescriptor().c_str(),
                                                       SDDL_REVISION_1, &descriptor, nullptr);
  SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
  // The reparse point itself is opened, not what it points to: a link is then
  // seen on the open handle and refused.
  HANDLE handle =
      CreateFileW(widePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &security, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const DWORD openError = GetLastError();
  LocalFree(descriptor);
  if (handle == INVALID_HANDLE_VALUE) {
    error = systemErrorText(openError);
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(handle);
    error = kSymbolicLinkRefusal;
    return nullptr;
  }
  if (!append) SetEndOfFile(handle);
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                                 _O_WRONLY | _O_BINARY | (append ? _O_APPEND : 0));
  std::FILE* file = fd < 0 ? nullptr : _fdopen(fd, append ? "ab" : "wb");
  if (file == nullptr) {
    if (fd < 0) CloseHandle(handle);
    if (fd >= 0) _close(fd);
    error = "cannot open the file";
  }
  return file;
}

std::size_t writableWithoutWaiting(std::FILE*) {
  return SIZE_MAX;  // no FIFOs to stall on
}

std::FILE* binaryStandardOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  return stdout;
}

}  // namespace gpsdo::platform
