// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/file_save.h"
#include "platform/private_file.h"

namespace gpsdo::platform {
namespace {

bool failed(std::string& error) {
  const DWORD code = GetLastError();
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  error.assign(text, length);
  while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
  if (error.empty()) error = "error " + std::to_string(code);
  return false;
}

bool writeAll(HANDLE handle, std::string_view content, std::string& error) {
  while (!content.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    if (!WriteFile(handle, content.data(), chunk, &written, nullptr) || written == 0) {
      return failed(error);
    }
    content.remove_prefix(written);
  }
  return true;
}

// NUL, CON and the like: written through, never replaced.
bool isDevice(const std::string& path) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool device = GetFileType(handle) != FILE_TYPE_DISK;
  CloseHandle(handle);
  return device;
}

bool writeThrough(const std::string& path, std::string_view content, std::string& error) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(error);
  const bool written = writeAll(handle, content, error);
  CloseHandle(handle);
  return written;
}

}  // namespace

bool saveFile(const std::string& path, std::string_view content, std::string& error) {
  error.clear();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    error = kSymbolicLinkRefusal;
    return false;
  }
  if (isDevice(path)) return writeThrough(path, content, error);
  const std::string temporary = path + ".tmp-" + std::to_string(GetCurrentProcessId());
  HANDLE handle = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return failed(error);
  bool ok = writeAll(handle, content, error) && (FlushFileBuffers(handle) || failed(error));
  if (!CloseHandle(handle) && ok) ok = failed(error);
  if (ok && !MoveFileExA(temporary.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = failed(error);
  }
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
}

bool readFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  std::string& error) {
  errno = 0;
  if (path == "-") _setmode(_fileno(stdin), _O_BINARY);
  std::ifstream file;
  if (path != "-") file.open(path, std::ios::binary);
  std::istream& in = path == "-" ? std::cin : file;
  if (!in) {
    error = errno != 0 ? std::strerror(errno) : "cannot open it";
    return false;
  }
  // In pieces: a limit is a bound, not a size to take at once.
  content.clear();
  std::array<char, 4096> buffer{};
  while (content.size() <= limit) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (in.gcount() <= 0) break;
    content.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    error = "cannot read it";
    return false;
  }
  return true;
}

}  // namespace gpsdo::platform
