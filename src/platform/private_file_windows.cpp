#if defined(_WIN32)

#include <windows.h>
// sddl.h needs windows.h before it.
#include <fcntl.h>
#include <io.h>
#include <sddl.h>

#include "platform/private_file.h"

namespace gpsdo::platform {
namespace {

// Full access for the file's owner, nothing inherited, nobody else.
constexpr const char* kOwnerOnly = "D:P(A;;FA;;;OW)";

std::string systemErrorText(DWORD code) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string result(text, length);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result.empty() ? "error " + std::to_string(code) : result;
}

}  // namespace

std::FILE* openPrivateFile(const std::string& path, std::string& error, PrivateFileMode mode) {
  const bool append = mode == PrivateFileMode::Append;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorA(kOwnerOnly, SDDL_REVISION_1, &descriptor,
                                                       nullptr);
  SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
  // The reparse point itself is opened, not what it points to: a link is then
  // seen on the open handle and refused.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &security, OPEN_ALWAYS,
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
    error = "it is a symbolic link";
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

}  // namespace gpsdo::platform

#endif
